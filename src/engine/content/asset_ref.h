// Asset references: what run-time code holds of content. A component or definition that names an
// asset or a file includes this header only; reading them from YAML is the type registry's job
// (type_registry.h), which stays in the loading and registration code.
//
// Contract:
// - `AssetRef<A>` shares one loaded asset among every holder; its path is relative to the content
//   root and normalised.
// - `AssetPath` names a file that existed under the content root when the field was read.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace vek::engine {

/// A shared, loaded data asset. Assets are shared by every holder: `Get` is the normal access;
/// `GetMutable` is for the few kinds that change at run time for everyone (materials).
template <typename A>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<A> asset) : path_(std::move(path)), asset_(std::move(asset)) {}

    const A* Get() const { return asset_.get(); }
    A* GetMutable() const { return asset_.get(); }
    const A* operator->() const { return asset_.get(); }
    const A& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    /// The path relative to the content root, normalised (no "." or ".." parts).
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::shared_ptr<A> asset_;
};

/// A path, relative to the content root, of a file that exists under the root when it was read.
class AssetPath {
public:
    AssetPath() = default;
    explicit AssetPath(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool Empty() const { return path_.empty(); }
    explicit operator bool() const { return !path_.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;

private:
    std::string path_;
};

}  // namespace vek::engine
