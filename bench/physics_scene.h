// A benchmark scene for physics and hit resolution: two actors standing on a floor, each a
// dynamic character capsule with a body trigger on a child object, and streams of bullet-sized
// trigger spheres flying through both body triggers and wrapping around, so that overlaps begin
// and end every step. More bullets make longer streams, not denser ones.
//
// Layers: "Ground" 8 (floor), "Actor" 9 (solid capsules), "Body" 10 (body triggers), "Bullet" 11.
// Bullets meet only bodies; the floor meets only actors. Callers add their own components to the
// returned objects (hit receivers on `bodies`, weapons on `bullets`) before stepping.
#pragma once

#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vek::bench {

struct PhysicsScene {
    std::vector<engine::Object*> actors;   // roots: Rigidbody and solid CapsuleCollider
    std::vector<engine::Object*> bodies;   // the actors' children carrying the body trigger
    std::vector<engine::Object*> bullets;  // Rigidbody (velocity only) and trigger SphereCollider
};

/// Brings its object back by `span` units along x once it is past `end`.
class LaneWrap : public engine::Component {
public:
    LaneWrap(float end, float span) : end_(end), span_(span) {}

protected:
    void FixedUpdate() override {
        engine::Transform& t = GetTransform();
        engine::Vec3 p = t.Position();
        if (p.x <= end_) return;
        p.x -= span_;
        t.SetPosition(p);
    }

private:
    float end_, span_;
};

inline PhysicsScene BuildPhysicsScene(engine::World& world, int bulletCount) {
    using namespace engine;
    constexpr int kGround = 8, kActor = 9, kBody = 10, kBullet = 11;
    constexpr float kBulletSpeed = 20.0f;  // units per second: 0.4 per fixed step
    LayerTable layers;
    layers.SetName(kGround, "Ground");
    layers.SetName(kActor, "Actor");
    layers.SetName(kBody, "Body");
    layers.SetName(kBullet, "Bullet");
    for (int other : {0, kGround, kActor, kBullet}) layers.SetCollide(kBullet, other, false);
    for (int other : {0, kGround, kBody}) layers.SetCollide(kBody, other, false);
    Physics(world).SetLayers(layers);

    PhysicsScene scene;
    World::CreationBatch batch(world);  // every field set before anything enters the simulation
    Object& floor = world.CreateObject("Floor");
    floor.SetLayer(kGround);
    floor.SetTag("Ground");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};

    const float actorZ[] = {-1.5f, 1.5f};
    for (int i = 0; i < 2; ++i) {
        Object& actor = world.CreateObject("Actor" + std::to_string(i));
        actor.SetLayer(kActor);
        actor.GetTransform().SetPosition({0.0f, 0.0f, actorZ[i]});
        auto& capsule = actor.AddComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0.0f, 0.9f, 0.0f};
        capsule.friction = 0.0f;
        auto& body = actor.AddComponent<Rigidbody>();
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
        Object& trigger = world.CreateObject("Body", &actor.GetTransform());
        trigger.SetLayer(kBody);
        auto& volume = trigger.AddComponent<CapsuleCollider>();
        volume.isTrigger = true;
        volume.radius = 0.5f;
        volume.height = 2.0f;
        volume.center = {0.0f, 0.9f, 0.0f};
        scene.actors.push_back(&actor);
        scene.bodies.push_back(&trigger);
    }

    // Twelve lanes cross each body trigger (four heights, three depths); bullets fly along x,
    // 0.5 units apart, so that no two bullets overlap and each lane grows with the count.
    constexpr float kSpacing = 0.5f;  // units between bullets of a lane
    constexpr int kLanesPerActor = 12, kLanes = 2 * kLanesPerActor;
    const int perLane = (bulletCount + kLanes - 1) / kLanes;
    const float span = std::max(10.0f, kSpacing * static_cast<float>(perLane));
    for (int i = 0; i < bulletCount; ++i) {
        const int lane = i % kLanes, inLane = lane % kLanesPerActor;
        Object& bullet = world.CreateObject("Bullet" + std::to_string(i));
        bullet.SetLayer(kBullet);
        bullet.GetTransform().SetPosition({-0.5f * span + kSpacing * static_cast<float>(i / kLanes),
                                           0.2f + 0.4f * static_cast<float>(inLane % 4),
                                           actorZ[lane / kLanesPerActor] + 0.35f * static_cast<float>(inLane / 4 - 1)});
        auto& sphere = bullet.AddComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 0.1f;
        bullet.AddComponent<Rigidbody>().SetVelocity({kBulletSpeed, 0.0f, 0.0f});
        bullet.AddComponent<LaneWrap>(0.5f * span, span);
        scene.bullets.push_back(&bullet);
    }
    return scene;
}

}  // namespace vek::bench
