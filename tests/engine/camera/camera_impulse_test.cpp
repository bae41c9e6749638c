/*
 * Fires camera impulses and reads the shake from the brain's position. The fixed view stands at
 * the origin, so that position is the sum of the running impulses alone. Fire sets up the shared
 * source and triggers it, then SampleHeights steps the world in frames of 0.01 s and records y for
 * comparison with the expected profile. Further tests cover adding impulses along the view's axes
 * and the limit on how many run at once.
 */
#include "camera_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vek::engine::test {
namespace {

class ImpulseTest : public CameraTest {
protected:
    FixedCamera& view = AddFixed("View", 10);
    CameraImpulseSource& source = world.CreateObject("Shaker").AddComponent<CameraImpulseSource>();

    ImpulseTest() { Step(1); }  // the brain shows the view at the origin

    bool Fire(ImpulseShape shape, float duration, Vec3 velocity, Curve curve = {}) {
        // Overwrites the settings of the one shared source. Impulses already running keep theirs,
        // which the tests that fire several in a row depend on.
        source.impulseDefinition = {shape, std::move(curve), duration};
        source.defaultVelocity = velocity;
        return source.GenerateImpulse();
    }
    /// The view's height after each of `frames` frames of 0.01 s.
    std::vector<float> SampleHeights(int frames) {
        std::vector<float> heights;
        for (int i = 0; i < frames; ++i) {
            Step(1, 0.01);
            heights.push_back(ViewPosition().y);
        }
        return heights;
    }
    static int SignChanges(const std::vector<float>& v) {
        int changes = 0;
        // Zero counts as not negative, and a sample that is exactly zero adds no change, so the
        // flat tail after an impulse is not counted as a crossing.
        for (size_t i = 1; i < v.size(); ++i) changes += (v[i - 1] < 0.0f) != (v[i] < 0.0f) && v[i] != 0.0f;
        return changes;
    }
    // The range is half open, and sample i was taken at (i + 1) * 0.01 s, so 20 to 80 covers 0.21
    // s to 0.80 s.
    static float MaxAbs(const std::vector<float>& v, size_t from, size_t to) {
        float m = 0.0f;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::fabs(v[i]));
        return m;
    }
};

TEST_F(ImpulseTest, ShapesMoveTheViewAlongTheirProfilesAndEndAfterTheirDuration) {
    {
        SCOPED_TRACE("bump: out and back once");
        Fire(ImpulseShape::Bump, 0.5f, {0, 1, 0});
        // 55 frames reach 0.55 s, past the duration of 0.5 s, so the last sample must be exactly
        // zero. That also lets the next block start from a still view.
        const std::vector<float> y = SampleHeights(55);
        EXPECT_GE(*std::min_element(y.begin(), y.begin() + 49), 0.0f);
        const auto peak = std::max_element(y.begin(), y.end());
        EXPECT_NEAR(*peak, 1.0f, 0.01f);
        // The 1 is added because the first sample is taken after one frame, not at time zero.
        EXPECT_NEAR((peak - y.begin() + 1) * 0.01, 0.146, 0.02) << "quick out, slower back";
        EXPECT_LT(y[47], 0.05f);
        EXPECT_EQ(y.back(), 0.0f);
    }
    {
        SCOPED_TRACE("rumble: a steady vibration");
        Fire(ImpulseShape::Rumble, 1.0f, {0, 1, 0});
        const std::vector<float> y = SampleHeights(105);
        // 12 Hz crosses zero about 24 times in a second; the lower bound leaves room for the faded
        // ends.
        EXPECT_GE(SignChanges(y), 20);  // 12 Hz for a second
        EXPECT_GT(MaxAbs(y, 20, 80), 0.9f);
        EXPECT_LT(MaxAbs(y, 0, 3), 0.3f) << "fades in";
        EXPECT_EQ(y.back(), 0.0f);
    }
    {
        SCOPED_TRACE("explosion: a jolt that rings down");
        Fire(ImpulseShape::Explosion, 1.0f, {0, 1, 0});
        const std::vector<float> y = SampleHeights(105);
        EXPECT_NEAR(MaxAbs(y, 0, 17), 1.0f, 0.03f);
        // The view must also swing well to the opposite side, which tells this shape from the
        // bump.
        EXPECT_LT(*std::min_element(y.begin(), y.end()), -0.5f);
        EXPECT_LT(MaxAbs(y, 50, 105), 0.3f);
        EXPECT_EQ(y.back(), 0.0f);
    }
    {
        SCOPED_TRACE("custom: its curve over the normalised time, times the velocity");
        // The middle key lies at half the duration, 0.25 s, which is sample 24: the curve gives 2
        // there and the velocity of 0.5 makes it a height of 1.
        const Curve curve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f, 0.0f}});
        Fire(ImpulseShape::Custom, 0.5f, {0, 0.5f, 0}, curve);
        const std::vector<float> y = SampleHeights(55);
        for (int i = 0; i < 49; ++i) EXPECT_NEAR(y[i], 0.5f * curve.Evaluate((i + 1) * 0.01f / 0.5f), 1e-3f) << i;
        EXPECT_EQ(y.back(), 0.0f);
    }
}

TEST_F(ImpulseTest, ImpulsesAddUpAlongTheViewAxesAndEachEndsOnItsOwn) {
    view.GetTransform().SetEulerAngles({0, 90, 0});  // right is -z
    Fire(ImpulseShape::Custom, 0.25f, {1, 0, 0}, Curve::Constant(1.0f));
    Fire(ImpulseShape::Custom, 0.5f, {0, 2, 0}, Curve::Constant(1.0f));
    // Steps are 0.125 s. The first impulse shows at 0.125 and is gone at 0.25, the second shows up
    // to 0.375 and is gone at 0.5: an impulse no longer counts on the frame where its age reaches
    // its duration.
    const std::vector<Vec3> expected = {{0, 2, -1}, {0, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        Step(1);
        EXPECT_TRUE(Near(ViewPosition(), expected[i])) << "frame " << i + 1;
    }
}

TEST_F(ImpulseTest, AFullPoolDropsItsOldestImpulseAndEmptyImpulsesTakeNoSlot) {
    // Fired first and far stronger than the rest, so it would stand out in the sum if it were not
    // the one dropped.
    Fire(ImpulseShape::Custom, 1.0f, {100, 0, 0}, Curve::Constant(1.0f));
    for (int i = 0; i < CameraSystem::kMaxActiveImpulses; ++i)
        Fire(ImpulseShape::Custom, 1.0f, {1, 0, 0}, Curve::Constant(1.0f));
    // Accepted, yet it must neither move the view nor push out a running impulse; a velocity of
    // 1000 would show at once. Values that are not finite are refused instead.
    EXPECT_TRUE(Fire(ImpulseShape::Bump, 0.0f, {1000, 0, 0})) << "a shake of duration 0 is still an impulse";
    EXPECT_TRUE(Fire(ImpulseShape::Bump, -1.0f, {1000, 0, 0}));
    EXPECT_TRUE(Fire(ImpulseShape::Bump, 1.0f, {0, 0, 0})) << "so is one of zero velocity";
    EXPECT_FALSE(Fire(ImpulseShape::Bump, 1.0f, {std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_FALSE(Fire(ImpulseShape::Bump, std::numeric_limits<float>::infinity(), {1, 0, 0}));
    Step(1);
    // One unit from each impulse in the full pool.
    EXPECT_TRUE(Near(ViewPosition(), {float(CameraSystem::kMaxActiveImpulses), 0, 0}));
}

}  // namespace
}  // namespace vek::engine::test
