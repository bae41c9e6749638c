/*
 * Checks how bodies move in a physics world that advances in fixed steps: falling, tipping,
 * velocity, transform writes, kinematic carrying and repeatability. The tests build a scene
 * through PhysicsFixture, advance it with Steps and read the result back from transforms and
 * bodies. At time scale 1 a step is worth 0.02 s, so an expected distance is velocity times steps
 * times 0.02. RunScene makes its own fixture on every call, which lets the last test compare two
 * independent runs.
 */
#include "physics_fixture.h"

#include <cstring>

namespace vek::engine::test {
namespace {

TEST(Rigidbody, ACharacterCapsuleFallsOntoAFloorAndRestsUprightOnlyWhenItsRotationIsFrozen) {
    // The fixture is rebuilt in each pass, so the frozen and the free capsule start from the same
    // state.
    for (bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        PhysicsFixture f;
        f.Floor();
        Object& actor = f.Make("Actor", {0.0f, 2.0f, 0.0f});
        Rigidbody& body = f.Character(actor);
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = frozen;
        actor.GetComponent<CapsuleCollider>()->friction = 0.5f;  // friction turns a free capsule over
        body.SetVelocity({1.5f, 0.0f, 0.0f});

        f.Steps(150);
        const Transform& t = actor.GetTransform();
        if (frozen) {
            // The actor's position is the foot of the capsule, not its centre, so standing on the
            // floor reads as y = 0.
            EXPECT_NEAR(t.Position().y, 0.0f, 0.03f);  // standing on the floor, not sunk into it
            ExpectNear(t.Up(), kUp, 1e-4f);
            EXPECT_NEAR(body.Velocity().y, 0.0f, 0.05f);
        } else {
            // The dot product of two unit vectors is the cosine of the angle between them: below
            // 0.5 means tilted by more than 60 degrees.
            EXPECT_LT(glm::dot(t.Up(), kUp), 0.5f) << "a free capsule tips over";
        }
    }
}

TEST(Rigidbody, VelocityMovesADynamicBodyAndATransformWriteTeleportsItKeepingTheVelocity) {
    PhysicsFixture f;
    f.Floor();
    Object& actor = f.Make("Actor", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = f.Character(actor);
    f.Steps(10);  // settled

    body.SetVelocity({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(body.Velocity(), Vec3(2.0f, 0.0f, 0.0f));
    f.Steps(25);  // 0.5 s without friction
    EXPECT_NEAR(actor.GetTransform().Position().x, 1.0f, 0.02f);
    ExpectNear(body.Velocity(), {2.0f, 0.0f, 0.0f}, 0.05f);

    // The velocity is not set again after the teleport. The 0.2 units gained along x in the next 5
    // steps (2.0 * 5 * 0.02) can only come from the velocity kept across the write.
    actor.GetTransform().SetPosition({-5.0f, 0.0f, 3.0f});
    f.Steps(5);
    ExpectNear(actor.GetTransform().Position(), {-5.0f + 2.0f * 0.1f, 0.0f, 3.0f}, 0.03f);
}

TEST(Rigidbody, WithoutASolidColliderABodyOnlyMovesByItsVelocityWhileEnabled) {
    PhysicsFixture f;
    Object& bullet = f.Make("Bullet", {1.0f, 0.0f, 0.0f});
    Rigidbody& body = bullet.AddComponent<Rigidbody>();
    f.Sphere(bullet, 0.1f, true);  // a trigger adds no shape
    body.SetVelocity({0.0f, 0.0f, 2.0f});

    f.Steps(5);
    EXPECT_NEAR(bullet.GetTransform().Position().z, 0.2f, 1e-5f);
    EXPECT_EQ(bullet.GetTransform().Position().y, 0.0f) << "gravity acts only on bodies with a shape";
    EXPECT_EQ(body.Velocity(), Vec3(0.0f, 0.0f, 2.0f));

    f.world.GetTime().SetTimeScale(0.0f);  // no fixed steps, no motion
    f.Steps(1);
    f.world.GetTime().SetTimeScale(1.0f);
    body.SetEnabled(false);
    f.Steps(1);
    // Covers both steps above: the one at time scale 0 and the one with the body disabled. The
    // time scale is back at 1 before the second, so only the disabled state can hold the bullet
    // there.
    EXPECT_NEAR(bullet.GetTransform().Position().z, 0.2f, 1e-5f);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f, 0.0f, 2.0f)) << "kept while disabled";

    body.SetEnabled(true);
    f.Steps(1);
    // One more step of 2.0 * 0.02 on top of 0.2; the time spent disabled is not caught up.
    EXPECT_NEAR(bullet.GetTransform().Position().z, 0.24f, 1e-5f);
}

TEST(Rigidbody, AKinematicPlatformFollowsTransformWritesAndCarriesADynamicBody) {
    PhysicsFixture f;
    // The box is 0.5 high, so a centre at -0.25 puts its top at y = 0, right under the actor's
    // feet.
    Object& platform = f.Make("Platform", {0.0f, -0.25f, 0.0f});
    f.Box(platform, {4.0f, 0.5f, 4.0f});
    platform.AddComponent<Rigidbody>().isKinematic = true;
    Object& actor = f.Make("Actor", {0.0f, 0.0f, 0.0f});
    f.Character(actor);
    f.Steps(10);

    for (int i = 0; i < 50; ++i) {
        Transform& t = platform.GetTransform();
        t.SetPosition(t.Position() + Vec3(0.0f, 0.02f, 0.0f));  // 1 unit per second, upward
        f.Steps(1);
    }
    // 50 writes of 0.02 raise the centre from -0.25 to 0.75, and with it the top from 0 to 1,
    // where the actor and the ray must find it.
    EXPECT_NEAR(platform.GetTransform().Position().y, 0.75f, 1e-5f) << "kinematic: no gravity";
    EXPECT_NEAR(actor.GetTransform().Position().y, 1.0f, 0.05f);
    auto hit = f.physics.Raycast({1.5f, 5.0f, 1.5f}, -kUp, 10.0f);  // past the actor, onto the platform
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &platform);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);

