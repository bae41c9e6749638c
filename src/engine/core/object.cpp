/*
 * Keeps each object's cached hierarchy flag in step with its own flag and its parent's, and takes
 * ownership of added components. SetActive and OnParentChanged both hand the parent's state to
 * RefreshActive. That method updates the cache, runs the hooks through the world and then recurses
 * into the children.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

namespace vek::engine {

Object::Object(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_.Parent();
    RefreshActive(parent ? parent->GetObject().ActiveInHierarchy() : true);
}

void Object::OnParentChanged() {
    Transform* parent = transform_.Parent();
    RefreshActive(parent ? parent->GetObject().ActiveInHierarchy() : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Under an inactive parent, switching activeSelf_ still gives false here, so no hook runs and
    // the children are not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!destroying_) {
        // Hooks may add components: walk by index over the ones present now.
        const size_t count = components_.size();
        for (size_t i = 0; i < count; ++i) {
            Component& c = *components_[i];
            if (now)
                world_.Activate(c);
            else
                world_.Deactivate(c);
            if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call did the rest
        }
    }
    // The size is read again on each turn because hooks may change the child list.
    for (size_t i = 0; i < transform_.Children().size(); ++i)
        transform_.Children()[i]->GetObject().RefreshActive(activeInHierarchy_);
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    world_.Register(c);
    return c;
}

}  // namespace vek::engine
