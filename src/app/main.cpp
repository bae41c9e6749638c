// The `vek` command: parses the command line and hands over to the app.
#include "app/app.h"
#include "app/command_line.h"

#include <exception>
#include <iostream>

namespace {

/// Output that did not arrive is a failure: standard output is flushed and checked before exit.
int FinishOutput(int code) {
    std::cout.flush();
    if (std::cout) return code;
    std::cerr << "vek: cannot write to standard output\n";
    return code == vek::app::kExitOk ? vek::app::kExitUsage : code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vek::app;
    try {
        CommandLine commandLine = ParseCommandLine(argc, argv, std::cout, std::cerr);
        if (!commandLine.options) return FinishOutput(commandLine.exitCode);
        return FinishOutput(
            RunApp(*commandLine.options, ReadEnvironment(argc > 0 ? argv[0] : nullptr), std::cout, std::cerr));
    } catch (const std::exception& e) {
        std::cerr << "vek: internal error: " << e.what() << '\n';
        return kExitInternal;
    }
}
