/*
 * Drives an on-screen stick through pointer calls and checks the axes, the knob position and the
 * grab state that result. A press starts a grab, drags count only during one, and release or
 * disabling returns the stick to rest.
 */
#include "engine/ui/fixed_joystick.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

class FixedJoystickTest : public ::testing::Test {
protected:
    FixedJoystickTest() : stick(world.CreateObject("摇杆").AddComponent<FixedJoystick>()) {
        stick.center = {200.0f, 100.0f};
        stick.radius = 50.0f;
    }
    // Has to precede `stick`, whose initialiser creates the component inside this world.
    World world;
    FixedJoystick& stick;
};

TEST_F(FixedJoystickTest, AxesFollowThePointerAndClampToTheRim) {
    // Axes are the offset from the centre divided by the radius of 50: (200, 60) gives -40 / 50 =
    // -0.8. Longer offsets are cut to length 1, so (100, 100) becomes about (0.707, 0.707).
    struct Case {
        Vec2 pointer;
        Vec2 axes;
    } cases[] = {
        {{225, 100}, {0.5f, 0.0f}},   // inside
        {{200, 60}, {0.0f, -0.8f}},   // y up: below the centre is negative
        {{170, 140}, {-0.6f, 0.8f}},  // on the rim
        {{200, 400}, {0.0f, 1.0f}},   // far beyond: on the rim, same direction
        {{300, 200}, {0.70710677f, 0.70710677f}},
        {{200, 100}, {0.0f, 0.0f}},
    };
    // Drags are ignored without a grab, so one press serves the whole table.
    stick.OnPointerDown({200, 100});
    for (const Case& c : cases) {
        stick.OnDrag(c.pointer);
        EXPECT_NEAR(stick.Horizontal(), c.axes.x, 1e-6f) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_NEAR(stick.Vertical(), c.axes.y, 1e-6f) << c.pointer.x << ", " << c.pointer.y;
        Vec2 knob = stick.KnobPosition();
        EXPECT_NEAR(knob.x, 200.0f + c.axes.x * 50.0f, 1e-3f);
        EXPECT_NEAR(knob.y, 100.0f + c.axes.y * 50.0f, 1e-3f);
    }
}

TEST_F(FixedJoystickTest, ReleaseOrDisableCentresAndDragNeedsAGrab) {
    stick.OnDrag({250, 100});  // no grab yet
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));

    // The press alone moves the stick, with no drag needed.
    stick.OnPointerDown({250, 100});
    EXPECT_EQ(stick.Direction(), Vec2(1.0f, 0.0f));
    stick.OnPointerUp();
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));
    EXPECT_EQ(stick.KnobPosition(), stick.center);
    stick.OnDrag({250, 100});  // released: ignored
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));

    stick.OnPointerDown({200, 150});
    stick.SetEnabled(false);  // the pointer is lost with the control
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));
    EXPECT_FALSE(stick.Grabbed());
}

TEST_F(FixedJoystickTest, HoldAtGrabsTheKnobAtTheAxesAndLetsGoAtRest) {
    stick.HoldAt({0.6f, -0.8f});
    EXPECT_TRUE(stick.Grabbed());
    EXPECT_NEAR(stick.Horizontal(), 0.6f, 1e-6f);
    EXPECT_NEAR(stick.Vertical(), -0.8f, 1e-6f);
    stick.HoldAt({2.0f, 0.0f});  // beyond the rim: on it
    EXPECT_EQ(stick.Direction(), Vec2(1.0f, 0.0f));
    // Zero axes count as letting go, so the grab ends too.
    stick.HoldAt({0.0f, 0.0f});
    EXPECT_FALSE(stick.Grabbed());
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));
}

TEST_F(FixedJoystickTest, NonPositiveRadiusReadsCentred) {
    // Dividing by this radius would give no finite axis, so the stick has to read as centred.
    stick.radius = 0.0f;
    stick.OnPointerDown({300, 100});
    EXPECT_EQ(stick.Direction(), Vec2(0.0f));
}

}  // namespace
}  // namespace vek::engine
