// Internal to the physics module: the Bullet objects behind colliders and bodies, and
// conversions between our math types and Bullet's. Never included by other modules.
#pragma once

#include "engine/math/math.h"
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace vek::engine {

class Object;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// A world pose as last exchanged between an object's transform and the simulation.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation = IdentityQuat();
    bool operator==(const Pose&) const = default;
    btTransform ToBt() const { return btTransform(engine::ToBt(rotation), engine::ToBt(position)); }
};

/// The user pointer of every Bullet collision object we add: what the filters and queries need
/// to know without touching components.
struct SimObject {
    Collider* collider = nullptr;  // a standalone collider; null for a body
    Rigidbody* body = nullptr;     // a body's own object; null for a standalone collider
    const void* owner = nullptr;   // objects of one owner never meet
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // a dynamic body with a shape
};

struct ColliderBullet {
    enum class Place : uint8_t { Out, Standalone, InBody };

    SimObject sim;
    std::unique_ptr<btCollisionShape> shape;
    ColliderShape built;       // what `shape` was built from
    btCollisionObject object;  // used while standalone
    Place place = Place::Out;
    Rigidbody* attached = nullptr;
    size_t slot = 0;  // index in the world's collider list

    // What was applied, compared each fixed step.
    Pose pose;  // the object's pose (standalone)
    Vec3 center{0.0f};
    float friction = 0.0f;
    int layer = 0;
    bool trigger = false;
};

/// A body's Bullet transform is its object's pose moved to the centre of mass.
struct BodyBullet {
    SimObject sim;
    btCompoundShape compound{false, 1};
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> parts;  // the solid colliders of the shape, in child order
    Vec3 centerOfMass{0.0f};       // in the object's space; Bullet's body origin sits there
    bool inWorld = false;          // has a shape, so Bullet simulates it
    size_t slot = 0;               // index in the world's body list

    // What was applied, compared each fixed step.
    Pose pose;
    float mass = 0.0f;
    int layer = 0;
    bool useGravity = false;
    bool kinematic = false;
    bool freeze[3] = {false, false, false};
};

}  // namespace vek::engine
