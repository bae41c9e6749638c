/*
 * The one-argument overload passes std::getenv to the two-argument one, which returns at the first
 * usable source, so a caller's own lookup goes through the same order.
 */
#include "engine/store/data_dir.h"

#include <cstdlib>

namespace vek::engine {

namespace fs = std::filesystem;

fs::path ResolveDataDir(const std::optional<fs::path>& flag) {
    return ResolveDataDir(flag, [](const char* name) { return std::getenv(name); });
}

fs::path ResolveDataDir(const std::optional<fs::path>& flag, const EnvLookup& env) {
    if (flag && !flag->empty()) return *flag;
    auto var = [&](const char* name) -> std::optional<fs::path> {
        const char* value = env(name);
        if (value == nullptr || *value == '\0') return std::nullopt;
        // The text is copied at once, so a later lookup may reuse its buffer.
        return fs::path(value);
    };
    if (auto dir = var("VEK_DATA_DIR")) return *dir;
    if (auto xdg = var("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "vek";
    if (auto home = var("HOME")) return *home / ".local" / "share" / "vek";
    return "vek-data";
}

}  // namespace vek::engine
