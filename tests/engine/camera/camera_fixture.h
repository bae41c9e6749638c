// Test support: a world with a brain on "Main Camera" and helpers to place cameras.
#pragma once

#include "engine/camera/camera.h"

#include <gtest/gtest.h>

namespace vek::engine::test {

// Members are initialised in declaration order and before those of a derived fixture, so a derived
// test class can create its objects in `world` from its own member initialisers.
class CameraTest : public ::testing::Test {
protected:
    // Must stay declared before `brainObject` and `brain`, whose initialisers use it and which
    // hold references to what it creates.
    World world;
    Object& brainObject = world.CreateObject("Main Camera");
    CameraBrain& brain = brainObject.AddComponent<CameraBrain>();

    /// A fixed camera at `position` looking along `yaw` degrees.
    FixedCamera& AddFixed(const std::string& name, int priority, Vec3 position = Vec3(0.0f), float yaw = 0.0f,
                          float fieldOfView = 60.0f) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        auto& camera = o.AddComponent<FixedCamera>();
        camera.SetPriority(priority);
        camera.fieldOfView = fieldOfView;
        return camera;
    }

    // The default frame of 0.125 s has an exact binary value, so frame times add up without
    // rounding: two frames are exactly 0.25 s.
    void Step(int frames, double dt = 0.125) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    Vec3 ViewPosition() const { return brainObject.GetTransform().Position(); }
    float ViewYaw() const { return WrapAngle180(brainObject.GetTransform().EulerAngles().y); }
};

// Compares by the length of the difference, not axis by axis, and prints both vectors on failure.
inline testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace vek::engine::test
