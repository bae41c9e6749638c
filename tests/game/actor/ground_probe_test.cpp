/*
 * Checks how StateManager decides that an actor stands on ground. The fixture puts an actor at the
 * origin above a box floor of chosen height, layer and tag; stepping the world once runs the
 * probe, and IsGround holds its answer. The layer named Ground has to be set in the world's
 * physics before the probe can succeed.
 */
#include "game/actor/state_manager.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vek::game {
namespace {

constexpr int kGround = 8;

struct ProbeFixture {
    engine::World world;
    // The world owns both objects, so it is declared before the references into it.
    StateManager& sm = world.CreateObject("Player").AddComponent<StateManager>();
    engine::Object& floor = world.CreateObject("Floor");

    /// A floor slab whose top is at `top`, on `layer`, tagged `tag`.
    ProbeFixture(float top, int layer, const std::string& tag) {
        // The box is 1 high and centred on its object, so the centre goes half a unit below the
        // wanted top: a top of -0.19 puts it at -0.69.
        floor.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
        floor.SetLayer(layer);
        floor.SetTag(tag);
        auto box = std::make_unique<engine::BoxCollider>();
        box->size = {10.0f, 1.0f, 10.0f};
        floor.AddComponent(std::move(box));
    }
    void NameGroundLayer() {
        engine::LayerTable layers;
        layers.SetName(kGround, "Ground");
        engine::Physics(world).SetLayers(layers);
    }
};

TEST(GroundProbe, GroundedOnlyOnAGroundTaggedColliderOfTheGroundLayerWithinGroundDis) {
    struct Case {
        const char* name;
        float top;  // of the floor; the actor stands at y = 0 and probes from y = 1 down to y = -0.2
        int layer;
        const char* tag;
        bool grounded;
    } cases[] = {
        {"standing on the ground", 0.0f, kGround, "Ground", true},
        {"the ground just within reach", -0.19f, kGround, "Ground", true},
        {"the ground beyond GroundDis", -0.21f, kGround, "Ground", false},
        {"the ground layer with another tag", 0.0f, kGround, "Wall", false},
        {"the Ground tag on another layer", 0.0f, 0, "Ground", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeFixture f(c.top, c.layer, c.tag);
        f.NameGroundLayer();
        // Starts from the opposite answer, so a probe that never writes the flag fails the row.
        f.sm.IsGround = !c.grounded;
        f.world.Step(1.0 / 60.0);
        EXPECT_EQ(f.sm.IsGround, c.grounded);
    }
}

TEST(GroundProbe, FollowsTheLayerTableAndTheGroundGoingAway) {
    ProbeFixture f(0.0f, kGround, "Ground");
    f.world.Step(1.0 / 60.0);
    EXPECT_FALSE(f.sm.IsGround) << "no layer is named Ground yet";
    f.NameGroundLayer();
    f.world.Step(1.0 / 60.0);
    EXPECT_TRUE(f.sm.IsGround);

    f.sm.GroundDis = 0.9f;  // the probe now ends 0.1 above the floor
    f.world.Step(1.0 / 60.0);
    EXPECT_FALSE(f.sm.IsGround);
    // Restores the reach, so only the inactive floor can explain the next result.
    f.sm.GroundDis = 1.2f;
    f.floor.SetActive(false);
    f.world.Step(1.0 / 60.0);
    EXPECT_FALSE(f.sm.IsGround);
}

}  // namespace
}  // namespace vek::game
