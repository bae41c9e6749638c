#include "engine/math/curve.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

TEST(CurveTest, HermiteBetweenKeysClampedOutside) {
    Curve empty;
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);

    Curve line = Curve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    struct Case {
        float t, v;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}, {5.0f, 4.0f}};
    for (auto c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << c.t;

    // Flat tangents ease in and out: the midpoint is halfway, the quarter point below a line.
    Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);

    // Keys given out of order are sorted.
    Curve unordered({{2, 5, 0, 0}, {0, 1, 0, 0}, {1, 3, 0, 0}});
    EXPECT_NEAR(unordered.Evaluate(1.0f), 3.0f, 1e-6f);
    EXPECT_EQ(unordered.Duration(), 2.0f);
}

}  // namespace
}  // namespace vek::engine
