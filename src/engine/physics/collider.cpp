/*
 * Enters a collider into its world's physics when the component is enabled and takes it out when
 * it is disabled, which must have happened before the destructor runs.
 */
#include "engine/physics/collider.h"

#include "engine/core/assert.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"

namespace vek::engine {

Collider::Collider() : bullet_(std::make_unique<ColliderBullet>()) {}

Collider::~Collider() { VEK_ASSERT(!inSimulation_, "a collider was destroyed inside the simulation"); }

Rigidbody* Collider::AttachedRigidbody() const { return bullet_->attached; }

void Collider::OnEnable() { Physics(GetWorld()).Add(*this); }

void Collider::OnDisable() {
    if (inSimulation_) Physics(GetWorld()).Remove(*this);
}

}  // namespace vek::engine
