// The physics of one world, on Bullet: colliders, rigid bodies, triggers, layers, ray casts.
//
// Contract (each fixed step, in the Physics phase, after every FixedUpdate):
//  1. Colliders and bodies whose fields, layer or object transform changed since the last step
//     are updated (a transform write moves the body; a changed field rebuilds it).
//  2. The simulation advances by exactly one internal step of the fixed-step length. Contacts and
//     overlaps are found at the poses the step starts from (what the last step left, plus
//     transform writes since, FixedUpdate included); then bodies move.
//  3. Bodies write their poses back to their objects' transforms.
//  4. Trigger enters and exits found by this step are delivered (trigger_tracker.h has the order).
// - Triggers: when two colliders start to overlap and at least one is a trigger, the components of
//   both objects hear OnTriggerEnter once, with the other collider; OnTriggerExit when they stop.
//   Layers that do not meet (layers.h) never overlap. A collider leaving the simulation
//   (disabled, its object deactivated or destroyed) ends its overlaps without an exit; when it
//   comes back, overlaps enter again.
// - Ray casts see colliders as placed by the last step (and colliders added since); triggers only
//   when asked. Creation and destruction during delivery are safe (destruction is deferred).
// - Deterministic: the same contents and the same calls give bitwise the same poses and events.
// - A step with unchanged contents allocates nothing of ours; Bullet allocates only while new
//   pairs of colliders exceed what it has held before.
#pragma once

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class btCollisionObject;

namespace vek::engine {

class Collider;
class Rigidbody;
class TriggerTracker;
struct BulletWorld;
struct SimObject;

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's object
    Vec3 point{0.0f};          // world space
    Vec3 normal{0.0f};         // unit, world space, facing the ray
    float distance = 0.0f;     // units from the origin
};

enum class QueryTriggers : uint8_t { Ignore, Collide };

class PhysicsWorld : public WorldSystem {
public:
    /// Longest ray cast, in units; longer distances are cut to it.
    static constexpr float kMaxRayDistance = 100000.0f;
    static constexpr float kDefaultGravity = -9.81f;  // units per second squared, along y

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    const LayerTable& Layers() const { return layers_; }
    /// Counts replacements of the layer table (starts at 1), for callers that cache masks.
    uint64_t LayersRevision() const { return layersRevision_; }
    /// Replaces the layer names and matrix; pairs are re-examined under the new matrix.
    void SetLayers(const LayerTable& layers);
    /// The mask of the named layers; unknown names add nothing.
    uint32_t LayerMask(std::initializer_list<std::string_view> names) const { return layers_.Mask(names); }
    uint32_t LayerMask(std::string_view name) const { return layers_.Mask({name}); }

    const Vec3& Gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    /// The closest collider hit by the ray from `origin` along `direction` (need not be unit)
    /// within `maxDistance` units, on a layer of `layerMask`. Nothing for a zero direction or a
    /// distance that is not above 0.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;

    /// Trigger pairs overlapping after the last step.
    size_t TriggerOverlapCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    void Step();
    void SyncCollider(Collider& collider);
    void SyncBody(Rigidbody& body);
    void WriteBack(Rigidbody& body, float dt);
    void ForgetTriggerContacts();
    void CollectTriggerPairs();

    /// Places a collider: in its body's shape, standalone, or nowhere while it is not usable.
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    /// Re-places every collider in the subtree of `root` (a body appeared or went there).
    void ReattachSubtree(Object& root);
    /// Rebuilds the body's shape and settings from its fields and parts, in or out of Bullet.
    void RebuildBody(Rigidbody& body);
    void Reinsert(btCollisionObject& object);
    static Rigidbody* FindBody(Object& object);
    /// The collider behind a Bullet object; `child` indexes the parts of a body's shape.
    static Collider* ColliderOf(const SimObject& sim, int child);

    /// Submits every collider of the simulation to the world's debug view while it is on: solid
    /// colliders green, triggers (open hit volumes among them) red.
    void DrawDebug();

    World& world_;
    int hook_ = 0;
    int debugHook_ = 0;
    LayerTable layers_;
    uint64_t layersRevision_ = 1;
    Vec3 gravity_{0.0f, kDefaultGravity, 0.0f};
    uint32_t nextColliderId_ = 1;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<TriggerTracker> triggers_;
    std::vector<Collider*> colliders_;  // in the simulation, in order of entry
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> scratch_;  // subtree walks
};

/// The physics of `world` (created on first use).
inline PhysicsWorld& Physics(World& world) { return world.System<PhysicsWorld>(); }

}  // namespace vek::engine
