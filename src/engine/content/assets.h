// Asset database: the content files under one content root, parsed and loaded once by path.
//
// Contract:
// - Content paths are relative to the root, use '/', and never leave it: absolute paths, paths
//   whose ".." parts climb above the root and paths that resolve (through symlinks) outside the
//   root are refused, as are missing files.
// - Content files are UTF-8 text: a file with bytes that are not is refused at the first one.
// - A content file holds one YAML document; a second one with content is an error.
// - A file is parsed once; duplicate keys in any YAML mapping are errors (the YAML library would
//   silently keep one). A file whose aliases form a cycle (`&a [*a]`), that nests more than
//   kMaxContentDepth levels deep or whose aliases expand it beyond a million nodes (and beyond its
//   size in bytes) is refused as a whole, with the line where it goes too far; so is a file larger
//   than kMaxContentFileBytes or with a line longer than kMaxContentLineBytes. Parsing never
//   recurses deeper than the YAML library's own guard (500 levels), whatever the file holds.
// - An asset file is a YAML mapping whose `type:` names a registered asset type, followed by its
//   fields. It is loaded once and shared by every reference; a file with any error (including
//   errors of assets it references) yields no asset, and the failure is remembered.
// - An asset that references itself, directly or through others, is an error.
// - Reload re-reads changed files all or nothing: either every changed file that was read before
//   reads without error and the new versions replace the old ones for every AssetRef at once, or
//   nothing changes at all (the errors are returned). Old versions stay alive as long as the
//   Assets, so what runs on them (a sequence playing, a tree instance) finishes on them safely.
//   An asset whose reloaded `type:` differs from the one loaded is refused. Nothing else calls
//   Reload's machinery: a steady frame never touches it.
#pragma once

#include "engine/content/load_context.h"
#include "engine/content/type_registry.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vek::engine {

/// Limits of one content file. Shipped files stay far below them (under 64 KiB, lines under 500
/// bytes, nested under 20 levels); they keep a hostile or broken file from costing seconds of
/// parsing or a deep recursion in the readers.
inline constexpr size_t kMaxContentFileBytes = size_t{1} << 20;
inline constexpr size_t kMaxContentLineBytes = size_t{16} << 10;
inline constexpr size_t kMaxContentDepth = 128;

class Assets {
public:
    Assets(std::filesystem::path root, const TypeRegistry& registry);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    const TypeRegistry& Registry() const { return registry_; }

    /// Checks a content path. On success `normalized` is the path without "." and ".." parts
    /// (the key of the caches) and true is returned; otherwise `error` says why.
    bool Resolve(std::string_view path, std::string& normalized, std::string& error) const;

    /// The parsed document of the file at a normalised path. The file's errors (syntax, duplicate
    /// keys) are appended to `errors`; nullptr when it could not be parsed at all. A document with
    /// duplicate keys is still returned, so that its other errors can be found too.
    const YAML::Node* Document(const std::string& normalized, std::vector<ContentError>& errors);

    /// A loaded asset: `value` points at an instance of `type`; null when the file had errors.
    /// `slot` is what AssetRefs share; it holds `value` once the entry is live.
    struct Entry {
        std::shared_ptr<void> value;
        std::shared_ptr<AssetSlot> slot;
        const TypeInfo* type = nullptr;
        std::vector<ContentError> errors;
        bool loading = false;  // being read now: a reference to it is a cycle
    };
    /// Loads (once) the asset file at a normalised path.
    const Entry& LoadEntry(const std::string& normalized);

    /// Loads the asset at `path`, which must be of type A; errors are appended to `errors`.
    template <typename A>
    AssetRef<A> Load(std::string_view path, std::vector<ContentError>& errors) {
        std::string normalized;
        std::shared_ptr<AssetSlot> value = LoadChecked(path, typeid(A), normalized, errors);
        if (!value) return {};
        return AssetRef<A>(std::move(normalized), std::move(value));
    }

    struct ReloadReport {
        std::vector<std::string> replaced;  // changed files now in use in their new version
        std::vector<ContentError> errors;   // empty when the reload went through
    };
    /// Re-reads the files at the normalised paths `changed`: loaded assets are rebuilt and cached
    /// documents (scenes, templates) re-parsed; a file never read needs nothing and is skipped.
    ReloadReport Reload(const std::vector<std::string>& changed);

private:
    struct Reloading;
    void Build(const std::string& normalized, Entry& entry);
    std::shared_ptr<AssetSlot> LoadChecked(std::string_view path, std::type_index type, std::string& normalized,
                                           std::vector<ContentError>& errors);

    struct DocumentEntry {
        YAML::Node root;
        std::vector<ContentError> errors;
    };

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    const TypeRegistry& registry_;
    std::unordered_map<std::string, DocumentEntry> documents_;
    std::unordered_map<std::string, std::unique_ptr<Entry>> assets_;
    std::vector<std::shared_ptr<void>> retired_;  // versions replaced by reloads
    Reloading* reloading_ = nullptr;              // set only inside Reload
};

/// Parses YAML text; syntax errors, duplicate mapping keys and the refusals above are appended to
/// `errors` (against `file`). Returns the document, or an undefined node when it is unusable.
YAML::Node ParseYaml(std::istream& in, const std::string& file, std::vector<ContentError>& errors);

}  // namespace vek::engine
