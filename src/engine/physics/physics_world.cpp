/*
 * Mirrors a world's enabled colliders and bodies into Bullet, steps them and writes the results
 * back. Attach makes a collider either a part of a body's compound or a standalone object, Detach
 * undoes that, and RebuildBody regenerates a body from its parts. The Bullet side caches the
 * authored fields and the last pose, and Step compares these with the components to find what
 * changed. It then simulates, copies poses back, gathers trigger overlaps from contact manifolds
 * and delivers them. Each Bullet object points to a SimObject, which leads filters, rays and
 * contacts back to components.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/debug_lines.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/layered_broadphase.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_tracker.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {

// The cast relies on Attach and RebuildBody storing a SimObject address as the user pointer; any
// other object type stored there would be misread.
const SimObject* SimOf(const btCollisionObject* object) {
    return object ? static_cast<const SimObject*>(object->getUserPointer()) : nullptr;
}

const SimObject* SimOf(const btBroadphaseProxy* proxy) {
    return SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A SimObject has either a collider (set by Attach) or a body (set by RebuildBody), so the body is
// not null when the collider is.
bool Usable(const SimObject& sim) {
    return sim.collider ? sim.collider->IsActiveAndEnabled() : sim.body->IsActiveAndEnabled();
}

Pose PoseOf(const Transform& t) {
    Pose pose;
    t.GetWorldPose(pose.position, pose.rotation);
    return pose;
}

/// The broadphase filter bits of a layer: its own bit, and the layers it meets.
int FilterGroup(int layer) { return LayerTable::InRange(layer) ? static_cast<int>(1u << layer) : 0; }
// For a layer out of range both group and mask are 0, so PairFilter refuses its pairs.
int FilterMask(const LayerTable& layers, int layer) { return static_cast<int>(layers.MeetMask(layer)); }

btTransform Offset(const Vec3& center) { return btTransform(btQuaternion::getIdentity(), ToBt(center)); }

/// The pose moved by `center` in its own frame: pose * Offset(center), without a matrix product.
btTransform AtCenter(const Pose& pose, const Vec3& center) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.position + pose.rotation * center));
}

/// Pairs worth examining: layers that meet (the proxies' filter bits), different owners, and
/// something to report or push.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        // One direction is enough, because LayerTable keeps the matrix symmetric.
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
        const SimObject* a = SimOf(proxy0);
        const SimObject* b = SimOf(proxy1);
        // The owner is the body for whatever moves with it, and the object for a static collider,
        // so one comparison drops pairs within a body and static pairs within an object.
        if (!a || !b || a->owner == b->owner) return false;
        return a->trigger || b->trigger || a->dynamic || b->dynamic;
    }
};

/// The pair filter alone decides; Bullet's own test would skip pairs of two resting objects,
/// which still report trigger overlaps here.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }
};

/// The closest hit on the masked layers, skipping triggers unless asked and colliders out of use.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), withTriggers(triggers) {}

    // Replaces Bullet's group and mask test, so the ray's own mask decides and the layer matrix
    // has no say. The range check comes before the shift, which needs an index of 0 to 31.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const SimObject* sim = SimOf(proxy);
        if (!sim || !LayerTable::InRange(sim->layer) || ((layerMask >> sim->layer) & 1u) == 0) return false;
        if (sim->trigger && !withTriggers) return false;
        return Usable(*sim);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child's index as the triangle index. It calls this
        // for hits that improve on the closest so far, so `child` ends up belonging to the final
        // hit.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    bool withTriggers;
    int child = -1;
};

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape) {
    constexpr float kMargin = 0.04f;  // Bullet's default collision margin, in units
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet takes half-extents. A box of 1 x 0.05 x 1 has a smallest one of 0.025, so its
            // margin drops from 0.04 to 0.0125; from 0.08 upwards the full 0.04 applies.
            const btVector3 half = ToBt(shape.size * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box: keep it within thin boxes.
            box->setMargin(std::min(kMargin, 0.5f * half[half.minAxis()]));
            return box;
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(shape.size.x);
        case ColliderShape::Kind::Capsule: {
            // Bullet's capsule height leaves out the caps: radius 0.5 and full height 2 give a
            // straight part of 1, while a full height of 0.8 gives 0, a sphere.
            const float radius = shape.size.x;
            return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, shape.size.y - 2.0f * radius));
        }
    }
    return nullptr;
}

float Volume(const ColliderShape& shape) {
    constexpr float kPi = 3.14159265f;
    const float r = shape.size.x;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: return shape.size.x * shape.size.y * shape.size.z;
        case ColliderShape::Kind::Sphere: return 4.0f / 3.0f * kPi * r * r * r;
        case ColliderShape::Kind::Capsule:
            return kPi * r * r * std::max(0.0f, shape.size.y - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
    }
    return 0.0f;
}

}  // namespace

// The order of the members matters: `world` is built from pointers to the four above it, and is
// destroyed before them.
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    LayeredBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), bullet_(std::make_unique<BulletWorld>()), triggers_(std::make_unique<TriggerTracker>()) {
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
    bullet_->world.setGravity(ToBt(gravity_));
    // Bodies refresh their bounds every step; standalone colliders only when they move.
    bullet_->world.setForceUpdateAllAabbs(false);
    // Many colliders move every step (bullets): one tree-against-tree pass per step finds their
    // pairs in linear time, where a query per moved collider does not.
    bullet_->broadphase.m_deferedcollide = true;
    // Counted in half-extents, like kLayerTreePrediction: a box 0.2 wide in the shared sets
    // reaches 0.4 ahead, against 1.2 in a layer tree.
    bullet_->broadphase.setVelocityPrediction(4.0f);
    hook_ = world_.AddFrameHook(FramePhase::Physics, [this] { Step(); });
    debugHook_ = world_.AddFrameHook(FramePhase::CameraBrain, [this] { DrawDebug(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Both hooks capture `this`, so they must not outlive it.
    world_.RemoveFrameHook(hook_);
    world_.RemoveFrameHook(debugHook_);
    VEK_ASSERT(colliders_.empty() && bodies_.empty(), "a collider or body outlived the physics of its world");
}

void PhysicsWorld::SetLayers(const LayerTable& layers) {
    // The table is replaced before the loops because Reinsert reads the new masks from it. The
    // revision tells each CachedLayerMask to resolve its name again.
    layers_ = layers;
    ++layersRevision_;
    // Pairs were kept or skipped under the old matrix: examine them all again.
    for (Collider* c : colliders_)
        if (c->bullet_->place == ColliderBullet::Place::Standalone) Reinsert(c->bullet_->object);
    for (Rigidbody* b : bodies_)
        if (b->bullet_->inWorld) Reinsert(*b->bullet_->body);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    // Bullet passes the new gravity on to its active bodies too, so the loop below sets those
    // without useGravity back to zero.
    bullet_->world.setGravity(ToBt(gravity));
    for (Rigidbody* b : bodies_) {
        const BodyBullet& bb = *b->bullet_;
        if (bb.inWorld && !bb.kinematic) bb.body->setGravity(bb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    }
}

size_t PhysicsWorld::TriggerOverlapCount() const { return triggers_->OverlapCount(); }

// `child` indexes `parts` directly, because RebuildBody adds the compound's children in that
// order. With parts A, B and C, child 2 gives C, and -1 or an index out of range falls back to A.
Collider* PhysicsWorld::ColliderOf(const SimObject& sim, int child) {
    if (sim.collider) return sim.collider;
    const std::vector<Collider*>& parts = sim.body->bullet_->parts;
    if (parts.empty()) return nullptr;
    return child >= 0 && static_cast<size_t>(child) < parts.size() ? parts[static_cast<size_t>(child)] : parts.front();
}

// Gives an object a new proxy under the current matrix. Filter bits are set when a proxy is
// created and also decide its layer tree, so the old proxy is replaced rather than edited. The
// layer is the one cached at the last attach or rebuild.
void PhysicsWorld::Reinsert(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    const int layer = SimOf(&object)->layer;
    const int group = FilterGroup(layer);
    const int mask = FilterMask(layers_, layer);
    btBroadphaseInterface& broadphase = bullet_->broadphase;
    // Drops the contact data cached for the proxy's pairs before the proxy itself goes.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &bullet_->dispatcher);
    broadphase.destroyProxy(proxy, &bullet_->dispatcher);
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    object.setBroadphaseHandle(broadphase.createProxy(min, max, object.getCollisionShape()->getShapeType(), &object,
                                                      group, mask, &bullet_->dispatcher));
    // Bullet widens these bounds by its contact threshold, so they normally differ from the box
    // given to createProxy, and setAabb moves the proxy to its layer tree if it has one.
    bullet_->world.updateSingleAabb(&object);
}

// --- Entering and leaving --------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    if (collider.inSimulation_) return;
    // Given once, so a collider that leaves and returns keeps its id, while its serial goes up
    // with each entry.
    if (collider.id_ == 0) collider.id_ = nextColliderId_++;
    ++collider.serial_;
    collider.inSimulation_ = true;
    collider.bullet_->slot = colliders_.size();
    colliders_.push_back(&collider);
    Attach(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (!collider.inSimulation_) return;
    Detach(collider);
    triggers_->Forget(collider);
    // Removes in constant time by moving the last collider into the gap: taking B out of A, B, C,
    // D leaves A, D, C, and D's slot becomes 1. The order of colliders_ is therefore not the order
    // of ids.
    const size_t slot = collider.bullet_->slot;
    colliders_[slot] = colliders_.back();
    colliders_[slot]->bullet_->slot = slot;
    colliders_.pop_back();
    collider.inSimulation_ = false;
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.inSimulation_) return;
    body.inSimulation_ = true;
    body.bullet_->slot = bodies_.size();
    bodies_.push_back(&body);
    // Refreshes the cached settings. The colliders join through ReattachSubtree, whose search for
    // a body finds this one because inSimulation_ is already set.
    RebuildBody(body);
    ReattachSubtree(body.GetObject());
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (!body.inSimulation_) return;
    body.inSimulation_ = false;  // first, so that its colliders look past it
    RebuildBody(body);           // out of Bullet
    // Chosen by `attached` and not by walking the hierarchy, so colliders are found even if their
    // object has since moved to another parent. They are listed first because Attach changes that
    // field.
    scratch_.clear();
    for (Collider* c : colliders_)
        if (c->bullet_->attached == &body) scratch_.push_back(c);
    for (Collider* c : scratch_) {
        // Detach still needs `attached` to take a part off this body's list. Attach then finds the
        // next body further up, or makes the collider static.
        Detach(*c);
        Attach(*c);
    }
    const size_t slot = body.bullet_->slot;
    bodies_[slot] = bodies_.back();
    bodies_[slot]->bullet_->slot = slot;
    bodies_.pop_back();
}

// Starts at the object itself and climbs, so the nearest body wins. Bodies out of the simulation
// are passed over, which lets Remove hand colliders on to an ancestor.
Rigidbody* PhysicsWorld::FindBody(Object& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent())
        for (const auto& component : t->GetObject().Components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->inSimulation_) return body;
    return nullptr;
}

// Makes the colliders below `root` look for their body again. One with a nearer body of its own
// simply returns to it. Attach and Detach leave scratch_ alone, so the loop over it stays valid.
void PhysicsWorld::ReattachSubtree(Object& root) {
    scratch_.clear();
    root.GetComponentsInChildren<Collider>(scratch_, true);
    for (Collider* c : scratch_) {
        if (!c->inSimulation_) continue;
        Detach(*c);
        Attach(*c);
    }
}

// Expects a collider that is out of Bullet, as after Add or Detach. It copies the authored fields
// first, since SyncCollider detects later edits by comparing with these copies.
void PhysicsWorld::Attach(Collider& collider) {
    ColliderBullet& cb = *collider.bullet_;
    Object& object = collider.GetObject();
    cb.center = collider.center;
    cb.friction = collider.friction;
    cb.trigger = collider.isTrigger;
    cb.layer = object.Layer();
    const ColliderShape shape = collider.Shape();
    // The shape is rebuilt only when its kind or size changed. Assigning a new one destroys the
    // old, which no Bullet object may still be using; Detach before Attach ensures that.
    if (!cb.shape || !(cb.built == shape)) {
        cb.shape = MakeShape(shape);
        cb.built = shape;
    }
    // A collider about to leave (its object going inactive or away) waits for that outside.
    if (!collider.IsActiveAndEnabled()) return;

    Rigidbody* body = FindBody(object);
    cb.attached = body;
    // Only a solid collider on the body's own object adds to its shape and mass. Triggers and
    // colliders on descendants become standalone objects that follow their transforms.
    if (body && !cb.trigger && &body->GetObject() == &object) {
        cb.place = ColliderBullet::Place::InBody;
        body->bullet_->parts.push_back(&collider);
        RebuildBody(*body);
        return;
    }
    cb.place = ColliderBullet::Place::Standalone;
    cb.sim = SimObject{.collider = &collider,
                       .body = nullptr,
                       .owner = body ? static_cast<const void*>(body) : static_cast<const void*>(&object),
                       .layer = cb.layer,
                       .trigger = cb.trigger,
                       .dynamic = false};
    btCollisionObject& o = cb.object;
    o.setCollisionShape(cb.shape.get());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still generated, and CollectTriggerPairs reads them, but the solver does not
    // push on them.
    if (cb.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(cb.friction);
    o.setUserPointer(&cb.sim);
    cb.pose = PoseOf(object.GetTransform());
    o.setWorldTransform(AtCenter(cb.pose, cb.center));
    // Resting: Bullet leaves its bounds alone; they are refreshed here when it moves.
    o.forceActivationState(ISLAND_SLEEPING);
    // Comes last because Bullet creates the proxy here from the shape and transform set above.
    bullet_->world.addCollisionObject(&o, FilterGroup(cb.layer), FilterMask(layers_, cb.layer));
}

// Harmless on a collider that is already out. A part needs its body rebuilt, because the compound
// still refers to the part's shape and the mass centre shifts without it.
void PhysicsWorld::Detach(Collider& collider) {
    ColliderBullet& cb = *collider.bullet_;
    switch (cb.place) {
        case ColliderBullet::Place::Standalone: bullet_->world.removeCollisionObject(&cb.object); break;
        case ColliderBullet::Place::InBody: {
            std::vector<Collider*>& parts = cb.attached->bullet_->parts;
            parts.erase(std::find(parts.begin(), parts.end(), &collider));
            RebuildBody(*cb.attached);
            break;
        }
        case ColliderBullet::Place::Out: break;
    }
    cb.place = ColliderBullet::Place::Out;
    cb.attached = nullptr;
}

// Takes the body out of Bullet, reads its settings again and puts it back if it is in the
// simulation and has parts. Changes of settings, layer or parts all come through here, so mass,
// inertia, filter bits and compound always match.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    BodyBullet& bb = *body.bullet_;
    btRigidBody& rb = *bb.body;
    if (bb.inWorld) {
        bullet_->world.removeRigidBody(&rb);
        bb.inWorld = false;
    }
    // Goes from last to first, so a removal does not change the index of a child still to be
    // removed.
    for (int i = bb.compound.getNumChildShapes() - 1; i >= 0; --i) bb.compound.removeChildShapeByIndex(i);
    bb.mass = body.mass;
    bb.useGravity = body.useGravity;
    bb.kinematic = body.isKinematic;
    bb.freeze[0] = body.freezeRotationX;
    bb.freeze[1] = body.freezeRotationY;
    bb.freeze[2] = body.freezeRotationZ;
    bb.layer = body.GetObject().Layer();
    bb.pose = PoseOf(body.GetTransform());
    // A body that is leaving or has no parts stops here, out of Bullet but with its cached
    // settings and pose up to date.
    if (!body.inSimulation_ || bb.parts.empty()) return;

    // The centre of mass: the parts' centres weighted by their volumes.
    Vec3 weighted(0.0f);
    float volume = 0.0f;
    for (const Collider* part : bb.parts) {
        // A sphere of radius 0.5 at x = 0 (volume 0.524) and a unit cube at x = 2 (volume 1) put
        // the centre at 2 / 1.524, about 1.31.
        const float v = Volume(part->bullet_->built);
        weighted += part->bullet_->center * v;
        volume += v;
    }
    bb.centerOfMass = volume > 0.0f ? weighted / volume : bb.parts.front()->bullet_->center;
    // Bullet takes a body's origin as its centre of mass, so the parts are shifted back by it: in
    // that example they sit at about -1.31 and 0.69.
    for (Collider* part : bb.parts)
        bb.compound.addChildShape(Offset(part->bullet_->center - bb.centerOfMass), part->bullet_->shape.get());
    bb.compound.recalculateLocalAabb();  // removing children leaves the old bounds
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    btVector3 inertia(0, 0, 0);
    if (bb.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, inertia);
    } else {
        // Dynamic bodies need a mass above 0, since Bullet treats 0 as immovable; other values
        // fall back to 1.
        const float mass = bb.mass > 0.0f ? bb.mass : 1.0f;
        bb.compound.calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
    }
    // Written after setMassProps, which marks a body of mass 0 as static; a kinematic body must
    // not pick up that flag here.
    rb.setCollisionFlags(flags);
    const btVector3 angular(bb.freeze[0] ? 0 : 1, bb.freeze[1] ? 0 : 1, bb.freeze[2] ? 0 : 1);
    rb.setAngularFactor(angular);
    // The angular factor blocks new spin about a frozen axis but leaves existing spin alone, so
    // that is multiplied away here.
    rb.setAngularVelocity(bb.kinematic ? btVector3(0, 0, 0) : rb.getAngularVelocity() * angular);
    rb.setLinearVelocity(bb.kinematic ? btVector3(0, 0, 0) : ToBt(body.velocity_));
    rb.setFriction(bb.parts.front()->bullet_->friction);
    rb.setCenterOfMassTransform(AtCenter(bb.pose, bb.centerOfMass));
    bb.sim = SimObject{.collider = nullptr,
                       .body = &body,
                       .owner = &body,
                       .layer = bb.layer,
                       .trigger = false,
                       .dynamic = !bb.kinematic};
    rb.setUserPointer(&bb.sim);
    bullet_->world.addRigidBody(&rb, FilterGroup(bb.layer), FilterMask(layers_, bb.layer));
    // Must follow addRigidBody, which gives a dynamic body the world's gravity whatever useGravity
    // says.
    rb.setGravity(bb.useGravity && !bb.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Never sleeps, so Bullet refreshes its bounds in each step although forced updates are off.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    bb.inWorld = true;
}

// --- The fixed step --------------------------------------------------------------------------

void PhysicsWorld::SyncBody(Rigidbody& body) {
    BodyBullet& bb = *body.bullet_;
    // A body without a shape is not simulated: it only carries its object along its velocity.
    // Its settings are read again when a part makes it a shape (Attach rebuilds it).
    if (!bb.inWorld) return;
    // Compares with the copies RebuildBody made. A rebuild also takes in the current pose, so
    // nothing is left to sync after it.
    if (bb.mass != body.mass || bb.useGravity != body.useGravity || bb.kinematic != body.isKinematic ||
        bb.freeze[0] != body.freezeRotationX || bb.freeze[1] != body.freezeRotationY ||
        bb.freeze[2] != body.freezeRotationZ || bb.layer != body.GetObject().Layer()) {
        RebuildBody(body);
        return;
    }
    const Pose now = PoseOf(body.GetTransform());
    // An exact comparison works because WriteBack stores the pose as read back from the transform;
    // a difference means something else moved the object.
    if (now == bb.pose) return;
    bb.pose = now;
    const btTransform moved = AtCenter(now, bb.centerOfMass);
    if (bb.kinematic)
        bb.body->setWorldTransform(moved);  // Bullet pushes with the velocity of this move
    else
        bb.body->setCenterOfMassTransform(moved);  // a teleport; the velocity is kept
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    ColliderBullet& cb = *collider.bullet_;
    if (cb.place == ColliderBullet::Place::Out) {
        if (collider.IsActiveAndEnabled()) Attach(collider);  // it waited for a hook that never came
        return;
    }
    Object& object = collider.GetObject();
    if (cb.trigger != collider.isTrigger || cb.center != collider.center || cb.friction != collider.friction ||
        cb.layer != object.Layer() || !(cb.built == collider.Shape())) {
        // Any edit goes through a full detach and attach, because it may change the shape, the
        // filter bits or whether the collider is part of a body.
        Detach(collider);
        Attach(collider);
        return;
    }
    // Parts of a body move with it, and SyncBody has dealt with that.
    if (cb.place != ColliderBullet::Place::Standalone) return;
    const Pose now = PoseOf(object.GetTransform());
    if (now == cb.pose) return;
    if (now.rotation == cb.pose.rotation)
        cb.object.getWorldTransform().setOrigin(ToBt(now.position + now.rotation * cb.center));  // the basis holds
    else
        cb.object.setWorldTransform(AtCenter(now, cb.center));
    cb.pose = now;
    // These objects are kept asleep, so Bullet's step would not refresh their bounds after the
    // move.
    bullet_->world.updateSingleAabb(&cb.object);
}

void PhysicsWorld::WriteBack(Rigidbody& body, float dt) {
    BodyBullet& bb = *body.bullet_;
    Transform& t = body.GetTransform();
    if (bb.inWorld && !bb.kinematic) {
        // Bullet's pose is that of the mass centre; stepping back by centerOfMass gives the
        // object's origin. With a centre at y = 1 and no rotation, a body at y = 3 puts its object
        // at y = 2.
        const btTransform pose = bb.body->getWorldTransform() * Offset(-bb.centerOfMass);
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        body.velocity_ = FromBt(bb.body->getLinearVelocity());
        // Read back from the transform instead of kept from Bullet, so that rounding on the way
        // through does not look like a move in the next SyncBody.
        bb.pose = PoseOf(t);
        bullet_->world.updateSingleAabb(bb.body.get());  // ray casts see where it ended
        return;
    }
    if (body.velocity_ == Vec3(0.0f)) return;
    // Without a shape there is nothing to simulate, so the velocity moves the object directly. The
    // case below is a kinematic body, which must be moved in Bullet as well.
    if (!bb.inWorld) {
        t.SetPosition(t.Position() + body.velocity_ * dt);
        return;
    }
    t.SetPosition(bb.pose.position + body.velocity_ * dt);
    bb.pose = PoseOf(t);
    bb.body->setWorldTransform(AtCenter(bb.pose, bb.centerOfMass));
    bullet_->world.updateSingleAabb(bb.body.get());
}

void PhysicsWorld::ForgetTriggerContacts() {
    // Bullet keeps contact points from step to step and only re-projects them, which suits
    // resting contacts but not shapes passing through a trigger: trigger pairs start afresh.
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const SimObject* a = SimOf(m->getBody0());
        const SimObject* b = SimOf(m->getBody1());
        // Empties the manifold but keeps it in place, so the simulation step that follows can fill
        // it with this step's contacts.
        if (m->getNumContacts() > 0 && a && b && (a->trigger || b->trigger)) m->clearManifold();
    }
}

void PhysicsWorld::CollectTriggerPairs() {
    triggers_->BeginStep();
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int contacts = m->getNumContacts();
        if (contacts == 0) continue;
        const SimObject* a = SimOf(m->getBody0());
        const SimObject* b = SimOf(m->getBody1());
        if (!a || !b || (!a->trigger && !b->trigger)) continue;
        // Each point is resolved separately, because its indices name the parts of a compound that
        // touch. Several points can therefore add the same pair more than once in a step.
        for (int j = 0; j < contacts; ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            if (point.getDistance() > 0) continue;  // within the contact margin, not overlapping
            Collider* ca = ColliderOf(*a, point.m_index0);
            Collider* cb = ColliderOf(*b, point.m_index1);
            if (ca && cb && ca->IsActiveAndEnabled() && cb->IsActiveAndEnabled()) triggers_->Add(*ca, *cb);
        }
    }
    triggers_->EndStep();
}

// Bodies and colliders are synced before the simulation so that it sees the current transforms,
// and poses are written back before trigger events go out. Syncing may rebuild or reattach, but
// does not resize bodies_ or colliders_, so these loops stay valid.
void PhysicsWorld::Step() {
    const float dt = world_.GetTime().FixedDeltaTime();
    for (Rigidbody* body : bodies_) SyncBody(*body);
    for (Collider* collider : colliders_) SyncCollider(*collider);
    ForgetTriggerContacts();
    // With 0 substeps Bullet advances once by exactly `dt` instead of collecting time towards a
    // fixed step of its own.
    bullet_->world.stepSimulation(dt, 0);
    for (Rigidbody* body : bodies_) WriteBack(*body, dt);
    CollectTriggerPairs();
    // Last, so that handlers run after the loops over bodies_ and colliders_ and may add or remove
    // members of either.
    triggers_->Deliver();
}

// Works on the poses Bullet holds, so a transform written since the last step is not seen until
// the next one.
std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) const {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which fails every ordering test.
    if (!(maxDistance > 0.0f) || !(length > 0.0f) || !std::isfinite(length) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return std::nullopt;
    const float distance = std::min(maxDistance, kMaxRayDistance);
    const btVector3 from = ToBt(origin);
    // The direction need not be normalised: (0, 0, 5) with a distance of 10 is scaled by 10 / 5 =
    // 2, so the ray ends 10 units away and the hit fraction times 10 is the distance.
    const btVector3 to = ToBt(origin + direction * (distance / length));
    RayCallback callback(from, to, layerMask, triggers == QueryTriggers::Collide);
    bullet_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    Collider* collider = ColliderOf(*SimOf(callback.m_collisionObject), callback.child);
    if (!collider) return std::nullopt;
    return RaycastHit{.collider = collider,
                      .object = &collider->GetObject(),
                      .point = FromBt(callback.m_hitPointWorld),
                      .normal = glm::normalize(FromBt(callback.m_hitNormalWorld)),
                      .distance = callback.m_closestHitFraction * distance};
}

void PhysicsWorld::DrawDebug() {
    DebugDraw& draw = DebugDrawOf(world_);
    if (!draw.Enabled()) return;
    const Vec4 solid{0.2f, 1.0f, 0.3f, 1.0f}, trigger{1.0f, 0.25f, 0.2f, 1.0f};
    // Reads the live transforms and fields rather than Bullet's copies, so edits show before the
    // next step takes them up.
    for (const Collider* c : colliders_) {
        const Transform& t = c->GetObject().GetTransform();
        const Quat rotation = t.Rotation();
        const Vec3 center = t.Position() + rotation * c->center;
        const Vec4& color = c->isTrigger ? trigger : solid;
        const ColliderShape shape = c->Shape();
        switch (shape.kind) {
            case ColliderShape::Kind::Box:
                // The matrix is built from position and rotation alone, because colliders ignore
                // the object's scale.
                draw.WireBox(glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(rotation), c->center,
                             shape.size * 0.5f, color);
                break;
            case ColliderShape::Kind::Sphere: draw.WireSphere(center, shape.size.x, color); break;
            case ColliderShape::Kind::Capsule: {
                // Two end spheres joined by four lines along the capsule's axis.
                const float radius = shape.size.x;
                // Distance from the centre to each end sphere: radius 0.5 and height 2 give 0.5,
                // so the spheres reach 1 unit up and down.
                const float half = std::max(0.0f, shape.size.y * 0.5f - radius);
                const Vec3 axis = rotation * (kUp * half);
                draw.WireSphere(center + axis, radius, color);
                draw.WireSphere(center - axis, radius, color);
                for (const Vec3& side : {kRight, -kRight, kForward, -kForward}) {
                    const Vec3 offset = rotation * (side * radius);
                    draw.Line(center - axis + offset, center + axis + offset, color);
                }
                break;
            }
        }
    }
}

}  // namespace vek::engine
