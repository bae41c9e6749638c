/*
 * Loads YAML from a scratch directory and checks that it becomes typed combat clips and wired
 * components, or is refused with a usable message. Each test writes its files first and then loads
 * them through an Assets object that shares the fixture's root directory and type registry. The
 * game's types have to be registered before the first load, because the files name tracks, clips
 * and components by type.
 */
#include "game/combat/combat_types.h"

#include "game/actor/actor_types.h"
#include "game/actor/state_manager.h"
#include "game/combat/attack_track.h"
#include "game/combat/battle_manager.h"
#include "game/combat/hit_track.h"
#include "game/combat/mp_percentage_track.h"
#include "game/combat/qte_track.h"
#include "game/combat/super_armor_track.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_track.h"
#include "game/flow/flow_types.h"

#include "engine/anim/anim_types.h"
#include "engine/camera/camera_types.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_types.h"

#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty content root that is removed again afterwards.
class CombatContent : public ::testing::Test {
protected:
    CombatContent() {
        root_ = TestScratchDir("vek_combat_content");
        // Clears what an interrupted earlier run may have left, which a test could otherwise load
        // by mistake.
        fs::remove_all(root_);
        RegisterGameTypes(registry_);
        // The attack clip below names this template as its VFX, so the path leads to a real file.
        Write("templates/Spark.yaml", "name: Spark\ncomponents: [{type: ResetEffectByTime}]\n");
    }
    ~CombatContent() override { fs::remove_all(root_); }

    // Creates the missing folders and replaces a file that already exists, which lets one test
    // rewrite the same path for each case. The stream is a temporary, so the text is flushed and
    // closed before the function returns and a load can follow directly.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    // Returns the settings of the first clip on the named track. The cast is to a reference, so
    // settings of another type throw instead of giving null. The track must exist, as the result
    // of FindTrack is dereferenced directly.
    template <typename ClipT>
    static const ClipT& Clip(const engine::SequenceAsset& sequence, const char* track) {
        return dynamic_cast<const ClipT&>(*sequence.FindTrack(track)->clips.at(0).settings);
    }

    fs::path root_;
    engine::TypeRegistry registry_;
};

// One clip of each kind goes through the loader together. The checks cover the different forms a
// value can take: enum by name or by number, curve, asset path, lists of strings and booleans, and
// flag lists.
TEST_F(CombatContent, EveryCombatTrackKindLoadsWithItsFields) {
    // Track names are independent of track types: the SuperArmorTrack is called "SupperTrack"
    // here, and that name is what the lookups below use.
    Write("sequences/Combat.yaml", R"(type: Timeline
duration: 1
tracks:
  - type: AttackTrack
    name: AttackTrack
    clips:
      - start: 0.1
        duration: 0.2
        settings:
          type: AttackClip
          damageAnim: Hurt_LOrR
          damageLevel: 3
          damage: 5
          MyStopFrame: 2
          EnemyStopFrame: 4
          velocity: [0, 1, 0]
          ShakeModel: Explosion
          ShakeCurve: [[0, 0], [1, 1]]
          ShakeTime: 0.3
          VFX: templates/Spark.yaml
          UnBindTime: 2
          Offset: [0, 1, 0]
          白名单: [Roll]
          黑名单: [Cast, Charge]
  - type: WeaponTrack
    name: WeaponTrack
    clips: [{start: 0, duration: 1, settings: {type: WeaponClip, m_WeaponList: [true, false], Save: true}}]
  - type: SuperArmorTrack
    name: SupperTrack
    clips: [{start: 0, duration: 1, settings: {type: SuperArmorClip, superArmorValue: Invincible, Mutual: true}}]
  - type: HitTrack
    name: HitTrack
    clips: [{start: 0, duration: 1, settings: {type: HitClip, MyStopFrame: 1, EnemyStopFrame: 2}}]
  - type: QTETrack
    name: QTE
    clips:
      - start: 0
        duration: 1
        settings: {type: QTEClip, 判断技能: true, Target技能: true, Skill: A_QTE, 锁玩家行为树: true,
                   阶段: [阶段2, 阶段3], 取消按键: [攻击, 闪避], scale: 0.5}
  - type: MPPercentageTrack
    name: MP
    clips: [{start: 0, duration: 1, settings: {type: MPPercentageClip, p: 0.25}}]
)");
    engine::Assets assets(root_, registry_);
    std::vector<engine::ContentError> errors;
    auto sequence = assets.Load<engine::SequenceAsset>("sequences/Combat.yaml", errors);
    // The message is built only if the assertion fails, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    const auto& attack = Clip<AttackClip>(*sequence, "AttackTrack");
    EXPECT_EQ(attack.damageAnim, HurtAnim::Hurt_LOrR);
    EXPECT_EQ(attack.damageLevel, DamageLevel::level_3);
    EXPECT_EQ(attack.EnemyStopFrame, 4);
    EXPECT_EQ(attack.ShakeModel, engine::ImpulseShape::Explosion);
    EXPECT_EQ(attack.ShakeCurve.Keys().size(), 2u);
    EXPECT_EQ(attack.VFX.Path(), "templates/Spark.yaml");
    EXPECT_EQ(attack.黑名单, (std::vector<std::string>{"Cast", "Charge"}));
    EXPECT_EQ(Clip<WeaponClip>(*sequence, "WeaponTrack").m_WeaponList, (std::vector<bool>{true, false}));
    EXPECT_EQ(Clip<SuperArmorClip>(*sequence, "SupperTrack").superArmorValue, SuperArmorValue::Invincible);
    EXPECT_EQ(Clip<HitClip>(*sequence, "HitTrack").EnemyStopFrame, 2);
    const auto& qte = Clip<QTEClip>(*sequence, "QTE");
    // A list of flag names loads as their bitwise OR, so the order of the names in the file does
    // not matter.
    EXPECT_EQ(qte.阶段, LevelState::阶段2 | LevelState::阶段3);
    EXPECT_EQ(static_cast<int>(qte.取消按键), static_cast<int>(KeyList::攻击) | static_cast<int>(KeyList::闪避));
    EXPECT_FLOAT_EQ(Clip<MPPercentageClip>(*sequence, "MP").p, 0.25f);
}

