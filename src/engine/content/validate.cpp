#include "engine/content/validate.h"

#include "engine/content/assets.h"
#include "engine/content/scene_builder.h"

#include <algorithm>
#include <string>

namespace vek::engine {

namespace fs = std::filesystem;

std::vector<ContentError> CheckContentFile(Assets& assets, const std::string& path) {
    if (path.starts_with("scenes/")) return CheckScene(assets, path);
    if (path.starts_with("templates/")) return CheckTemplate(assets, path);
    return assets.LoadEntry(path).errors;
}

std::vector<ContentError> ValidateContent(const fs::path& root, const TypeRegistry& registry) {
    std::vector<ContentError> found;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {ContentError{root.string(), 0, 0, "", "content root not found"}};

    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".yaml" || it->is_directory(ec)) continue;
        files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (ec) found.push_back({root.string(), 0, 0, "", "cannot list the content root: " + ec.message()});
    std::sort(files.begin(), files.end());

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

}  // namespace vek::engine
