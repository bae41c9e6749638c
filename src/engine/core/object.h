// Scene objects: name, tag, layer, active flag, a transform and components.
//
// Contract:
// - Objects are created and owned by a World; destruction is deferred to the end of the frame.
// - `ActiveInHierarchy` is true when the object and all its ancestors are active; it is cached and
//   kept current on SetActive and re-parenting, which also run the components' enable and disable
//   hooks (and end the routines of deactivated components).
// - Component look-ups return the first match in order: on self in the order added; in parents
//   from self up to the root; in children depth-first, pre-order, self first. By default they skip
//   inactive objects (and, for parents and children, disabled components), as game code expects.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

class World;

class Object : public Tracked {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& GetWorld() const { return world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// True once destruction was asked for; the object still exists until the end of the frame.
    bool Destroying() const { return destroying_; }
    /// Kept (with its descendants) when another scene loads.
    bool Persistent() const { return persistent_; }

    /// Adds a component; Awake/OnEnable run now (or when the current creation batch ends).
    Component& AddComponent(std::unique_ptr<Component> component);
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            if (!includeInactive && !t->GetObject().ActiveInHierarchy()) continue;
            if (auto* c = t->GetObject().FindUsable<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* c = FindUsable<T>(includeInactive)) return c;
        for (Transform* child : transform_.Children())
            if (auto* c = child->GetObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_ && (includeInactive || c->Enabled()))
                out.push_back(t);
        for (Transform* child : transform_.Children()) child->GetObject().GetComponentsInChildren(out, includeInactive);
    }

private:
    friend class World;
    friend class Transform;
    template <typename T>
    T* FindUsable(bool includeInactive) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_ && (includeInactive || c->Enabled()))
                return t;
        return nullptr;
    }
    void OnParentChanged();
    void RefreshActive(bool parentActive);

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vek::engine
