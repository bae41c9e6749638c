// The debug view shows every collider of the simulation: solid ones green, triggers red; closed
// (inactive) hit volumes are not shown.
#include "physics_fixture.h"

#include "engine/render/debug_draw.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

struct ColorCount {
    int solid = 0, trigger = 0;
};

ColorCount Count(const DebugLines& lines) {
    ColorCount n;
    for (const DebugVertex& v : lines.Vertices()) (v.color.g > 0.5f ? n.solid : n.trigger)++;
    return n;
}

TEST(PhysicsDebugView, SubmitsSolidCollidersAndOpenTriggersOnlyWhileOn) {
    test::PhysicsFixture f;
    f.Floor();
    Object& actor = f.Make("Actor", {0.0f, 0.0f, 0.0f});
    f.Character(actor);
    Object& hit = f.Make("Hit", {1.0f, 1.0f, 0.0f});
    f.Sphere(hit, 0.5f, true);
    auto& lines = static_cast<DebugLines&>(DebugDrawOf(f.world));

    f.Steps(1);
    EXPECT_TRUE(lines.Vertices().empty());  // the view is off: nothing is built

    lines.SetEnabled(true);
    f.Steps(1);
    ColorCount open = Count(lines);
    EXPECT_GT(open.solid, 0);
    EXPECT_GT(open.trigger, 0);

    lines.Clear();
    hit.SetActive(false);  // a closed hit volume
    f.Steps(1);
    ColorCount closed = Count(lines);
    EXPECT_EQ(closed.trigger, 0);
    EXPECT_EQ(closed.solid, open.solid);
}

}  // namespace
}  // namespace vek::engine