// Each case breaks one field of an otherwise valid clip and expects the load to fail with a single
// error that points at it. In the key list the error names entry [1], counting from zero, since
// the first key is valid. The number 3 is refused because it needs the bit 1, and the smallest
// flag is 2.
TEST_F(CombatContent, ClipSettingsThatCannotWorkAreRefusedWithFileLineAndField) {
    struct Case {
        const char* track;
        const char* settings;
        const char* error;  // "field: message", reported on line 4
    } cases[] = {
        {"AttackTrack", "{type: AttackClip, MyStopFrame: -1}",
         "settings.MyStopFrame: a frame count must not be negative"},
        {"AttackTrack", "{type: AttackClip, EnemyStopFrame: -3}", "settings.EnemyStopFrame: a frame count"},
        {"AttackTrack", "{type: AttackClip, ShakeTime: -0.1}", "settings.ShakeTime: a duration must not be negative"},
        {"HitTrack", "{type: HitClip, EnemyStopFrame: -1}", "settings.EnemyStopFrame: a frame count"},
        {"QTETrack", "{type: QTEClip, 取消按键: [攻击, 跳跃]}", "settings.取消按键[1]: unknown KeyList '跳跃'"},
        {"QTETrack", "{type: QTEClip, 取消按键: 3}", "3 is not a combination of KeyList flags (2, 4, 8, 16, 32, 64)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Write("sequences/Bad.yaml", std::string("type: Timeline\ntracks:\n  - {type: ") + c.track +
                                        ", name: T, clips: [\n      {start: 0, duration: 1, settings: " + c.settings +
                                        "}]}\n");
        engine::Assets assets(root_, registry_);
        std::vector<engine::ContentError> errors;
        EXPECT_FALSE(assets.Load<engine::SequenceAsset>("sequences/Bad.yaml", errors));
        // Exactly one: a bad field must not set off follow-up errors.
        ASSERT_EQ(errors.size(), 1u);
        const std::string text = errors[0].ToString();
        // A search limited to position 0 tests for a prefix, so the message has to begin with the
        // file and the line.
        EXPECT_EQ(text.rfind("sequences/Bad.yaml:4:", 0), 0u) << text;
        // Looks for a part of the text, so a case may give only the beginning of its message.
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
}

// A "." in a reference field means the object the component sits on, and a name in attackList
// means a child. StateManager comes first and already refers to the two managers listed after it,
// so references must work whatever the order of the components.
TEST_F(CombatContent, AnActorsWeaponAndBattleManagersAreAssembledFromTheScene) {
    Write("scenes/Vek.yaml", R"(objects:
  - name: Boss
    components:
      - {type: StateManager, ID: B, wm: ., bm: .}
      - {type: WeaponManager, sm: ., attackList: [Sword, Axe]}
      - {type: BattleManager, sm: .}
    children:
      - {name: Sword, components: [{type: BoxCollider, isTrigger: true}]}
      - {name: Axe, components: [{type: SphereCollider, isTrigger: true}]}
)");
    engine::World world;
    engine::Assets assets(root_, registry_);
    engine::SceneBuild build = engine::LoadScene(world, assets, "Vek");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    engine::Object& boss = *world.Find("Boss");
    auto* sm = boss.GetComponent<StateManager>();
    EXPECT_EQ(sm->wm.Get(), boss.GetComponent<WeaponManager>());
    EXPECT_EQ(sm->bm.Get(), boss.GetComponent<BattleManager>());
    EXPECT_EQ(sm->bm->sm.Get(), sm);
    ASSERT_EQ(sm->wm->attackList.size(), 2u);
    // The list holds colliders by their base type: Sword brings a box and Axe a sphere, and the
    // order in the file is kept.
    EXPECT_EQ(sm->wm->attackList[1].Get(), world.Find("Boss/Axe")->GetComponent<engine::Collider>());
}

}  // namespace
}  // namespace vek::game
