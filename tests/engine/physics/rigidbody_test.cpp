#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

TEST(Rigidbody, MovesByVelocityTimesTheFixedStepOnlyWhileEnabled) {
    World world;  // fixed step 0.02 s
    Object& actor = world.CreateObject("Actor");
    actor.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    Rigidbody& body = actor.AddComponent<Rigidbody>();
    body.SetVelocity({0.0f, 0.0f, 2.0f});

    for (int i = 0; i < 5; ++i) world.Step(0.02);  // five fixed steps
    EXPECT_NEAR(actor.GetTransform().Position().z, 0.2f, 1e-5f);
    EXPECT_EQ(actor.GetTransform().Position().x, 1.0f);

    world.GetTime().SetTimeScale(0.0f);  // no fixed steps, no motion
    world.Step(0.02);
    EXPECT_NEAR(actor.GetTransform().Position().z, 0.2f, 1e-5f);
    world.GetTime().SetTimeScale(1.0f);

    body.SetEnabled(false);
    world.Step(0.02);
    EXPECT_NEAR(actor.GetTransform().Position().z, 0.2f, 1e-5f);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f, 0.0f, 2.0f));  // kept while disabled

    body.SetEnabled(true);
    world.Step(0.02);
    EXPECT_NEAR(actor.GetTransform().Position().z, 0.24f, 1e-5f);
}

}  // namespace
}  // namespace vek::engine
