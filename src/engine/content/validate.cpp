#include "engine/content/validate.h"

#include "engine/content/assets.h"
#include "engine/content/scene_builder.h"

#include <algorithm>
#include <set>
#include <string>

namespace vek::engine {

namespace fs = std::filesystem;

std::vector<ContentError> CheckContentFile(Assets& assets, const std::string& path) {
    if (path.starts_with("scenes/")) return CheckScene(assets, path);
    if (path.starts_with("templates/")) return CheckTemplate(assets, path);
    return assets.LoadEntry(path).errors;
}

namespace {

/// The *.yaml files under `root` as paths relative to it, in path order; a listing failure is
/// appended to `errors`.
std::vector<std::string> ContentFiles(const fs::path& root, std::vector<ContentError>& errors) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".yaml" || it->is_directory(ec)) continue;
        files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (ec) errors.push_back({root.string(), 0, 0, "", "cannot list the content root: " + ec.message()});
    std::sort(files.begin(), files.end());
    return files;
}

/// Adds every scalar written under a `type:` key anywhere in `node` to `names`. The document was
/// checked when it was parsed: no alias cycle, bounded depth and size.
void CollectTypeNames(const YAML::Node& node, std::set<std::string, std::less<>>& names) {
    if (node.IsSequence()) {
        for (const YAML::Node& element : node) CollectTypeNames(element, names);
    } else if (node.IsMap()) {
        for (const auto& entry : node) {
            if (entry.first.IsScalar() && entry.first.Scalar() == "type" && entry.second.IsScalar())
                names.insert(entry.second.Scalar());
            CollectTypeNames(entry.second, names);
        }
    }
}

}  // namespace

std::vector<ContentError> ValidateContent(const fs::path& root, const TypeRegistry& registry) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {ContentError{root.string(), 0, 0, "", "content root not found"}};
    std::vector<ContentError> found;
    const std::vector<std::string> files = ContentFiles(root, found);

    Assets assets(root, registry);
    for (const std::string& file : files) {
        std::string path, error;
        if (!assets.Resolve(file, path, error)) {
            found.push_back({file, 0, 0, "", error});
            continue;
        }
        const std::vector<ContentError> errors = CheckContentFile(assets, path);
        found.insert(found.end(), errors.begin(), errors.end());
    }

    // A broken asset is reported by itself and by every file that refers to it.
    RemoveRepeats(found);
    return found;
}

std::vector<std::string> UnusedKinds(const fs::path& root, const TypeRegistry& registry) {
    std::vector<ContentError> ignored;
    Assets assets(root, registry);
    std::set<std::string, std::less<>> named;
    for (const std::string& file : ContentFiles(root, ignored)) {
        std::string path, error;
        if (!assets.Resolve(file, path, error)) continue;
        if (const YAML::Node* document = assets.Document(path, ignored)) CollectTypeNames(*document, named);
    }

    std::vector<std::string> unused;
    for (const std::unique_ptr<TypeInfo>& type : registry.Types()) {
        if (type->category != TypeCategory::Kind && type->category != TypeCategory::Asset) continue;
        if (!named.contains(type->name)) unused.push_back(type->name);
    }
    std::sort(unused.begin(), unused.end());
    return unused;
}

}  // namespace vek::engine
