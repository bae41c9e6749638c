// Where the game keeps its files.
//
// Contract:
// - The data folder is, in order: the --data-dir flag, else $VEK_DATA_DIR, else $XDG_DATA_HOME/vek,
//   else $HOME/.local/share/vek, else "vek-data" in the working folder.
// - Empty values count as unset; a relative $XDG_DATA_HOME is ignored, as the XDG rules require.
// - Nothing is created or checked on disk; the store creates the folder when it opens.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace vek::engine {

/// Name of the key-value store's file inside the data folder.
inline constexpr std::string_view kStoreFileName = "keys.sqlite3";

/// Reads an environment variable like std::getenv: nullptr when unset.
using EnvLookup = std::function<const char*(const char* name)>;

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& flag);
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& flag, const EnvLookup& env);

}  // namespace vek::engine
