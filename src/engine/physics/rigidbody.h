// Rigid bodies: velocity that moves an object, stepped with the fixed steps.
//
// Contract:
// - Kinematic until the physics module lands: no gravity, no collisions, no mass. Each fixed
//   step, in the Physics phase, every enabled body in enable order moves its object's world
//   position by velocity (units per second) times the fixed-step length (seconds of game time).
// - The velocity is kept while the body is disabled and is never changed by the body itself.
// - Writing the object's transform moves the body (there is no separate body pose).
// - Stepping never allocates.
#pragma once

#include "engine/core/core.h"

namespace vek::engine {

class TypeRegistry;

class Rigidbody : public Component {
public:
    /// World-space velocity in units per second.
    const Vec3& Velocity() const { return velocity_; }
    void SetVelocity(const Vec3& velocity) { velocity_ = velocity; }

    /// Moves the object by one fixed step; called by the rigid-body system.
    void Tick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 velocity_{0.0f};
};

/// Steps every enabled rigid body once per fixed step, in the Physics phase.
using RigidbodySystem = PhaseTicker<Rigidbody, FramePhase::Physics>;

/// The Rigidbody component (no authored fields).
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace vek::engine
