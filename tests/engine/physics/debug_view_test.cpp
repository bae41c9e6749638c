// The debug view shows every collider of the simulation: solid ones green, triggers red; closed
// (inactive) hit volumes are not shown.
#include "physics_fixture.h"

#include "engine/core/debug_lines.h"

#include <gtest/gtest.h>

#include <utility>

namespace vek::engine {
namespace {

struct ColorCount {
    int solid = 0, trigger = 0;
};

/// Counts the shapes physics submits, by colour; physics sees only the core interface.
class RecordingDraw final : public DebugDraw {
public:
    bool enabled = false;
    ColorCount shapes;

    bool Enabled() const override { return enabled; }
    void Line(const Vec3&, const Vec3&, const Vec4& color) override { Count(color); }
    void WireBox(const Mat4&, const Vec3&, const Vec3&, const Vec4& color) override { Count(color); }
    void WireSphere(const Vec3&, float, const Vec4& color) override { Count(color); }

private:
    void Count(const Vec4& color) { (color.g > 0.5f ? shapes.solid : shapes.trigger)++; }
};

TEST(PhysicsDebugView, SubmitsSolidCollidersAndOpenTriggersOnlyWhileOn) {
    test::PhysicsFixture f;
    f.Floor();
    Object& actor = f.Make("Actor", {0.0f, 0.0f, 0.0f});
    f.Character(actor);
    Object& hit = f.Make("Hit", {1.0f, 1.0f, 0.0f});
    f.Sphere(hit, 0.5f, true);
    RecordingDraw draw;
    SetDebugDraw(f.world, &draw);

    f.Steps(1);
    EXPECT_EQ(draw.shapes.solid + draw.shapes.trigger, 0);  // the view is off: nothing is built

    draw.enabled = true;
    f.Steps(1);
    const ColorCount open = std::exchange(draw.shapes, {});
    EXPECT_GT(open.solid, 0);
    EXPECT_GT(open.trigger, 0);

    hit.SetActive(false);  // a closed hit volume
    f.Steps(1);
    EXPECT_EQ(draw.shapes.trigger, 0);
    EXPECT_EQ(draw.shapes.solid, open.solid);
    SetDebugDraw(f.world, nullptr);
}

}  // namespace
}  // namespace vek::engine
