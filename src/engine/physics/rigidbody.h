// Rigid bodies: objects moved by the simulation, stepped with the fixed steps.
//
// Contract:
// - While active and enabled, a body moves its object once per fixed step and writes the pose
//   back to the object's transform after the step. Writing the transform between steps moves
//   (teleports) the body at the start of the next step; the velocity is kept.
// - Dynamic (default): gravity (when `useGravity`), contacts and velocity act on it. Its shape is
//   made of the solid colliders on its own object; a body without one has no shape: nothing
//   collides with it and gravity does not act on it, it only moves by its velocity.
// - Kinematic (`isKinematic`): moves by its velocity and by transform writes only, and pushes
//   dynamic bodies it meets; nothing pushes it.
// - `freezeRotationX/Y/Z` stop the simulation from turning the body about those world axes
//   (characters freeze all three and stay upright); transform writes still turn it.
// - Velocity is in units per second, world space. `Velocity()` of a dynamic body reads what the
//   last step left (or the last value set); the value is kept while the body is disabled.
// - Fields may change at any time; they take effect at the next fixed step.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics_types.h"

#include <memory>

namespace vek::engine {

struct BodyBullet;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kilograms; above 0.
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    /// World-space velocity in units per second.
    const Vec3& Velocity() const { return velocity_; }
    void SetVelocity(const Vec3& velocity);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    std::unique_ptr<BodyBullet> bullet_;
    Vec3 velocity_{0.0f};
    bool inSimulation_ = false;
};

}  // namespace vek::engine
