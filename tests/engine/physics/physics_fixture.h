// Test support: a world stepped one fixed step per frame, builders for colliders and bodies, and
// a component that logs the trigger events its object hears.
#pragma once

#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vek::engine::test {

using Log = std::vector<std::string>;

/// Appends "<object> enter <other object>" / "... exit ..." for every trigger event heard.
class TriggerLog : public Component {
public:
    explicit TriggerLog(Log& log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override { Add(" enter ", other); }
    void OnTriggerExit(Collider& other) override { Add(" exit ", other); }

private:
    void Add(const char* what, const Collider& other) {
        log_.push_back(GetObject().Name() + what + other.GetObject().Name());
    }
    Log& log_;
};

struct PhysicsFixture {
    static constexpr double kStep = 0.02;  // one fixed step per frame

    World world;
    PhysicsWorld& physics = Physics(world);
    Log log;

    Object& Make(const std::string& name, const Vec3& position, int layer = 0) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        return o;
    }
    // Colliders are set up before they are added, as content loading does: a field changed on an
    // enabled collider applies only from the next fixed step.
    BoxCollider& Box(Object& o, const Vec3& size, bool trigger = false) {
        auto c = std::make_unique<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return static_cast<BoxCollider&>(o.AddComponent(std::move(c)));
    }
    SphereCollider& Sphere(Object& o, float radius, bool trigger = false) {
        auto c = std::make_unique<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return static_cast<SphereCollider&>(o.AddComponent(std::move(c)));
    }
    /// A 1.8-unit character capsule standing on its origin, on a body with frozen rotation.
    Rigidbody& Character(Object& o) {
        auto capsule = std::make_unique<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0.0f, 0.9f, 0.0f};
        capsule->friction = 0.0f;
        o.AddComponent(std::move(capsule));
        auto& body = o.AddComponent<Rigidbody>();
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
        return body;
    }
    /// A static 20 x 1 x 20 floor whose top is at y = 0.
    Object& Floor() {
        Object& floor = Make("Floor", {0.0f, -0.5f, 0.0f});
        Box(floor, {20.0f, 1.0f, 20.0f});
        return floor;
    }
    TriggerLog& Listen(Object& o) { return o.AddComponent<TriggerLog>(log); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Step(kStep);
    }
    /// The log since the last call.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace vek::engine::test
