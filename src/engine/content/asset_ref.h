// Asset references: what run-time code holds of content. A component or definition that names an
// asset or a file includes this header only; reading them from YAML is the type registry's job
// (type_registry.h), which stays in the loading and registration code.
//
// Contract:
// - `AssetRef<A>` shares one loaded asset among every holder; its path is relative to the content
//   root and normalised. Holders share the asset's slot, not the asset itself: when the content is
//   reloaded (Assets::Reload) every holder's next `Get` returns the new version, while raw pointers
//   taken earlier keep pointing at the old one, which the Assets keep alive.
// - `AssetPath` names a file that existed under the content root when the field was read.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace vek::engine {

/// Where the current version of one loaded asset lives; shared by every reference to it.
struct AssetSlot {
    std::shared_ptr<void> value;
};

/// A shared, loaded data asset. Assets are shared by every holder: `Get` is the normal access;
/// `GetMutable` is for the few kinds that change at run time for everyone (materials).
template <typename A>
class AssetRef {
public:
    AssetRef() = default;
    /// An asset of its own slot (made in code, not loaded).
    AssetRef(std::string path, std::shared_ptr<A> asset)
        : path_(std::move(path)), slot_(asset ? std::make_shared<AssetSlot>(AssetSlot{std::move(asset)}) : nullptr) {}
    /// A loaded asset's slot, whose value is an A.
    AssetRef(std::string path, std::shared_ptr<AssetSlot> slot) : path_(std::move(path)), slot_(std::move(slot)) {}

    const A* Get() const { return GetMutable(); }
    A* GetMutable() const { return slot_ ? static_cast<A*>(slot_->value.get()) : nullptr; }
    const A* operator->() const { return Get(); }
    const A& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// The path relative to the content root, normalised (no "." or ".." parts).
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::shared_ptr<AssetSlot> slot_;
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
