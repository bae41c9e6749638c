/*
 * Runs the arena props in a small world and checks what they do to transforms, animators, stored
 * preferences and active flags. Props that react to a visitor share a scene with a trigger and a
 * tagged intruder, which must be seen outside before it is moved in. The others are stepped for a
 * known number of frames and compared with worked values. Frame count and step length matter,
 * because some props move per frame and one per fixed step.
 */
#include "game/props/arena_props.h"

#include "engine/core/prefs.h"
#include "engine/physics/physics.h"
#include "game/props/prop_world.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <set>
#include <string>

namespace vek::game {
namespace {

using test::PropWorld;

// q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
// is the cosine of half the angle between them, so 0.99999 accepts a difference of about half a
// degree.
bool SameRotation(const engine::Quat& a, const engine::Quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

// A trigger prop at the origin and an intruder with a box that walks into it.
struct TriggerScene : PropWorld {
    engine::Object& Intruder(const std::string& tag) {
        engine::Object& o = world.CreateObject("Intruder");
        o.SetTag(tag);
        o.GetTransform().SetPosition({10, 0, 0});
        o.AddComponent<engine::BoxCollider>();
        return o;
    }
    engine::SphereCollider& Trigger(engine::Object& o) {
        auto sphere = std::make_unique<engine::SphereCollider>();
        // Set before the collider joins the object, so it is never attached as a solid one.
        sphere->isTrigger = true;
        return static_cast<engine::SphereCollider&>(o.AddComponent(std::move(sphere)));
    }
    /// Lets physics see the intruder outside, then moves it onto the origin.
    void WalkIn(engine::Object& intruder) {
        Frames(3);
        intruder.GetTransform().SetPosition({0, 0, 0});
        // Three frames of 1/60 s make 0.05 s, room for two fixed steps of 0.02 s; a single frame
        // could end before the first.
        Frames(3);
    }
};

// Covers both sides of the stored flag: a find must write cd1 once, play 进化 and switch the
// collider off, while an egg with cd1 already 1 hides itself in the first frame and ignores even
// the enemy.
TEST(EasterEgg1, OnlyTheEnemyFindsItAndAFoundEggIsGoneFromTheFirstFrame) {
    struct Case {
        int cd1;
        const char* tag;
        bool found;
    };
    for (const Case& c :
         {Case{0, "Enemy", true}, Case{0, "Player", false}, Case{0, "Untagged", false}, Case{1, "Enemy", false}}) {
        SCOPED_TRACE(std::string(c.tag) + " cd1=" + std::to_string(c.cd1));
        TriggerScene s;
        engine::Prefs& prefs = s.world.System<engine::Prefs>();
        // Left unwritten for 0, so those cases also cover a key that does not exist yet.
        if (c.cd1) prefs.SetInt("cd1", c.cd1);
        // Counted after the seeding above, so a line written by that does not pass for the egg's
        // own.
        const int stores = s.Count("\"store\"");
        engine::Object& egg = s.world.CreateObject("Egg");
        engine::Collider& col = s.Trigger(egg);
        engine::Animator& an = s.Animate(egg, {{"Idle", 1.0f, true}, {"进化", 1.0f, false}});
        彩蛋1& prop = egg.AddComponent<彩蛋1>();
        prop.an = &an;
        prop.col = &col;
        engine::Object& intruder = s.Intruder(c.tag);

        s.Frames(1);
        EXPECT_EQ(egg.ActiveSelf(), c.cd1 != 1);
        s.WalkIn(intruder);
        EXPECT_EQ(an.CurrentState(), c.found ? "进化" : "Idle");
        EXPECT_EQ(col.Enabled(), !c.found);
        EXPECT_EQ(prefs.GetInt("cd1"), c.found || c.cd1 ? 1 : 0);
        EXPECT_EQ(s.Count("\"store\"") - stores, c.found ? 1 : 0);
    }
}

// The object does have a trigger, but `col` is not set, and that alone must prevent the find.
// HasKey is stricter than reading 0, since it shows that nothing was written.
TEST(EasterEgg1, WithoutItsTriggerReferenceItIsNotFound) {
    TriggerScene s;
    engine::Object& egg = s.world.CreateObject("Egg");
    s.Trigger(egg);
    egg.AddComponent<彩蛋1>().an = &s.Animate(egg, {{"Idle", 1.0f, true}, {"进化", 1.0f, false}});
    s.WalkIn(s.Intruder("Enemy"));
    EXPECT_FALSE(s.world.System<engine::Prefs>().HasKey("cd1"));
}

TEST(DiLie, APlayerEnteringMovesTheMarkerToTheCrackAndOthersDoNot) {
    for (const char* tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        TriggerScene s;
        engine::Object& crack = s.world.CreateObject("Crack");
        crack.GetTransform().SetPosition({0, 0, 0});
        s.Trigger(crack);
        engine::Object& marker = s.world.CreateObject("Marker");
        marker.GetTransform().SetPosition({5, 1, 5});
        crack.AddComponent<DiLie>().PT = &marker;
        s.WalkIn(s.Intruder(tag));
        // The marker takes the crack's whole position, height included: y goes from 1 to 0.
        EXPECT_EQ(marker.GetTransform().Position(),
                  std::string(tag) == "Player" ? engine::Vec3(0) : engine::Vec3(5, 1, 5));
    }
}

TEST(LongJuanFeng, StandsOnItsSideTurnedWithThePlayer) {
    PropWorld s;
    engine::Object& player = s.world.CreateObject("Player");
    player.GetTransform().SetEulerAngles({0, 30, 0});
    engine::Object& tornado = s.world.CreateObject("Tornado");
    LongJuanFeng& prop = tornado.AddComponent<LongJuanFeng>();
    prop.PlayerT = &player;
    s.Frames(1);
    EXPECT_TRUE(SameRotation(tornado.GetTransform().Rotation(), engine::EulerToQuat({-90, 0, 30})));
    player.GetTransform().SetEulerAngles({0, -75, 0});
    s.Frames(1);
    // Compared with the angle read back, not with -75, because the same yaw may be reported as
    // 285.
    EXPECT_EQ(prop.temp, engine::Vec3(-90, 0, player.GetTransform().EulerAngles().y));
    EXPECT_TRUE(SameRotation(tornado.GetTransform().Rotation(), engine::EulerToQuat({-90, 0, -75})));
}

TEST(StoneCheck, EachEnablingShowsExactlyOneStoneChosenAnew) {
    PropWorld s;
    engine::Object& holder = s.world.CreateObject("Stones");
    // Inactive while the list is filled, so the first enabling in the loop already has all three
    // stones to choose from.
    holder.SetActive(false);
    StoneCheck& prop = holder.AddComponent<StoneCheck>();
    std::vector<engine::Object*> stones;
    for (const char* name : {"A", "B", "C"}) {
        stones.push_back(&s.world.CreateObject(name));
        prop.list.emplace_back(stones.back());
    }
    std::set<int> seen;
    // If the draws are even and independent, the chance that 40 of them miss one of the three
    // stones is about 3 × (2/3)^40, under one in a million.
    for (int i = 0; i < 40; ++i) {
        holder.SetActive(true);
        int shown = 0;
        for (engine::Object* stone : stones) shown += stone->ActiveSelf();
        ASSERT_EQ(shown, 1);
        ASSERT_TRUE(stones[prop.index]->ActiveSelf());
        seen.insert(prop.index);
        holder.SetActive(false);
    }
    EXPECT_EQ(seen.size(), 3u) << "every stone gets its turn";
    // A fresh generator with the world's seed gives the same first value only if the world's own
    // has not been drawn from.
    EXPECT_EQ(s.world.GetRandom().Value(), engine::Random(s.world.Seed()).Value())
        << "the stones leave the fight's random draws alone";

    prop.list.clear();
    // A marker value: any pick would overwrite it. The loop left the holder inactive, so the next
    // call is a real enabling.
    prop.index = -1;
    holder.SetActive(true);  // an empty list picks nothing
    EXPECT_EQ(prop.index, -1);
}

// The speed is in degrees per frame and is not scaled by time: 60 × 0.5 = 30 and 30 × 0.5 = 15,
// though both runs last one second.
TEST(BuildingRot, TurnsPerRenderedFrameSoSixtyFramesASecondTurnTwiceAsFast) {
    float yaw[2];
    for (int i : {0, 1}) {
        PropWorld s;
        engine::Object& building = s.world.CreateObject("Building");
        BuildingRot& prop = building.AddComponent<BuildingRot>();
        prop.旋转速度 = {0, 0.5f, 0};
        s.Frames(i == 0 ? 60 : 30, i == 0 ? 1.0 / 60.0 : 1.0 / 30.0);  // one second each
        yaw[i] = building.GetTransform().EulerAngles().y;
    }
    EXPECT_NEAR(yaw[0], 30.0f, 1e-3f);
    EXPECT_NEAR(yaw[1], 15.0f, 1e-3f);
}

TEST(BuildingRot, TurnsAboutItsOwnAxesAndReturnsToItsInitialRotationWhenDisabled) {
    PropWorld s;
    engine::Object& building = s.world.CreateObject("Building");
    building.GetTransform().SetEulerAngles({0, 90, 0});
    BuildingRot& prop = building.AddComponent<BuildingRot>();
    prop.旋转速度 = {1, 0, 0};
    prop.初始旋转值 = {0, 45, 0};
    s.Frames(10);
    EXPECT_TRUE(SameRotation(building.GetTransform().Rotation(), engine::EulerToQuat({10, 90, 0})))
        << "a pitch about its own right axis, which the yaw turned";
    // Takes effect inside the call, with no frame stepped. The rotation restored is the configured
    // 初始旋转值, yaw 45, not the yaw of 90 the object started with.
    prop.SetEnabled(false);
    EXPECT_TRUE(SameRotation(building.GetTransform().Rotation(), engine::EulerToQuat({0, 45, 0})));
}

TEST(GroundMove, TrailsTheEnemyATenthOfTheWayEachFrameOnTheGround) {
    PropWorld s;
    engine::Object& ground = s.world.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, 5, 0});
    engine::Object& enemy = s.world.CreateObject("Enemy");
    enemy.GetTransform().SetPosition({10, 3, -20});
    GroundMove& prop = s.world.CreateObject("Mover").AddComponent<GroundMove>();
    prop.地面 = &ground;
    prop.敌人 = &enemy;
    s.Frames(1);
    // A tenth of the way from (0, 0) to (10, -20) in x and z is (1, -2). The height is set to 0 at
    // once, neither eased nor taken from the enemy's 3. The next frame covers a tenth of what is
    // left: 1 + 0.9 = 1.9 and -2 - 1.8 = -3.8.
    EXPECT_EQ(ground.GetTransform().Position(), engine::Vec3(1, 0, -2));
    s.Frames(1);
    const engine::Vec3 p = ground.GetTransform().Position();
    EXPECT_NEAR(p.x, 1.9f, 1e-5f);
    EXPECT_NEAR(p.z, -3.8f, 1e-5f);
}

TEST(SmokeRotate, TurnsAFiftiethOfADegreeAboutItsUpAxisEachFrame) {
    PropWorld s;
    engine::Object& smoke = s.world.CreateObject("Smoke");
    smoke.AddComponent<SmokeRotate>();
    s.Frames(100);
    EXPECT_NEAR(smoke.GetTransform().EulerAngles().y, 2.0f, 1e-3f);
}

// The fraction is limited to 0..1: 0.25 covers 1 of the 4 units, 3 counts as 1 and lands on the
// target without overshooting, and -1 counts as 0 and stays put.
TEST(MP, EasesTowardItsTargetByTheClampedFractionEachFixedStep) {
    struct Case {
        float speed;
        float x;  // after one fixed step, from 0 toward 4
    };
    for (const Case& c : {Case{0.25f, 1.0f}, Case{3.0f, 4.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        PropWorld s;
        engine::Object& target = s.world.CreateObject("Target");
        target.GetTransform().SetPosition({4, 4, -4});
        engine::Object& follower = s.world.CreateObject("Follower");
        MP& prop = follower.AddComponent<MP>();
        prop.缓动速度 = c.speed;
        prop.目标 = &target;
        s.world.Step(0.025);  // one fixed step of 0.02 s
        EXPECT_EQ(follower.GetTransform().Position(), engine::Vec3(c.x, c.x, -c.x));
    }
}

}  // namespace
}  // namespace vek::game
