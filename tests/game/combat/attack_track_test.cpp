#include "game/combat/attack_track.h"

#include "combat_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::CombatWorld;
using test::Fighter;

// The player "P" (z = 0) attacks the boss "B" standing in its reach (z = 2). The boss's armour
// absorbs every blow, so no hit-stop or reaction gets in the way of counting contacts.
struct Exchange {
    CombatWorld w;
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 2.0f);
    std::vector<AttackClip*> windows;

    explicit Exchange(std::vector<std::pair<double, double>> spans = {{0.1, 0.3}, {0.5, 0.7}}) {
        windows = w.AddAttack(p, "A1", 1.0f, spans);
        b.sm->superArmorValue = SuperArmorValue::level_5;
        w.Activate();
        w.Frames(1);
    }
    /// Starts the attack; its behaviours copy the clips' settings now.
    void Swing() { p.am->Play("A1", false); }
    /// Steps to `seconds` of sequence time of the attack.
    void To(double seconds) {
        while (p.pd->GetTime() + 1e-9 < seconds) w.Frames(1);
    }
};

TEST(AttackTrack, AWindowCopiesItsSettingsIntoTheWeaponAndItsStopResetsThem) {
    Exchange e;
    AttackClip& c = *e.windows[0];
    c.damageAnim = HurtAnim::Hurt_Fly;
    c.damageLevel = DamageLevel::level_4;
    c.damage = 17;
    c.MyStopFrame = 3;
    c.EnemyStopFrame = 6;
    c.velocity = {1.0f, 2.0f, 3.0f};
    c.ShakeModel = engine::ImpulseShape::Rumble;
    c.ShakeCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    c.ShakeTime = 0.7f;
    c.VFX = engine::AssetPath("templates/Spark.yaml");
    c.UnBindTime = 2.5f;
    c.Offset = {0.0f, 1.5f, 0.0f};
    c.白名单 = {"Roll"};
    c.黑名单 = {"Cast", "Charge"};
    // Settings of an earlier window and a stale record, both replaced when the window opens.
    WeaponManager& wm = *e.p.wm;
    wm.WhiteList = {"stale"};
    wm.AddAttackTarget(*e.p.sm);

    e.Swing();
    e.To(0.15);
    EXPECT_EQ(wm.hurtAnim, HurtAnim::Hurt_Fly);
    EXPECT_EQ(wm.damageValue, DamageLevel::level_4);
    EXPECT_EQ(wm.damage, 17);
    EXPECT_EQ(wm.AttackerStopFrame, 3);
    EXPECT_EQ(wm.HurterStopFrame, 6);
    EXPECT_EQ(wm.velocity, engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(wm.ShakeModel, engine::ImpulseShape::Rumble);
    EXPECT_EQ(wm.ShakeCurve.Keys().size(), 2u);
    EXPECT_EQ(wm.ShakeTime, 0.7f);
    EXPECT_EQ(wm.VFX.Path(), "templates/Spark.yaml");
    EXPECT_EQ(wm.UnBindTime, 2.5f);
    EXPECT_EQ(wm.Offset, engine::Vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(wm.WhiteList, std::vector<std::string>{"Roll"});
    EXPECT_EQ(wm.BlackList, (std::vector<std::string>{"Cast", "Charge"}));
    EXPECT_TRUE(e.p.sword->ActiveSelf());
    EXPECT_FALSE(wm.HasAttackTarget(*e.p.sm)) << "opening a window forgets whom the weapon hit";
    EXPECT_TRUE(wm.HasAttackTarget(*e.b.sm)) << "the boss in reach was hit";

    e.To(0.35);
    EXPECT_EQ(wm.hurtAnim, HurtAnim::Heavily);
    EXPECT_EQ(wm.damageValue, DamageLevel::none);
    EXPECT_EQ(wm.AttackerStopFrame, 0);
    EXPECT_EQ(wm.HurterStopFrame, 0);
    EXPECT_EQ(wm.velocity, engine::Vec3(0.0f));
    EXPECT_EQ(wm.ShakeModel, engine::ImpulseShape::Bump);
    EXPECT_TRUE(wm.ShakeCurve.Empty());
    EXPECT_EQ(wm.ShakeTime, 0.0f);
    EXPECT_FALSE(wm.VFX);
    EXPECT_EQ(wm.UnBindTime, 100.0f);
    EXPECT_EQ(wm.Offset, engine::Vec3(0.0f));
    EXPECT_TRUE(wm.WhiteList.empty());
    EXPECT_TRUE(wm.BlackList.empty());
    EXPECT_FALSE(e.p.sword->ActiveSelf());
    EXPECT_EQ(wm.damage, 17) << "damage outlives its window";
    EXPECT_TRUE(wm.HasAttackTarget(*e.b.sm)) << "so does the record of whom it hit";
}

TEST(AttackTrack, AVolumeHitsOncePerWindowAndAgainInTheNextWindow) {
    Exchange e;
    e.Swing();
    e.To(0.2);
    EXPECT_EQ(e.w.hits.size(), 1u);
    // Leaving and entering again within the window, or a second volume of the same weapon
    // entering, finds the boss already hit.
    e.p.blade->center = {0.0f, 0.0f, -3.0f};
    e.w.Frames(2);
    e.p.blade->center = {0.0f, 0.0f, 0.0f};
    auto& second = e.p.sword->AddComponent<engine::SphereCollider>();
    second.isTrigger = true;
    e.To(0.29);
    EXPECT_EQ(e.w.hits.size(), 1u);
    e.To(0.6);
    EXPECT_EQ(e.w.hits.size(), 2u) << "the second window forgot the first one's target";
    EXPECT_EQ(e.w.hits[1], "\"attacker\":\"P\",\"target\":\"B\",\"outcome\":\"absorb\"}");
}

TEST(AttackTrack, ADeactivatedVolumeHitsNothing) {
    Exchange e({{0.1, 0.3}});
    e.Swing();
    while (!e.p.sword->ActiveSelf() && e.p.pd->GetTime() < 0.3) e.w.Frames(1);
    ASSERT_TRUE(e.p.sword->ActiveSelf());
    e.p.sword->SetActive(false);  // before the next physics step looks at it
    e.To(0.5);
    EXPECT_TRUE(e.w.hits.empty());
    EXPECT_FALSE(e.p.wm->HasAttackTarget(*e.b.sm));
}

TEST(AttackTrack, AWindowOpensOnlyOnTheFirstStartOfItsBehaviour) {
    Exchange e({{0.1, 0.5}});
    e.Swing();
    e.To(0.2);
    ASSERT_TRUE(e.p.sword->ActiveSelf());
    // A pause (as hit-stop does) stops the clip, which closes the window; resuming starts it
    // again, which does not reopen it.
    e.p.pd->Pause();
    EXPECT_FALSE(e.p.sword->ActiveSelf());
    e.p.pd->Resume();
    e.w.Frames(3);
    EXPECT_FALSE(e.p.sword->ActiveSelf());
    EXPECT_EQ(e.p.wm->damageValue, DamageLevel::none);
    // A fresh run of the skill builds fresh behaviours: its window opens.
    e.p.am->Play("A1", false);
    e.To(0.2);
    EXPECT_TRUE(e.p.sword->ActiveSelf());
}

TEST(AttackTrack, ReplacingTheSkillMidWindowClosesIt) {
    Exchange e({{0.1, 0.5}});
    e.windows[0]->damageLevel = DamageLevel::level_3;
    e.Swing();
    e.To(0.2);
    ASSERT_EQ(e.p.wm->damageValue, DamageLevel::level_3);
    e.p.am->Play("Idle", true);
    EXPECT_FALSE(e.p.sword->ActiveSelf());
    EXPECT_EQ(e.p.wm->damageValue, DamageLevel::none);
}

}  // namespace
}  // namespace vek::game
