// The bullet markers: where a bullet is placed and how it faces, the actor it becomes, how it
// flies, hits and retires, how its shooter commands it by name, and the spawns that cannot happen.
#include "bullets_world.h"

#include "engine/camera/camera_impulse.h"
#include "engine/core/object.h"
#include "game/camera/camera_manager.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

using test::BulletEvent;
using test::BulletsWorld;

/// Units between two world points, to compare placements.
float Apart(const engine::Vec3& a, const engine::Vec3& b) { return glm::distance(a, b); }
// Placements go through rotations in floating point, so they are compared by distance within this
// tolerance and not for equality.
constexpr float kNear = 1e-4f;

TEST(BulletMarker, EachBulletTypePlacesAndAimsTheBulletUnderThePool) {
    struct Case {
        const char* what;
        BulletType type;
        engine::Vec3 offset, rotation;
        engine::Vec3 position, forward;  // world, right after the spawn
    } cases[] = {
        // The shooter B stands at the origin turned to face world right (+x); P at (0, 0, 6).
        {"Default: in front of and above the shooter", BulletType::Default, {0, 1, 2}, {0, 0, 0}, {2, 1, 0}, {1, 0, 0}},
        {"Default: turned by the rotation shift", BulletType::Default, {0, 0, 0}, {0, 90, 0}, {0, 0, 0}, {0, 0, -1}},
        {"AttactTarget: in the target's frame, facing the anchor's way",
         BulletType::AttactTarget,
         {0, 2, 1},
         {0, 0, 0},
         {0, 2, 7},
         {1, 0, 0}},
        {"world: at the pool's origin, world forward", BulletType::world, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {"world: turned right", BulletType::world, {0, 0, 0}, {0, 90, 0}, {0, 0, 0}, {1, 0, 0}},
        {"Thunder: on the target, facing the shooter",
         BulletType::Thunder,
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 6},
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own world, so no pooled bullet or earlier placement carries over
        // into the next one.
        BulletsWorld e;
        // Facing +x turns the shooter's local axes: its forward is world +x and its right is world
        // -z. The offset (0, 1, 2) therefore lands at (2, 1, 0), and a further yaw of 90 degrees
        // turns the aim from +x to -z.
        e.b.object->GetTransform().SetForward({1, 0, 0});
        StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb1", "Hover", c.type, c.offset, c.rotation));
        ASSERT_NE(bullet, nullptr);
        engine::Transform& t = bullet->GetTransform();
        // The parent is the pool whatever the bullet type. The shooter or the target only serves
        // to work out the world pose at the spawn.
        EXPECT_EQ(t.Parent(), &e.pools.GetTransform());
        EXPECT_LT(Apart(t.Position(), c.position), kNear);
        EXPECT_LT(Apart(t.Forward(), c.forward), kNear);
    }
}

TEST(BulletMarker, TheBulletBecomesAnActorOfTheShootersSideAndFollowsNothing) {
    BulletsWorld e;
    e.b.object->GetTransform().SetForward({1, 0, 0});
    StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb1", "Hover", BulletType::Default, {0, 1, 2}));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Type, CharacterType::Bullet);
    EXPECT_EQ(bullet->Camp, CampType::Enemy);
    EXPECT_EQ(bullet->OtherName, "Orb1");
    EXPECT_EQ(bullet->parent.Get(), e.b.sm);
    EXPECT_EQ(bullet->Target.Get(), e.p.object);
    EXPECT_EQ(bullet->currentState, "Hover");
    ASSERT_EQ(e.bullets.size(), 1u);
    EXPECT_EQ(e.bullets[0], BulletEvent("Orb1", BulletsWorld::IdOf(*bullet), "spawn"));

    // The shooter is moved and turned after the spawn. A bullet attached to it would be carried
    // along, while this one must stay at (2, 1, 0).
    e.b.object->GetTransform().SetPosition({5, 0, 5});
    e.b.object->GetTransform().SetForward({0, 0, 1});
    e.Frames(3);
    EXPECT_LT(Apart(bullet->GetTransform().Position(), engine::Vec3{2, 1, 0}), kNear);
    EXPECT_EQ(bullet->currentState, "Hover") << "a bullet plays only the skill it is given";
}

TEST(BulletMarker, ABulletFliesAtItsTargetHitsItAndRetiresOnTheBlow) {
    BulletsWorld e;
    engine::Object& cameras = e.world.CreateObject("CameraManager");
    // The shake expected below needs a camera manager with a default impulse source, which this
    // test adds to the world itself.
    cameras.AddComponent<CameraManager>().Default = &cameras.AddComponent<engine::CameraImpulseSource>();
    std::vector<std::string> tail;  // the blow's shake and effect
    e.world.Events().AddListener([&tail](const std::string& line) {
        if (line.find("\"ev\":\"shake\"") != std::string::npos || line.find("\"name\":\"Spark\"") != std::string::npos)
            tail.push_back(line.substr(line.find("\"ev\"")));
    });
    StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb1", "Fly", BulletType::Default, {0, 1, 1}));
    ASSERT_NE(bullet, nullptr);
    const int id = BulletsWorld::IdOf(*bullet);
    // P is five units ahead of the spawn point and the bullet flies 10 units per second, so about
    // 30 frames are enough and 60 is a generous limit. Stopping at the first hit lets the checks
    // below see the state right after the blow.
    for (int i = 0; i < 60 && e.w.hits.empty(); ++i) e.Frames(1);
    ASSERT_EQ(e.w.hits.size(), 1u);
    EXPECT_NE(e.w.hits[0].find("\"attacker\":\"Orb\",\"target\":\"P\",\"outcome\":\"hurt\""), std::string::npos)
        << e.w.hits[0];
    EXPECT_EQ(e.p.sm->currentState, "Hurt_Back");
    EXPECT_FALSE(bullet->GetObject().ActiveSelf()) << "the blow's DestoryMarker returned it to its pool";
    // Retiring through the marker also takes the bullet off its shooter's list, unlike a return to
    // the pool by any other way.
    EXPECT_TRUE(e.b.sm->SonList.empty());
    EXPECT_EQ(e.bullets.back(), BulletEvent("Orb1", id, "retire"));
    EXPECT_EQ(tail, (std::vector<std::string>{"\"ev\":\"shake\",\"velocity\":[0,0.2,0],\"time\":0.3}",
                                              "\"ev\":\"effect\",\"name\":\"Spark\",\"id\":2,\"action\":\"spawn\"}"}))
        << "the blow keeps the window's shake and effect although the bullet is gone";
    // The one effect still in play is the Spark, attached to the actor that was hit and not to the
    // bullet, so it does not vanish with the bullet.
    ASSERT_EQ(e.pools.allVFX.size(), 1u);
    EXPECT_EQ(e.pools.allVFX[0]->GetTransform().Parent(), &e.p.object->GetTransform());

    // The pool hands the same instance out again, placed and commanded afresh.
    StateManager* again = e.Fire(BulletsWorld::Shot("Orb2", "Hover"));
    // The same pointer comes back, so whatever a spawn sets, such as the name, must be written
    // anew each time or the bullet would still answer to "Orb1".
    EXPECT_EQ(again, bullet);
    EXPECT_EQ(again->OtherName, "Orb2");
    EXPECT_TRUE(again->GetObject().ActiveSelf());
}

TEST(BulletMarker, ABulletThatMissesRetiresAtTheEndOfItsSkill) {
    BulletsWorld e;
    // Fired away from P, it passes nobody.
    StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb1", "Fly", BulletType::world, {0, 1, -20}, {0, 180, 0}));
    ASSERT_NE(bullet, nullptr);
    // Both targets are cleared, so neither the shooter nor the bullet refers to P while the bullet
    // flies away.
    e.b.sm->Target = {};
    bullet->Target = {};
    // At 60 frames per second, 55 frames are about 0.92 s, just before the skill retires the
    // bullet at 0.95 s. Six more make about 1.02 s.
    e.Frames(55);
    EXPECT_TRUE(bullet->GetObject().ActiveSelf());
    e.Frames(6);  // past 0.95 s
    EXPECT_FALSE(bullet->GetObject().ActiveSelf());
    EXPECT_TRUE(e.w.hits.empty());
    EXPECT_TRUE(e.b.sm->SonList.empty());
    // It starts at z = -20 and, turned by 180 degrees, flies towards -z: -20 - 10 * 0.95 = -29.5.
    // The tolerance of 0.35 allows for about two frames of flight.
    EXPECT_NEAR(bullet->GetTransform().Position().z, -29.5f, 0.35f) << "it flew 10 units per second until it retired";
}

TEST(ControlMarker, CommandsEveryLiveBulletOfThatNameAndNoOther) {
    BulletsWorld e;
    StateManager* first = e.Fire(BulletsWorld::Shot("Orb", "Hover"));
    StateManager* second = e.Fire(BulletsWorld::Shot("Orb", "Hover"));
    StateManager* other = e.Fire(BulletsWorld::Shot("Star", "Hover"));
    // Two bullets share a name and one differs, so the test can tell a command to all of that name
    // from one to the first match or to the whole list.
    ASSERT_TRUE(first && second && other);
    ControlMarker control;
    control.子弹名称 = "Orb";
    control.技能名称 = "Idle";
    control.Excute(e.b.object->GetTransform(), e.b.sm);
    EXPECT_EQ(first->currentState, "Idle");
    EXPECT_EQ(second->currentState, "Idle");
    EXPECT_EQ(other->currentState, "Hover");

    DestoryMarker retire;
    // The marker is run directly on the first bullet, with the bullet as its own actor. It finds
    // the shooter through the bullet's parent and takes the bullet off that list, leaving two of
    // three.
    retire.Excute(first->GetTransform(), first);
    EXPECT_EQ(e.b.sm->SonList.size(), 2u);
    // A skill other than "Idle" is sent this time, so a retired bullet that was still reached
    // would show it.
    control.技能名称 = "Fly";
    control.Excute(e.b.object->GetTransform(), e.b.sm);
    EXPECT_EQ(first->currentState, "Idle") << "a retired bullet is no longer reached";
    EXPECT_EQ(second->currentState, "Fly");

    control.子弹名称 = "Nobody";
    control.Excute(e.b.object->GetTransform(), e.b.sm);  // no such bullet: nothing happens
    EXPECT_EQ(second->currentState, "Fly");
}

TEST(ControlMarker, ABulletBackInItsPoolOtherwiseStaysListedButIsNotCommanded) {
    for (bool clearAll : {false, true}) {
        SCOPED_TRACE(clearAll ? "cleared with every pooled object" : "its lifetime over");
        BulletsWorld e;
        StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb", "Hover"));
        ASSERT_NE(bullet, nullptr);
        if (clearAll)
            e.pools.清理全部();
        else
            e.Frames(static_cast<int>(5.2 * 60));  // past its DestoryTime
        EXPECT_FALSE(bullet->GetObject().ActiveSelf());
        EXPECT_EQ(e.bullets.back(), BulletEvent("Orb", BulletsWorld::IdOf(*bullet), "retire"));
        // The entry stays on the list because only the marker removes it. Code that walks SonList
        // must therefore expect bullets that are back in the pool.
        EXPECT_EQ(e.b.sm->SonList.size(), 1u);
        ControlMarker control;
        control.子弹名称 = "Orb";
        control.技能名称 = "Fly";
        // The name still matches a listed bullet, so it has to be passed over because it is
        // inactive.
        control.Excute(e.b.object->GetTransform(), e.b.sm);
        EXPECT_NE(bullet->currentState, "Fly");
    }
}

TEST(BulletMarker, SpawnsThatCannotHappenEndWithoutHarm) {
    struct Case {
        const char* what;
        engine::AssetPath bulletTemplate;
        const char* skill;
        bool shooter, target, pool;
        bool spawned;  // a `bullet` spawn event
    } cases[] = {
        {"no shooter", test::kOrb, "Hover", false, true, true, false},
        {"no effect pool", test::kOrb, "Hover", true, true, false, false},
        {"a template that cannot be read", engine::AssetPath("templates/bullets/Gone.yaml"), "Hover", true, true, true,
         false},
        {"a pooled effect that is no actor", test::kSparkEffect, "Hover", true, true, true, false},
        {"a skill the bullet does not have", test::kOrb, "Dance", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BulletsWorld e;
        if (!c.pool) e.world.Destroy(e.pools.GetObject());
        // A frame passes so that the destruction of the pool takes effect before the marker looks
        // for it.
        e.Frames(1);
        BulletMarker marker = BulletsWorld::Shot("Orb", c.skill);
        marker.子弹预制体 = c.bulletTemplate;
        // The marker is run directly because most of these cases yield no bullet. Without a
        // shooter only the anchor transform is passed.
        marker.Excute(e.b.object->GetTransform(), c.shooter ? e.b.sm : nullptr);
        // The missing skill is the one case that gets as far as the spawn event: the bullet leaves
        // the pool, but it is not listed because it cannot play what it was told to.
        EXPECT_EQ(e.bullets.size(), c.spawned ? 1u : 0u);
        EXPECT_TRUE(e.b.sm->SonList.empty()) << "only a bullet that plays its skill is listed";
        // Two more frames run so that anything left half done by the failed spawn would show up in
        // the update.
        e.Frames(2);
    }
}

TEST(BulletMarker, WithoutATargetTargetedBulletsArePlacedInWorldSpace) {
    for (BulletType type : {BulletType::AttactTarget, BulletType::Thunder}) {
        SCOPED_TRACE(static_cast<int>(type));
        BulletsWorld e;
        e.b.sm->Target = {};
        StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb", "Hover", type, {1, 2, 3}));
        ASSERT_NE(bullet, nullptr);
        // The offset is taken as a world position. Measured from P at (0, 0, 6), the AttactTarget
        // case would have landed at (1, 2, 9).
        EXPECT_LT(Apart(bullet->GetTransform().Position(), engine::Vec3{1, 2, 3}), kNear);
        EXPECT_EQ(bullet->GetTransform().Parent(), &e.pools.GetTransform());
    }
}

TEST(DestoryMarker, WithoutAShooterTheBulletStillGoesBackToItsPool) {
    BulletsWorld e;
    StateManager* bullet = e.Fire(BulletsWorld::Shot("Orb", "Hover"));
    ASSERT_NE(bullet, nullptr);
    // After the next frame the shooter is gone, so the bullet's parent leads nowhere and the
    // marker has no list to update. The return to the pool must not depend on one.
    e.world.Destroy(*e.b.object);
    e.Frames(1);
    DestoryMarker retire;
    retire.Excute(bullet->GetTransform(), bullet);
    EXPECT_FALSE(bullet->GetObject().ActiveSelf());
    // Retiring plays "Idle", so a bullet does not go into the pool with its last skill still
    // current.
    EXPECT_EQ(bullet->currentState, "Idle");
}

TEST(DestoryMarker, ABulletWithoutAnIdleSkillStaysInPlayAndListed) {
    BulletsWorld e;
    // This actor is given no skills, so the "Idle" that retiring plays does not exist for it.
    test::Actor bare = e.w.f.AddActor("Bare", CharacterType::Bullet);
    bare.object->AddComponent<ResetEffectByTime>();
    e.w.f.Activate();
    e.Frames(1);
    // No marker spawned this bullet, so the two links a spawn would make are set by hand: the
    // bullet's parent and the shooter's list entry.
    bare.sm->parent = e.b.sm;
    e.b.sm->AddSonList(*bare.sm);
    DestoryMarker retire;
    retire.Excute(bare.object->GetTransform(), bare.sm);
    // Retiring does not go halfway: when "Idle" cannot be played, the bullet is neither taken off
    // the list nor switched off.
    EXPECT_EQ(e.b.sm->SonList.size(), 1u);
    EXPECT_TRUE(bare.object->ActiveSelf());
}

}  // namespace
}  // namespace vek::game
