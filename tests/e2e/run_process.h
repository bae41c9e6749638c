// Runs a program as a subprocess and collects its exit code, standard output and standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vek::e2e {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not exit normally (a crash)
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::pair<std::string, std::string>> setEnv;  // added or replaced
    std::vector<std::string> unsetEnv;
};

/// The program's path when it is on $PATH, else "".
std::string OnPath(const std::string& program);

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace vek::e2e
