/*
 * Finds the content folder by trying the flag, the environment value and two places near the
 * executable, and reports failure through the error field with an empty path.
 */
#include "app/content_root.h"

#include <fmt/format.h>

#include <system_error>

namespace vek::app {

namespace {
// The error_code overload does not throw on a file system error; an unreadable path simply counts
// as no folder.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}
}  // namespace

ContentRoot ResolveContentRoot(const std::optional<std::filesystem::path>& flag, const char* envValue,
                               const std::filesystem::path& exeDir) {
    if (flag) {
        if (IsFolder(*flag)) return {*flag, {}};
        return {{}, fmt::format("--content: folder does not exist: {}", flag->string())};
    }
    if (envValue && *envValue) {
        if (IsFolder(envValue)) return {envValue, {}};
        return {{}, fmt::format("VEK_CONTENT_DIR: folder does not exist: {}", envValue)};
    }
    const std::filesystem::path candidates[] = {exeDir / ".." / "content", exeDir / "content"};
    // Normalizing is purely textual: /opt/vek/bin/../content becomes /opt/vek/content.
    for (const auto& candidate : candidates)
        if (IsFolder(candidate)) return {candidate.lexically_normal(), {}};
    return {{},
            fmt::format("no content folder found (tried {} and {}); pass --content DIR or set VEK_CONTENT_DIR",
                        candidates[0].lexically_normal().string(), candidates[1].lexically_normal().string())};
}

std::filesystem::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link, a relative argv[0] is resolved against the current directory.
    if (ec) self = std::filesystem::absolute(argv0 ? argv0 : "", ec);
    return self.parent_path();
}

}  // namespace vek::app
