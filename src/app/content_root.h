// Where the content root is.
//
// Contract: the first of these wins: the --content flag, the VEK_CONTENT_DIR environment variable
// (an empty value counts as unset), then the first existing folder of <exe dir>/../content and
// <exe dir>/content. A flag or variable naming a missing folder is an error, not a fall-through,
// so a typo never silently loads other content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vek::app {

struct ContentRoot {
    std::filesystem::path path;  // set when found
    std::string error;           // otherwise what was tried
};

ContentRoot ResolveContentRoot(const std::optional<std::filesystem::path>& flag, const char* envValue,
                               const std::filesystem::path& exeDir);

/// The folder of the running executable (from /proc/self/exe, else from argv[0]).
std::filesystem::path ExecutableDir(const char* argv0);

}  // namespace vek::app
