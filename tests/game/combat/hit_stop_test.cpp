// A landed blow freezes the attacker's skill for its hit-stop frames without ending its clips:
// the attack window keeps its settings and its list of targets, super armour and the skill's
// camera stay, and the screen shakes with the window's settings.
#include "combat_world.h"

#include "engine/camera/camera.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_track.h"
#include "game/combat/super_armor_track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::CombatWorld;
using test::Fighter;

// The boss "B" (z = -2) swings "A1" at the player "P" (z = 0): one window from 0.05 to 0.4 s
// that freezes B for 4 frames when it lands, armour level_3 over the whole skill, and the
// close-up "Close" from 0 to 0.5 s. "Q", of P's side, waits out of reach at z = 6.
struct Finisher {
    CombatWorld w;
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter q = w.AddFighter("Q", CharacterType::Play, CampType::Friendly, 6.0f);
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, -2.0f);
    AttackClip& attack = *w.AddAttack(b, "A1", 0.6f, {{0.05, 0.4}})[0];
    engine::World& world = w.f.world;
    engine::Object& cameras = world.CreateObject("Cameras");
    engine::CameraImpulseSource& shaker = world.CreateObject("Shake").AddComponent<engine::CameraImpulseSource>();
    std::vector<std::string> shakes, cameraNames;

    Finisher() {
        world.CreateObject("Main Camera").AddComponent<engine::CameraBrain>();
        for (const char* name : {"Idle", "Close"})
            world.CreateObject(name, &cameras.GetTransform()).AddComponent<engine::FixedCamera>();
        CameraManager& manager = world.CreateObject("CameraManager").AddComponent<CameraManager>();
        manager.m_t = &cameras;
        manager.GetAlllBttleCamera();
        manager.Default = &shaker;
        manager.CameraPrioritySet("Idle", kCameraPriorityRest);
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"shake\"") != std::string::npos)
                shakes.push_back(line.substr(line.find("\"velocity\"")));
            if (line.find("\"ev\":\"camera\"") != std::string::npos) {
                const size_t at = line.find("\"name\":\"") + 8;
                cameraNames.push_back(line.substr(at, line.find('"', at) - at));
            }
        });

        attack.damageAnim = HurtAnim::Hurt_Back;
        attack.damageLevel = DamageLevel::level_5;
        attack.MyStopFrame = 4;
        attack.EnemyStopFrame = 4;
        attack.velocity = {0.0f, 0.5f, 0.0f};
        attack.ShakeTime = 0.25f;
        engine::SequenceAsset& a1 = *b.am->MySkill["A1"]->myTimeLine.GetMutable();
        auto armour = std::make_unique<SuperArmorTrack>();
        armour->name = "SupperTrack";
        auto level3 = std::make_unique<SuperArmorClip>();
        level3->superArmorValue = SuperArmorValue::level_3;
        armour->clips.push_back({0.0, 0.6, "armour", std::move(level3)});
        a1.tracks.push_back(std::move(armour));
        auto camera = std::make_unique<CameraTrack>();
        camera->name = "CameraTrack";
        auto closeUp = std::make_unique<CameraClip>();
        closeUp->CameraName = "Close";
        camera->clips.push_back({0.0, 0.5, "close-up", std::move(closeUp)});
        a1.tracks.push_back(std::move(camera));

        w.game.playerState = p.sm;
        w.game.enemyState = b.sm;
        w.Activate();
        w.Frames(1);
        b.am->Play("A1", false);
    }
    /// Steps until the first hit lands (at most 20 frames).
    void UntilTheBlowLands() {
        for (int i = 0; i < 20 && w.hits.empty(); ++i) w.Frames(1);
        ASSERT_EQ(w.hits.size(), 1u);
        ASSERT_TRUE(b.sm->StopF) << "the attacker freezes";
    }
};

TEST(HitStop, TheHurtShakesTheScreenWithTheWindowsSettings) {
    Finisher f;
    f.UntilTheBlowLands();
    EXPECT_EQ(f.shakes, std::vector<std::string>{R"("velocity":[0,0.5,0],"time":0.25})"});
    EXPECT_EQ(f.shaker.defaultVelocity, engine::Vec3(0.0f, 0.5f, 0.0f));
}

TEST(HitStop, TheWindowStaysOpenThroughTheFreezeAndHurtsASecondTargetOnce) {
    Finisher f;
    f.UntilTheBlowLands();
    EXPECT_TRUE(f.b.sword->ActiveSelf()) << "the weapon stays open while frozen";
    f.w.Frames(1);
    f.q.object->GetTransform().SetPosition({0.0f, 0.0f, 0.6f});  // into reach, still frozen
    f.w.Frames(10);
    EXPECT_EQ(f.w.hits,
              (std::vector<std::string>{R"("attacker":"B","target":"P","outcome":"hurt","reaction":"Hurt_Back"})",
                                        R"("attacker":"B","target":"Q","outcome":"hurt","reaction":"Hurt_Back"})"}));
    EXPECT_TRUE(f.b.wm->HasAttackTarget(*f.p.sm));
    EXPECT_TRUE(f.b.wm->HasAttackTarget(*f.q.sm));
    EXPECT_EQ(f.shakes.size(), 2u);
}

TEST(HitStop, TheAttackersArmourAndCameraHoldThroughTheFreeze) {
    Finisher f;
    f.UntilTheBlowLands();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.b.sm->superArmorValue, SuperArmorValue::level_3);
        f.w.Frames(1);
    }
    EXPECT_FALSE(f.b.sm->StopF);
    EXPECT_EQ(f.cameraNames, (std::vector<std::string>{"Idle", "Close"})) << "no flip to Idle and back";
    f.w.Frames(40);  // the skill ends
    EXPECT_EQ(f.cameraNames, (std::vector<std::string>{"Idle", "Close", "Idle"}));
    EXPECT_EQ(f.b.sm->superArmorValue, SuperArmorValue::none);
}

}  // namespace
}  // namespace vek::game
