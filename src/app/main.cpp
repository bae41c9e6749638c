// The `vek` executable: parses the command line and hands over to the app.
#include "app/app.h"
#include "app/command_line.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace vek::app;
    try {
        CommandLine commandLine = ParseCommandLine(argc, argv, std::cout, std::cerr);
        if (!commandLine.options) return commandLine.exitCode;
        return RunApp(*commandLine.options, ReadEnvironment(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "vek: internal error: " << e.what() << '\n';
        return kExitInternal;
    }
}
