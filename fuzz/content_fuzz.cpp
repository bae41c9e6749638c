// Fuzz target: any YAML text as one file of a content root, checked through the game's real type
// registry as `vek --validate` checks it (a scene, a template or an asset, by its folder).
//
// Input: the file's content path on the first line, its text after it (the seed corpus is the
// shipped content in that form, see tools/fuzz.sh). The path decides what the text is read as; a
// path that is not a .yaml file in a folder of the shipped content stands for "skills/fuzz.yaml".
// The content root is a private copy of the shipped content in $TMPDIR (tools/fuzz.sh points it
// into the build tree and clears it), so other files the text names (templates, sequences,
// skills) are there; the fuzzed file is restored after each input.
#include "engine/content/content.h"
#include "game/game_types.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using vek::engine::Assets;
using vek::engine::ContentError;
using vek::engine::TypeRegistry;

struct Root {
    fs::path dir = fs::temp_directory_path() / ("vek-fuzz-content-" + std::to_string(::getpid()));
    TypeRegistry registry;

    Root() {
        fs::remove_all(dir);
        fs::copy(VEK_CONTENT_DIR, dir, fs::copy_options::recursive);
        vek::game::RegisterGameTypes(registry);
    }
    static Root& Get() {
        static Root root;
        return root;
    }
};

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The content path the input names, when it is a usable one.
std::string PathOf(std::string_view line, const fs::path& root) {
    const bool plain = line.size() < 200 && line.ends_with(".yaml") && !line.starts_with('/') &&
                       line.find("..") == std::string_view::npos && line.find('\0') == std::string_view::npos &&
                       line.find('\\') == std::string_view::npos && line.find("//") == std::string_view::npos;
    std::error_code ec;
    if (plain && line.find('/') != std::string_view::npos &&
        fs::is_directory((root / std::string(line)).parent_path(), ec) &&
        !fs::is_directory(root / std::string(line), ec))
        return std::string(line);
    return "skills/fuzz.yaml";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Root& root = Root::Get();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string path = PathOf(input.substr(0, newline), root.dir);
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const fs::path file = root.dir / path;
    const std::optional<std::string> original = ReadFile(file);
    std::ofstream(file, std::ios::binary) << text;
    {
        Assets assets(root.dir, root.registry);
        std::string normalized, error;
        if (!assets.Resolve(path, normalized, error)) std::abort();
        for (const ContentError& e : vek::engine::CheckContentFile(assets, normalized))
            if (e.file.empty() || e.message.empty()) std::abort();
    }
    if (original)
        std::ofstream(file, std::ios::binary) << *original;
    else
        fs::remove(file);
    return 0;
}
