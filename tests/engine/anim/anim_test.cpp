/*
 * Checks two animation helpers: one picks a clip from eight by the angle of a direction, the other
 * eases a pair of named parameters toward a target. The second keeps its value in the shared
 * parameter table, so the tests also write to that table directly and expect the next update to
 * start from there.
 */
#include "engine/anim/anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vek::engine {
namespace {

TEST(DirectionalAnimationSet8, NearestOfEightDirections) {
    const DirectionalAnimationSet8 set{"U", "UR", "R", "DR", "D", "DL", "L", "UL"};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each clip covers 45 degrees, so U gives way to UR at 22.5. With y at 1, x is the tangent of
    // the angle from up, which puts these two just either side of that border.
    const float below = std::tan(glm::radians(22.4f)), above = std::tan(glm::radians(22.6f));
    struct Case {
        Vec2 direction;
        const char* clip;
    } cases[] = {
        {{0, 1}, "U"},     {{1, 1}, "UR"},     {{1, 0}, "R"},         {{1, -1}, "DR"},
        {{0, -1}, "D"},    {{-1, -1}, "DL"},   {{-1, 0}, "L"},        {{-1, 1}, "UL"},
        {{0.3f, 5}, "U"},  {{-0.3f, 5}, "U"},  {{0.02f, -0.9f}, "D"},  // length does not matter
        {{below, 1}, "U"}, {{above, 1}, "UR"}, {{-below, 1}, "U"},    {{-above, 1}, "UL"},
        {{0, 0}, "U"},     {{nan, 1}, "U"},    {{1, INFINITY}, "U"},
    };
    // A zero, NaN or infinite direction has no usable angle and falls back to U.
    for (const Case& c : cases) EXPECT_EQ(set.GetClip(c.direction), c.clip) << c.direction.x << ", " << c.direction.y;
}

TEST(SmoothedVector2Parameter, BindsByNameAndEmptyNameBindsNothing) {
    AnimParameters parameters;
    AnimParameterId existing = parameters.GetOrAdd("MoveX");
    parameters.Set(existing, 0.5f);

    SmoothedVector2Parameter smoothed(parameters, "MoveX", "", 0.2f);
    EXPECT_EQ(smoothed.ParameterX(), existing);
    EXPECT_FALSE(smoothed.ParameterY());
    EXPECT_EQ(parameters.Count(), 1);  // no parameter made for the empty name
    // The bound axis starts from the table's 0.5, and the unbound one reads as 0.
    EXPECT_EQ(smoothed.CurrentValue(), Vec2(0.5f, 0.0f));

    SmoothedVector2Parameter added(parameters, "", "MoveY", 0.2f);
    EXPECT_TRUE(parameters.Find("MoveY"));
    EXPECT_EQ(parameters.Count(), 2);
}

TEST(SmoothedVector2Parameter, EasesFromTheTableValueWithoutOvershoot) {
    AnimParameters parameters;
    SmoothedVector2Parameter smoothed(parameters, "X", "Y", 0.2f);
    smoothed.SetTargetValue({1.0f, -1.0f});

    float previous = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames per second
        smoothed.Update(1.0f / 60.0f);
        float x = smoothed.CurrentValue().x;
        EXPECT_GT(x, previous);
        EXPECT_LE(x, 1.0f);
        EXPECT_FLOAT_EQ(smoothed.CurrentValue().y, -x);
        previous = x;
    }
    // One second is five times the smoothing time of 0.2 s, enough to come within 0.01 of the
    // target.
    EXPECT_NEAR(smoothed.CurrentValue().x, 1.0f, 0.01f);

    // A value written by someone else is eased on from where it is, with no jump.
    parameters.Set(*parameters.Find("X"), 3.0f);
    smoothed.Update(1.0f / 60.0f);
    EXPECT_LT(smoothed.CurrentValue().x, 3.0f);
    EXPECT_GT(smoothed.CurrentValue().x, 2.5f);

    // No time passing changes nothing.
    Vec2 before = smoothed.CurrentValue();
    smoothed.Update(0.0f);
    EXPECT_EQ(smoothed.CurrentValue(), before);
}

}  // namespace
}  // namespace vek::engine
