/*
 * Pins the engine's rotation conventions, angle helpers and smoothing step to fixed numbers. Euler
 * angles in degrees go through a quaternion and are checked as rotated axes or as angles read
 * back. Smoothing is run beside a longhand copy, each side carrying its own value and velocity
 * from step to step, so a difference in either shows at the step where it starts.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vek::engine {
namespace {

TEST(Conventions, YawPitchRollDirections) {
    // The last case fixes the order of rotation. Pitch 30 first tips forward to (0, -0.5, 0.87),
    // then yaw 90 swings that to (0.87, -0.5, 0). Yaw first would leave forward on +x, where pitch
    // about x no longer moves it.
    struct Case {
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // positive yaw turns +z toward +x
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // positive roll turns +x toward +y
        {{30, 90, 0}, {std::cos(glm::radians(30.0f)), -0.5f, 0}, {0.5f, std::cos(glm::radians(30.0f)), 0}},
    };
    for (const Case& c : cases) {
        Quat q = EulerToQuat(c.euler);
        Vec3 f = q * kForward, u = q * kUp;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f[i], c.forward[i], 1e-5f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
            EXPECT_NEAR(u[i], c.up[i], 1e-5f);
        }
    }
}

TEST(Conventions, EulerRoundTripsIntoZeroTo360) {
    Vec3 cases[] = {{10, 20, 30}, {350, 270, 5}, {0, 180, 0}, {80, 359, 100}, {0, -90, 0}};
    for (Vec3 e : cases) {
        Vec3 back = QuatToEuler(EulerToQuat(e));
        Quat a = EulerToQuat(e), b = EulerToQuat(back);
        // The angles may come back as a different triple for the same rotation, so quaternions are
        // compared. q and -q rotate alike, hence the absolute value of the dot product.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    EXPECT_NEAR(QuatToEuler(EulerToQuat({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST(Conventions, LookRotationAndSignedAngle) {
    EXPECT_FALSE(LookRotation({0, 0, 0}).has_value());
    Quat q = *LookRotation({-1, 0, 0});
    EXPECT_NEAR(QuatToEuler(q).y, 270.0f, 1e-3f);
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kForward, -kRight, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(Angle(kForward, -kRight * 3.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0 here instead of becoming NaN.
    EXPECT_EQ(Angle(kForward, Vec3(0.0f)), 0.0f);
    EXPECT_NEAR(WrapAngle180(270.0f), -90.0f, 1e-5f);
    // The wrapped range excludes -180 and includes 180.
    EXPECT_NEAR(WrapAngle180(-180.0f), 180.0f, 1e-5f);
}

// The critically damped step written out longhand, to pin the engine's version to it.
float ReferenceStep(float c, float t, float& v, float T, float dt) {
    float w = 2.0f / T, x = w * dt;
    // With T = 0.1 and dt = 0.02, w is 20, x is 0.4 and e is about 0.670. From rest at 0 toward 1,
    // k is -0.4, so the first step gives v of about 5.36 and a result of about 0.062.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float d = c - t, k = (v + w * d) * dt;
    v = (v - w * k) * e;
    float r = t + (d + k) * e;
    // A step that would pass the target lands on it and drops the velocity. Starting at the target
    // with no velocity also takes this branch.
    if ((t - c > 0.0f) == (r > t)) {
        r = t;
        v = 0.0f;
    }
    return r;
}

TEST(SmoothDampTest, MatchesTheSpringStepAndSettles) {
    float c1 = 0, v1 = 0, c2 = 0, v2 = 0;
    for (int i = 0; i < 200; ++i) {
        // Each target is held for 100 steps, 2 seconds or twenty smoothing times, so both the rise
        // and the fall have time to settle.
        float target = i < 100 ? 1.0f : 0.0f;
        c1 = SmoothDamp(c1, target, v1, 0.1f, 0.02f);
        c2 = ReferenceStep(c2, target, v2, 0.1f, 0.02f);
        ASSERT_FLOAT_EQ(c1, c2) << "step " << i;
        ASSERT_FLOAT_EQ(v1, v2);
        if (i == 99) {
            EXPECT_NEAR(c1, 1.0f, 1e-3f);
        }
    }
    EXPECT_NEAR(c1, 0.0f, 1e-3f);
    float v = 0;
    EXPECT_EQ(SmoothDamp(0.5f, 0.5f, v, 0.1f, 0.02f), 0.5f);
    EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace vek::engine
