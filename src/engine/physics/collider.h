// Colliders: box, sphere and capsule shapes on objects.
//
// Contract:
// - A collider takes part in physics while it is active and enabled (its object active in the
//   hierarchy, not being destroyed); otherwise it takes part in nothing: no contacts, no
//   triggers, no ray hits.
// - It moves with the nearest enabled Rigidbody on its object or an ancestor (found when the
//   collider enters the simulation, or when such a body appears or goes); without one it is
//   static, and writing its object's transform moves it. Solid colliders on the body's own
//   object form the body's shape; triggers and colliders on descendants follow the body without
//   adding to its mass. Colliders that move with one body never meet each other, nor do two
//   static colliders of one object.
// - Sizes and `center` are in units in the object's space (rotated with it; the object's scale
//   is not applied). Fields may change at any time; they take effect at the next fixed step.
// - `Id()` numbers colliders in the order they first entered the simulation of their world;
//   trigger events are ordered by it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <cstdint>
#include <memory>

namespace vek::engine {

class Rigidbody;
struct ColliderBullet;

/// A collider's shape as the simulation (and a debug drawer) sees it.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    /// Box: full edge lengths. Sphere: (radius, 0, 0). Capsule: (radius, full height, 0). Units.
    Vec3 size{0.0f};
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter / OnTriggerExit) and never pushes anything.
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's space.
    Vec3 center{0.0f};
    /// Sliding friction coefficient (a body uses the value of its first solid collider); two
    /// touching surfaces combine theirs by multiplication.
    float friction = 0.5f;

    /// 0 until the collider first enters the simulation.
    uint32_t Id() const { return id_; }
    /// True while the collider takes part in physics.
    bool InSimulation() const { return inSimulation_; }
    /// The body it moves with, or null when static (or out of the simulation).
    Rigidbody* AttachedRigidbody() const;

    /// The current shape (from the authored fields).
    virtual ColliderShape Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class TriggerTracker;

    std::unique_ptr<ColliderBullet> bullet_;
    uint32_t id_ = 0;
    uint32_t serial_ = 0;  // counts entries into the simulation; stale trigger events compare it
    bool inSimulation_ = false;
};

class BoxCollider : public Collider {
public:
    /// Full edge lengths in units.
    Vec3 size{1.0f};
    ColliderShape Shape() const override { return {ColliderShape::Kind::Box, size}; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // units
    ColliderShape Shape() const override { return {ColliderShape::Kind::Sphere, {radius, 0.0f, 0.0f}}; }
};

/// Upright along the object's y axis; `height` is the full height including both caps (a height
/// below twice the radius makes a sphere).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // units
    float height = 2.0f;  // units
    ColliderShape Shape() const override { return {ColliderShape::Kind::Capsule, {radius, height, 0.0f}}; }
};

}  // namespace vek::engine