    platform.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 1.0f});  // and by its velocity
    f.Steps(10);
    EXPECT_NEAR(platform.GetTransform().Position().z, 0.2f, 1e-5f);
}

// A scene with tumbling bodies, contacts between them and triggers, run for two seconds.
std::vector<Vec3> RunScene() {
    PhysicsFixture f;
    f.Floor();
    Object& zone = f.Make("Zone", {0.0f, 0.5f, 0.0f});
    f.Box(zone, {3.0f, 1.0f, 3.0f}, true);
    f.Listen(zone);
    std::vector<Object*> bodies;
    for (int i = 0; i < 12; ++i) {
        Object& o = f.Make("Body" + std::to_string(i), {0.3f * (i % 4), 1.0f + 0.7f * i, 0.2f * (i % 3)});
        o.GetTransform().SetEulerAngles({17.0f * i, 5.0f * i, 0.0f});
        if (i % 2)
            f.Box(o, {0.5f, 0.4f, 0.6f});
        else
            f.Sphere(o, 0.3f);
        o.AddComponent<Rigidbody>().SetVelocity({0.5f - 0.1f * i, 0.0f, 0.1f * i});
        bodies.push_back(&o);
    }
    f.Steps(100);
    std::vector<Vec3> out;
    for (Object* o : bodies) {
        out.push_back(o->GetTransform().Position());
        out.push_back(o->GetTransform().EulerAngles());
    }
    // The number of logged trigger events goes last, after two entries per body, so the comparison
    // covers events as well as poses.
    out.push_back({static_cast<float>(f.log.size()), 0.0f, 0.0f});
    return out;
}

TEST(Rigidbody, TheSameRunTwiceGivesBitwiseTheSamePoses) {
    const std::vector<Vec3> first = RunScene();
    const std::vector<Vec3> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 would count as
    // different. The size check above keeps memcmp within both vectors.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
    EXPECT_GT(first.back().x, 0.0f) << "the bodies went through the trigger";
}

}  // namespace
}  // namespace vek::engine::test
