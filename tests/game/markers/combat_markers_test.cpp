// The combat and actor marker kinds: loading with their fields, each kind's effect on the actor,
// its target, the player and the services, and a missing reference ending the marker.
#include "game/markers/combat_markers.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_camera.h"
#include "engine/ui/ui_animator.h"
#include "game/effects/effects_world.h"

#include "marker_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::Actor;
using test::ActorWorld;
using test::EffectsWorld;
using test::Fighter;
using test::kBare;
using test::kSpark;

using CombatMarkerContent = test::MarkerContent;

// Absolute tolerance for coordinates that went through rotations, where sines and cosines leave
// small float errors.
constexpr float kNear = 1e-4f;

// Compares axis by axis, so a failure names the coordinate that is off.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kNear);
    EXPECT_NEAR(a.y, b.y, kNear);
    EXPECT_NEAR(a.z, b.z, kNear);
}

// Fields left out of the text show the defaults: AISwitchMarker switches on, HideMarker switches
// off, MP is 3, and an omitted 阶段 means All. The number given to At is the marker's place in the
// text. Kinds without fields are covered by the empty error list alone.
TEST_F(CombatMarkerContent, EveryKindLoadsWithItsFieldsAndDefaults) {
    // Written before the load, because loading a VFXMarker looks into its template for a
    // ResetEffectByTime.
    WriteFile("templates/effects/Spark.yaml", "name: Spark\ncomponents:\n  - {type: ResetEffectByTime}\n");
    std::vector<engine::ContentError> errors;
    auto seq = Load(R"(      - {type: AISwitchMarker, time: 0}
      - {type: ChangePhaseMarker, time: 0, phase: 3}
      - {type: ChangeTagMarker, time: 0, 目标: true, 添加: true, tag: 怒}
      - {type: CheckMpMarker, time: 0, Switch: true}
      - {type: HideMarker, time: 0}
      - {type: MPMarker, time: 0}
      - {type: SkillChangeMarker, time: 0, 阶段: [阶段4], Target: true, 循环: true, 判断玩家mp: true, 判断tag: true, 是否包含: 不包含, tag: 怒, Skill: RightCut}
      - {type: TryCounterAttack, time: 0}
      - {type: Level5HurtMarker, time: 0}
      - {type: QTEMoveMarker, time: 0}
      - {type: TimeScaleMarker, time: 0}
      - {type: Death2Marker, time: 0}
      - {type: InitDissolve, time: 0}
      - {type: VFXMarker, time: 0, VFX: templates/effects/Spark.yaml, BindType: AttactTaget, BindPath: Hand, Offset: [0, 1, 0]}
      - {type: ClearVFXMarker, time: 0, 阶段: [阶段5]}
)",
                    errors);
    // Stops the test here, since the lookups below need all the markers. The message is built only
    // on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_TRUE(At<AISwitchMarker>(*seq, 0).Switch);
    EXPECT_EQ(At<ChangePhaseMarker>(*seq, 1).phase, 3);
    const auto& tag = At<ChangeTagMarker>(*seq, 2);
    EXPECT_TRUE(tag.目标 && tag.添加);
    EXPECT_EQ(tag.tag, "怒");
    EXPECT_TRUE(At<CheckMpMarker>(*seq, 3).Switch);
    EXPECT_FALSE(At<HideMarker>(*seq, 4).Switch);
    EXPECT_FLOAT_EQ(At<MPMarker>(*seq, 5).MP, 3.0f);
    const auto& change = At<SkillChangeMarker>(*seq, 6);
    EXPECT_EQ(change.阶段, LevelState::阶段4);
    EXPECT_TRUE(change.Target && change.循环 && change.判断玩家mp && change.判断tag);
    EXPECT_EQ(change.是否包含, Contains::不包含);
    EXPECT_EQ(change.tag, "怒");
    EXPECT_EQ(change.Skill, "RightCut");
    EXPECT_EQ(At<Level5HurtMarker>(*seq, 8).阶段, LevelState::All);
    const auto& scale = At<TimeScaleMarker>(*seq, 10);
    EXPECT_FLOAT_EQ(scale.缩放倍率, 0.5f);
    EXPECT_FLOAT_EQ(scale.暂停时间, 0.2f);
    const auto& vfx = At<VFXMarker>(*seq, 13);
    EXPECT_EQ(vfx.VFX.Path(), "templates/effects/Spark.yaml");
    EXPECT_EQ(vfx.BindType, VFXBindType::AttactTaget);
    EXPECT_FLOAT_EQ(vfx.UnBindTime, 100.0f);
    EXPECT_EQ(vfx.BindPath, "Hand");
    EXPECT_FLOAT_EQ(vfx.Offset.y, 1.0f);
    EXPECT_EQ(At<ClearVFXMarker>(*seq, 14).阶段, LevelState::阶段5);
}

TEST_F(CombatMarkerContent, BadFieldsAreLoadErrorsWithFileLineAndField) {
    WriteFile("templates/effects/Bare.yaml", "name: Bare\n");
    WriteFile("templates/effects/Spark.yaml", "name: Spark\ncomponents:\n  - {type: ResetEffectByTime}\n");
    // Each pair holds a marker and a piece of text its error must contain. Field names are
    // case-sensitive, so switch is refused where Switch is known, and a kind without fields
    // refuses any. A Skill is required even when only the tag test is given, and a time scale of 0
    // is refused while a negative pause is as well.
    ExpectLoadErrors({
        {"{type: AISwitchMarker, time: 0, Switch: sometimes}", "Switch"},
        {"{type: ChangePhaseMarker, time: 0, phase: 1.5}", "phase"},
        {"{type: ChangeTagMarker, time: 0, 添加: true}", "tag: is required"},
        {"{type: HideMarker, time: 0, switch: true}", "switch"},
        {"{type: MPMarker, time: 0, MP: lots}", "MP"},
        {"{type: SkillChangeMarker, time: 0, 是否包含: 也许, Skill: A}", "也许"},
        {"{type: SkillChangeMarker, time: 0, 判断tag: true}", "Skill: is required"},
        {"{type: TryCounterAttack, time: 0, Skill: A}", "Skill"},
        {"{type: InitDissolve, time: 0, value: 1}", "value"},
        {"{type: TimeScaleMarker, time: 0, 缩放倍率: 0}", "缩放倍率: must be greater than 0"},
        {"{type: TimeScaleMarker, time: 0, 暂停时间: -1}", "暂停时间: must be seconds"},
        {"{type: VFXMarker, time: 0}", "VFX: an effect marker needs its effect template"},
        {"{type: VFXMarker, time: 0, VFX: templates/effects/Bare.yaml}", "has no ResetEffectByTime"},
        {"{type: VFXMarker, time: 0, VFX: templates/effects/Spark.yaml, BindType: Hand}", "Hand"},
        {"{type: ClearVFXMarker, time: 0, 阶段: 阶段6}", "阶段6"},
    });
}

/// Two actors, "A" targeting "B", with a log of their `tag`, `phase` and `skill` events.
struct Duel {
    ActorWorld f;
    Actor a = f.AddActor("A", CharacterType::Enemy);
    Actor b = f.AddActor("B", CharacterType::Play);
    std::vector<std::string> events;  // `tag` and `phase` events from '"ev"' on

    // Target and skills are in place before activation, and the one frame afterwards lets both
    // actors start up, so a marker meets running actors. Only A has a target; B has none.
    Duel() {
        a.sm->Target = b.object;
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(b, "Idle", 1.0f, true);
        // Keeps the line from "ev" on, so what precedes it in the log does not enter the
        // comparisons. The lambda holds this, so a Duel must stay where it was built.
        f.world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"tag\"") != std::string::npos || line.find("\"ev\":\"phase\"") != std::string::npos)
                events.push_back(line.substr(line.find("\"ev\"")));
        });
        f.Activate();
        f.Frames(1);
    }
    // Fires the marker as if A's own sequence had reached it. Tests without an actor call Excute
    // themselves with a null second argument.
    void Run(const TimelineMarkerInfo& marker) { marker.Excute(a.object->GetTransform(), a.sm); }
};

// The last row gives the tag to both actors and removes it from B alone, which shows that 目标 picks
// one list and leaves the other. The row with x, 怒 and y shows that a removal keeps the order of
// the rest.
TEST(CombatMarkers, ChangeTagMarkerChangesTheActorsOrItsTargetsTagsOnceAndLogsEachChange) {
    struct Case {
        bool 目标, 添加;
        std::vector<std::string> aTags, bTags;  // before
        std::vector<std::string> aAfter, bAfter;
        std::vector<std::string> events;
    } cases[] = {
        {false, true, {}, {}, {"怒"}, {}, {R"("ev":"tag","actor":"A","tag":"怒","added":true})"}},
        {false, true, {"怒"}, {}, {"怒"}, {}, {}},  // present: no duplicate, no event
        {false, false, {"x", "怒", "y"}, {}, {"x", "y"}, {}, {R"("ev":"tag","actor":"A","tag":"怒","added":false})"}},
        {false, false, {"x"}, {}, {"x"}, {}, {}},  // absent: nothing
        {true, true, {}, {}, {}, {"怒"}, {R"("ev":"tag","actor":"B","tag":"怒","added":true})"}},
        {true, false, {"怒"}, {"怒"}, {"怒"}, {}, {R"("ev":"tag","actor":"B","tag":"怒","added":false})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.目标 << c.添加 << c.aTags.size());
        Duel d;
        // Written straight into the lists, so the preparation logs no event and the expected
        // events are the marker's own.
        d.a.sm->TagList = c.aTags;
        d.b.sm->TagList = c.bTags;
        ChangeTagMarker marker;
        marker.目标 = c.目标;
        marker.添加 = c.添加;
        marker.tag = "怒";
        d.Run(marker);
        EXPECT_EQ(d.a.sm->TagList, c.aAfter);
        EXPECT_EQ(d.b.sm->TagList, c.bAfter);
        EXPECT_EQ(d.events, c.events);
    }
}

// Three ways to have nobody to tag: a target without a StateManager, no target, and no actor. A's
// list must stay empty too, since a marker aimed at the target must not fall back to the actor
// that fired it.
TEST(CombatMarkers, ChangeTagMarkerEndsWithoutAnActorOrATargetRecord) {
    Duel d;
    ChangeTagMarker marker;
    marker.目标 = true;
    marker.添加 = true;
    marker.tag = "怒";
    d.a.sm->Target = &d.f.world.CreateObject("Rock");  // a target without a record
    d.Run(marker);
    d.a.sm->Target = nullptr;
    d.Run(marker);
    marker.Excute(d.a.object->GetTransform(), nullptr);
    EXPECT_TRUE(d.a.sm->TagList.empty());
    EXPECT_TRUE(d.events.empty());
}

TEST(CombatMarkers, ChangePhaseMarkerSetsThePhaseAndLogsOnlyAChange) {
    Duel d;
    ChangePhaseMarker marker;
    marker.phase = 3;
    d.Run(marker);
    // The same phase again: the two expected events are for 3 and 0, so this call must add none.
    d.Run(marker);
    marker.phase = 0;
    d.Run(marker);
    marker.Excute(d.a.object->GetTransform(), nullptr);  // no actor: nothing
    EXPECT_EQ(d.a.sm->Phase, 0);
    EXPECT_EQ(d.events, (std::vector<std::string>{R"("ev":"phase","actor":"A","value":3})",
                                                  R"("ev":"phase","actor":"A","value":0})"}));
}

// The marker works on the Enabled state of the tree only. AIOFF is a separate switch: turning the
// tree off does not set it, and turning the tree on does not clear it.
TEST(CombatMarkers, AISwitchMarkerSwitchesTheTreeAndLeavesAIOFF) {
    Duel d;
    AISwitchMarker marker;
    marker.Switch = false;
    // behaviorTree is still null at this point, so the marker has to test it before use.
    d.Run(marker);  // no tree: nothing, nothing breaks
    auto& tree = d.a.object->AddComponent<engine::BehaviorTree>();
    d.a.sm->behaviorTree = &tree;
    d.Run(marker);
    EXPECT_FALSE(tree.Enabled());
    EXPECT_FALSE(d.a.sm->AIOFF);
    d.a.sm->AIOFF = true;
    marker.Switch = true;
    d.Run(marker);
    EXPECT_TRUE(tree.Enabled());
    EXPECT_TRUE(d.a.sm->AIOFF);
}

// Only child 0 is switched, so the order of creation below matters: Model comes first and Second
// must stay active. A hidden first child can still be found, or the show marker could not bring it
// back.
TEST(CombatMarkers, CheckMpAndHideMarkersSwitchTheFirstChildOfTheAnimationObject) {
    Duel d;
    HideMarker hide;
    CheckMpMarker show;
    show.Switch = true;
    d.Run(hide);  // no children: nothing
    engine::Object& model = d.f.world.CreateObject("Model", &d.a.object->GetTransform());
    engine::Object& second = d.f.world.CreateObject("Second", &d.a.object->GetTransform());
    d.Run(hide);
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    d.Run(show);
    EXPECT_TRUE(model.ActiveSelf());
    // The marker reaches the child through am, so without it the model keeps its last state
    // although the actor still has children.
    d.a.sm->am = nullptr;  // no animation manager: nothing
    d.Run(hide);
    EXPECT_TRUE(model.ActiveSelf());
}

// B stands at x = 1 and faces +x, so eleven units ahead is x = 12 with y and z unchanged. A keeps
// its own turn of 30 degrees; the marker moves it without making it face the target.
TEST(CombatMarkers, QTEMoveMarkerPutsTheActorElevenUnitsInFrontOfItsTarget) {
    Duel d;
    d.b.object->GetTransform().SetPosition({1, 0, 4});
    d.b.object->GetTransform().SetEulerAngles({0, 90, 0});  // faces +x
    d.a.object->GetTransform().SetEulerAngles({0, 30, 0});
    d.Run(QTEMoveMarker{});
    ExpectNear(d.a.object->GetTransform().Position(), {12, 0, 4});
    EXPECT_NEAR(d.a.object->GetTransform().EulerAngles().y, 30.0f, 1e-3f);
    d.a.sm->Target = nullptr;
    // Moved away from x = 12 first; otherwise a repeated move to the same place could not be told
    // from no move.
    d.a.object->GetTransform().SetPosition({0, 0, 0});
    d.Run(QTEMoveMarker{});
    ExpectNear(d.a.object->GetTransform().Position(), {0, 0, 0});
}

// The gauge belongs to the GameManager's playerState, not to the actor that fires. The first call
// finds no player and adds nothing; the next two add 3 each, which makes 6, and the last of them
// has no actor at all.
TEST(CombatMarkers, MPMarkerFillsThePlayersGaugeWhoeverFiresIt) {
    test::CombatWorld w;
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 2.0f);
    w.Activate();
    w.Frames(1);
    MPMarker marker;
    marker.Excute(b.object->GetTransform(), b.sm);  // the GameManager knows no player yet
    EXPECT_FLOAT_EQ(p.sm->NowMP, 0.0f);
    w.game.playerState = p.sm;
    marker.Excute(b.object->GetTransform(), b.sm);
    marker.Excute(b.object->GetTransform(), nullptr);
    EXPECT_FLOAT_EQ(p.sm->NowMP, 6.0f);
    EXPECT_FLOAT_EQ(b.sm->NowMP, 0.0f);
}

// The tag test and the MP test are alternatives: in the first row the tag is missing, yet 80 MP is
// enough to play. 72 is too little and 73 passes, so the limit lies between them. 循环 counts only
// when neither test is asked for; a skill played under a condition runs once, even with 循环 set.
TEST(CombatMarkers, SkillChangeMarkerPlaysUnderItsTagAndMPConditions) {
    struct Case {
        bool 判断tag;
        Contains 是否包含;
        bool hasTag;
        bool 判断玩家mp;
        float playerMP;
        bool 循环;
        const char* skill;  // the `skill` event of "A" that follows, or "" for none
    } cases[] = {
        {true, Contains::包含, false, true, 80.0f, false, R"("actor":"A","name":"Combo","loop":false})"},
        {true, Contains::包含, false, true, 72.0f, false, ""},
        {true, Contains::包含, true, false, 0.0f, true, R"("actor":"A","name":"Combo","loop":false})"},
        {true, Contains::不包含, true, false, 0.0f, false, ""},
        {false, Contains::none, false, false, 0.0f, true, R"("actor":"A","name":"Combo","loop":true})"},
        {false, Contains::none, false, true, 73.0f, true, R"("actor":"A","name":"Combo","loop":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.判断tag << c.hasTag << c.判断玩家mp << c.playerMP);
        Duel d;
        d.f.AddSkill(d.a, "Combo", 1.0f);
        // B stands in for the player, so the MP test reads B's gauge while the skill plays on A.
        d.f.AddGameManager(LevelState::阶段2).playerState = d.b.sm;
        d.b.sm->NowMP = c.playerMP;
        if (c.hasTag) d.a.sm->TagList = {"怒"};
        SkillChangeMarker marker;
        marker.判断tag = c.判断tag;
        marker.是否包含 = c.是否包含;
        marker.tag = "怒";
        marker.判断玩家mp = c.判断玩家mp;
        marker.循环 = c.循环;
        marker.Skill = "Combo";
        // Drops the events from start-up, so the comparison sees only what the marker caused.
        d.f.skillEvents.clear();
        d.Run(marker);
        EXPECT_EQ(d.f.skillEvents, c.skill[0] ? std::vector<std::string>{c.skill} : std::vector<std::string>{});
    }
}

// Stagger is given to B alone, so it can only have been played on the target. The first run is
// outside the marker's progress and leaves B in Idle; the second differs in the progress alone.
TEST(CombatMarkers, SkillChangeMarkerOnTheTargetAndUnderTheProgressTest) {
    Duel d;
    d.f.AddSkill(d.b, "Stagger", 1.0f);
    GameManager& game = d.f.AddGameManager(LevelState::阶段3);
    SkillChangeMarker marker;
    marker.Target = true;
    marker.阶段 = LevelState::阶段5;
    marker.Skill = "Stagger";
    d.Run(marker);
    EXPECT_EQ(d.b.sm->currentState, "Idle");
    game.游戏进度 = LevelState::阶段5;
    d.Run(marker);
    EXPECT_EQ(d.b.sm->currentState, "Stagger");
}

// The rows fit a search for Hurt_Left or Hurt_Right anywhere in the state name:
// Big_Hurt_Right_Fall contains one, while Hurt_Up_Left has a word in between and does not count.
TEST(CombatMarkers, TryCounterAttackAnswersOnlyASidewaysHurt) {
    const struct {
        const char* state;
        bool counters;
    } cases[] = {{"Hurt_Left", true},  {"Hurt_Right", true}, {"Hurt_Up_Left", false},
                 {"Hurt_Back", false}, {"Idle", false},      {"Big_Hurt_Right_Fall", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Duel d;
        d.f.AddSkill(d.b, "CounterAttack", 0.3f);
        // Set by hand, so B needs no hurt skills of its own.
        d.b.sm->currentState = c.state;
        d.Run(TryCounterAttack{});
        EXPECT_EQ(d.b.sm->currentState, c.counters ? "CounterAttack" : c.state);
    }
}

// The counter lasts 0.3 s, which is 18 frames at 60 a second. After 12 frames it still runs and
// the tree stays off; after 24 it has ended, the tree is on and B is back in Idle.
TEST(CombatMarkers, TryCounterAttackEnablesTheVictimsTreeWhenTheCounterEnds) {
    Duel d;
    d.f.AddSkill(d.b, "CounterAttack", 0.3f);
    auto& tree = d.b.object->AddComponent<engine::BehaviorTree>();
    tree.SetEnabled(false);
    d.b.sm->behaviorTree = &tree;
    d.b.sm->currentState = "Hurt_Left";
    d.a.sm->Target = nullptr;
    d.Run(TryCounterAttack{});  // no target: nothing
    EXPECT_EQ(d.b.sm->currentState, "Hurt_Left");
    d.a.sm->Target = d.b.object;
    d.Run(TryCounterAttack{});
    d.f.Frames(12);
    EXPECT_FALSE(tree.Enabled());
    d.f.Frames(12);
    EXPECT_TRUE(tree.Enabled());
    EXPECT_EQ(d.b.sm->currentState, "Idle");
}

/// A player with a star-HP animator on the interface, for the scripted phase-5 hit.
struct Level5World {
    // Must stay the first member: the initialiser of p calls it, and members are initialised in
    // the order of declaration.
    test::CombatWorld w{LevelState::阶段5};
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    std::shared_ptr<engine::UiAnimatorController> controller = std::make_shared<engine::UiAnimatorController>();
    std::vector<std::string> stars;  // states the star animator entered

    Level5World() {
        // The player needs a Death skill, or the fatal rows could not show up in currentState.
        w.f.AddSkill(p, "Death", 1.0f);
        engine::UiLayerDef layer;
        // The states are empty because the tests look only at which one is entered, not at what it
        // animates.
        for (const char* state : {"血量剩3", "血量剩2", "血量剩1", "血量剩0"}) layer.states.push_back({state, {}});
        controller->layers.push_back(layer);
        auto& animator = w.f.world.CreateObject("Stars").AddComponent<engine::UiAnimator>();
        animator.controller = engine::AssetRef<engine::UiAnimatorController>("ui/stars.yaml", controller);
        w.ui.星星血量 = &animator;
        w.game.playerState = p.sm;
        // Cuts out the state name between the fixed prefix and the next quote. The lambda holds
        // this, so the object must not be moved.
        w.f.world.Events().AddListener([this](const std::string& line) {
            constexpr std::string_view kStars = R"("ev":"ui","animator":"Stars","state":")";
            if (size_t at = line.find(kStars); at != std::string::npos)
                stars.push_back(
                    line.substr(at + kStars.size(), line.find('"', at + kStars.size()) - at - kStars.size()));
        });
        w.Activate();
        w.Frames(1);
        // The start-up frame may already have logged something, so both lists start empty for the
        // marker.
        stars.clear();
        w.f.skillEvents.clear();
    }
};

// Stars and border follow the HP before the hit: above 100 two stars are left, at 100 one, and at
// 20 none. Then 50 is taken, with 0 as the floor, so 20 ends at 0 and not at -30. Death follows
// the HP after the hit: 60 leaves 10, which is below 20 and kills, while 100 leaves 50 and does
// not.
TEST(CombatMarkers, Level5HurtMarkerShowsTheStarsAndBorderTakesFiftyAndKillsBelowTwenty) {
    const struct {
        int hp;
        const char* stars;
        const char* border;
        int after;
        bool dies;
    } cases[] = {
        {150, "血量剩2", "边框:Level5Hurt1", 100, false}, {101, "血量剩2", "边框:Level5Hurt1", 51, false},
        {100, "血量剩1", "边框:Level5Hurt2", 50, false},  {60, "血量剩1", "边框:Level5Hurt2", 10, true},
        {51, "血量剩1", "边框:Level5Hurt2", 1, true},     {20, "血量剩0", "边框:Level5Hurt3", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        Level5World l;
        l.p.sm->MaxHP = 150;
        l.p.sm->NowHP = c.hp;
        l.p.sm->currentState = "Idle";
        Level5HurtMarker marker;
        // Fired from a cut-scene object with no actor, so the marker has to find the player
        // through the GameManager.
        marker.Excute(l.w.f.world.CreateObject("Cutscene").GetTransform(), nullptr);
        EXPECT_EQ(l.stars, std::vector<std::string>{c.stars});
        EXPECT_EQ(l.w.ui.calls, std::vector<std::string>{c.border});
        EXPECT_EQ(l.p.sm->NowHP, c.after);
        EXPECT_EQ(l.p.sm->currentState, c.dies ? "Death" : "Idle");
    }
}

TEST(CombatMarkers, Level5HurtMarkerEndsOnTheProgressTestOrAMissingStarAnimator) {
    Level5World l;
    l.p.sm->NowHP = 100;
    Level5HurtMarker marker;
    marker.阶段 = LevelState::阶段4;
    marker.Excute(l.p.object->GetTransform(), l.p.sm);  // progress 阶段5 is outside 阶段4
    marker.阶段 = LevelState::All;
    // The progress now passes, so the missing animator alone must end the marker, and before
    // anything else happens: no border is shown and no HP is lost.
    l.w.ui.星星血量 = nullptr;
    marker.Excute(l.p.object->GetTransform(), l.p.sm);
    EXPECT_TRUE(l.stars.empty());
    EXPECT_TRUE(l.w.ui.calls.empty());
    EXPECT_EQ(l.p.sm->NowHP, 100);
}

TEST(CombatMarkers, TimeScaleMarkerSlowsTimeThenRestoresOnlyAScaleAboveOneTenth) {
    test::CombatWorld w;
    engine::Time& time = w.f.world.GetTime();
    engine::Object& cutscene = w.f.world.CreateObject("Cutscene");
    TimeScaleMarker marker;  // 0.5 for 0.2 s of game time: 24 frames of 1/60 s
    // The routine runs on the GameManager: the object that fired the marker may go at once.
    engine::Object& fired = w.f.world.CreateObject("Fired");
    // The wait counts scaled time, so 0.2 s at half speed takes 0.2 / (0.5 / 60) = 24 frames. The
    // checks at 22 and 26 frames leave room on both sides of that.
    marker.Excute(fired.GetTransform(), nullptr);
    w.f.world.Destroy(fired);
    EXPECT_FLOAT_EQ(time.TimeScale(), 0.5f);
    w.Frames(22);
    EXPECT_FLOAT_EQ(time.TimeScale(), 0.5f);
    w.Frames(4);
    EXPECT_FLOAT_EQ(time.TimeScale(), 1.0f);
    EXPECT_EQ(w.timescales, (std::vector<double>{0.5, 1.0}));

    // A scale of 0.1 or less at the end (a slow-motion hint) is left alone.
    marker.Excute(cutscene.GetTransform(), nullptr);
    w.Frames(6);
    time.SetTimeScale(0.1f);
    // Six frames at half speed used 0.05 s of the wait. The other 0.15 s takes 90 frames at a
    // scale of 0.1, so 200 frames are well past the end.
    w.Frames(200);
    EXPECT_FLOAT_EQ(time.TimeScale(), 0.1f);

    // Another slow motion still running at the end is ended too.
    time.SetTimeScale(1.0f);
    marker.Excute(cutscene.GetTransform(), nullptr);
    TimeScaleMarker longer;
    longer.缩放倍率 = 0.25f;
    longer.暂停时间 = 1.0f;
    w.Frames(6);
    longer.Excute(cutscene.GetTransform(), nullptr);
    // The first wait has 0.15 s left, which is 36 frames at a scale of 0.25, and it then sets the
    // scale to 1. The longer wait of one second has not ended by frame 60, so the restored scale
    // is the work of the first.
    w.Frames(60);  // the first wait ends while the scale is 0.25
    EXPECT_FLOAT_EQ(time.TimeScale(), 1.0f);
}

// With no GameManager there is nothing to run the wait, so the marker must not slow time in the
// first place; the scale would never be restored.
TEST(CombatMarkers, TimeScaleMarkerWithoutAGameFlowChangesNothing) {
    ActorWorld f;
    TimeScaleMarker marker;
    marker.Excute(f.world.CreateObject("Cutscene").GetTransform(), nullptr);
    EXPECT_FLOAT_EQ(f.world.GetTime().TimeScale(), 1.0f);
}

TEST(CombatMarkers, Death2MarkerLogsThenOpensTheDeathPause) {
    test::CombatWorld w;
    // Starts after the world is built, so lines from the set-up do not count towards the single
    // line expected.
    engine::LogCapture log(w.f.world.GetLog());
    engine::Object& cutscene = w.f.world.CreateObject("Cutscene");
    Death2Marker{}.Excute(cutscene.GetTransform(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "角色死亡"));
    // The flag is up at once, in the same call and without a frame in between.
    EXPECT_TRUE(w.game.暂停中);

    ActorWorld alone;  // no game flow: the line only
    engine::LogCapture aloneLog(alone.world.GetLog());
    Death2Marker{}.Excute(alone.world.CreateObject("Cutscene").GetTransform(), nullptr);
    EXPECT_TRUE(aloneLog.Contains(engine::LogLevel::Info, "角色死亡"));
}

TEST(CombatMarkers, InitDissolveResetsTheDissolveOfTheGameFlowsMaterials) {
    test::CombatWorld w;
    auto material = std::make_shared<engine::Material>();
    material->SetFloat("_Dissolve", 0.7f);
    auto other = std::make_shared<engine::Material>();
    other->SetFloat("_Dissolve", 0.7f);
    // Only listed materials are reset. The second one has the same property and value but stays
    // off the list, so it shows how far the reset reaches.
    w.game.所有的material.emplace_back("materials/skin.yaml", material);
    engine::Object& cutscene = w.f.world.CreateObject("Cutscene");
    InitDissolve{}.Excute(cutscene.GetTransform(), nullptr);
    EXPECT_FLOAT_EQ(material->GetFloat("_Dissolve"), 0.0f);
    EXPECT_FLOAT_EQ(other->GetFloat("_Dissolve"), 0.7f);  // not the game flow's

    ActorWorld alone;  // no game flow: nothing to reset, nothing breaks
    InitDissolve{}.Excute(alone.world.CreateObject("Cutscene").GetTransform(), nullptr);
}

/// A player P at the origin facing +z with a bone "Hand" (facing +x) under its "Arm", a boss B at
/// z = 4 facing -z, a camera at z = -10, and the marker's receiver on P.
struct VFXScene {
    // Declared first because the fighters and objects below are created from it in their own
    // initialisers.
    EffectsWorld e;
    Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter b = e.w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 4.0f);
    // Puts Hand two levels below P, so a BindPath of just "Hand" is found only by a search through
    // deeper levels, not among P's direct children.
    engine::Object& arm = e.world.CreateObject("Arm", &p.object->GetTransform());
    engine::Object& hand = e.world.CreateObject("Hand", &arm.GetTransform());
    engine::Object& camera = e.world.CreateObject("Camera");

    VFXScene() {
        p.sm->Target = b.object;
        b.object->GetTransform().SetEulerAngles({0, 180, 0});
        // Position and angles are given in world space, although Hand hangs under Arm, so the
        // expected values can be worked out from them directly.
        hand.GetTransform().SetPosition({0, 1, 1});
        hand.GetTransform().SetEulerAngles({0, 90, 0});
        camera.GetTransform().SetPosition({0, 0, -10});
        camera.AddComponent<engine::RenderCamera>();
        e.w.Activate();
        e.Frames(1);
    }
    // Gives the newest effect, as the last entry of the list, or null when none is live. After
    // several markers it therefore refers to the latest one.
    engine::Object* Spawned() const { return e.pools.allVFX.empty() ? nullptr : &e.pools.allVFX.back()->GetObject(); }
};

// The offset is turned by its anchor. Hand at (0, 1, 1) faces +x, so (0, 0, -1) in its frame
// points to -x and lands at (-1, 1, 1). B at z = 4 is turned by 180 degrees, so (1, 0, 0) becomes
// (-1, 0, 4). The unbind row takes its position from the bone but its facing from P.
TEST(VFXMarker, EachBindTypePlacesAndFacesTheEffectAsItSays) {
    struct Case {
        VFXBindType type;
        const char* bindPath;
        const char* parent;     // "Hand", "P", "Pool", "Camera"
        engine::Vec3 position;  // world
        engine::Vec3 forward;   // world
    } cases[] = {
        {VFXBindType::bind, "Hand", "Hand", {-1, 1, 1}, {1, 0, 0}},    // (0,0,-1) in Hand's frame
        {VFXBindType::unbind, "Hand", "Pool", {-1, 1, 1}, {0, 0, 1}},  // faces P's forward, not the bone's
        {VFXBindType::bind, "", "P", {1, 0, 0}, {0, 0, 1}},
        {VFXBindType::WorldPos, "", "Pool", {1, 0, 0}, {0, 0, 1}},  // the pool's object is at the origin
        {VFXBindType::Camera, "", "Camera", {1, 0, -10}, {0, 0, 1}},
        {VFXBindType::AttactTaget, "", "Pool", {-1, 0, 4}, {0, 0, -1}},  // in B's frame, B's rotation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << c.bindPath);
        VFXScene s;
        VFXMarker marker;
        marker.VFX = kSpark;
        marker.BindType = c.type;
        marker.BindPath = c.bindPath;
        // Bone rows use an offset along the bone's own axis, so a placement that ignored the
        // bone's turn would end up at a different point.
        marker.Offset = std::string(c.bindPath).empty() ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 0, -1};
        marker.UnBindTime = 0.3f;
        marker.Excute(s.p.object->GetTransform(), s.p.sm);
        engine::Object* effect = s.Spawned();
        ASSERT_NE(effect, nullptr);
        const std::string want = c.parent;
        // The names in the table are turned into transforms of this round's scene, since the scene
        // is built anew for each case. Anything but the three names tested means the pool.
        const engine::Transform* parent = want == "Hand"     ? &s.hand.GetTransform()
                                          : want == "P"      ? &s.p.object->GetTransform()
                                          : want == "Camera" ? &s.camera.GetTransform()
                                                             : &s.e.pools.GetTransform();
        EXPECT_EQ(effect->GetTransform().Parent(), parent);
        ExpectNear(effect->GetTransform().Position(), c.position);
        ExpectNear(effect->GetTransform().Forward(), c.forward);
        // The timer gets the firing actor and the marker's unbind time whatever the bind type,
        // while the actor's own VFXList stays empty.
        EXPECT_EQ(effect->GetComponent<ResetEffectByTime>()->Parent.Get(), s.p.sm);
        EXPECT_FLOAT_EQ(effect->GetComponent<ResetEffectByTime>()->unbindTime, 0.3f);
        EXPECT_TRUE(s.p.sm->VFXList.empty());
    }
}

TEST(VFXMarker, AMissingAnchorTargetOrCameraLeavesTheEffectWhereThePoolPutIt) {
    VFXScene s;
    VFXMarker marker;
    marker.VFX = kSpark;
    // Far from the origin on all three axes, so an offset applied by mistake would show in the
    // position checks.
    marker.Offset = {5, 5, 5};
    marker.BindPath = "Tail";  // no such bone
    marker.Excute(s.p.object->GetTransform(), s.p.sm);
    ASSERT_NE(s.Spawned(), nullptr);
    EXPECT_EQ(s.Spawned()->GetTransform().Parent(), &s.e.pools.GetTransform());
    ExpectNear(s.Spawned()->GetTransform().Position(), {0, 0, 0});

    marker.BindPath.clear();
    marker.BindType = VFXBindType::AttactTaget;
    marker.Excute(s.p.object->GetTransform(), nullptr);  // no actor, so no target
    ExpectNear(s.Spawned()->GetTransform().Position(), {0, 0, 0});

    // The frame after Destroy lets the removal take effect before the next marker looks for a
    // camera.
    s.e.world.Destroy(s.camera);
    s.e.Frames(1);
    marker.BindType = VFXBindType::Camera;
    marker.Excute(s.p.object->GetTransform(), s.p.sm);
    EXPECT_EQ(s.Spawned()->GetTransform().Parent(), &s.e.pools.GetTransform());
    // All three effects were taken from the pool and stay listed: a missing anchor skips the
    // placement, not the spawn.
    EXPECT_EQ(s.e.pools.allVFX.size(), 3u);

    marker.VFX = kBare;  // a template without the timer: nothing is placed or listed
    marker.Excute(s.p.object->GetTransform(), s.p.sm);
    EXPECT_EQ(s.e.pools.allVFX.size(), 3u);
}

// This world has no effect pool. The receiver is checked for children, because a bound effect
// would hang under it.
TEST(VFXMarker, WithoutAPoolNothingSpawns) {
    ActorWorld f;
    engine::Object& receiver = f.world.CreateObject("Cutscene");
    VFXMarker marker;
    marker.VFX = kSpark;
    marker.Excute(receiver.GetTransform(), nullptr);
    EXPECT_EQ(receiver.GetTransform().ChildCount(), 0);
}

// Two effects fired by different actors are cleared by one marker, so the clearing goes by the
// pool's list and not by who fired. It needs no actor either.
TEST(ClearVFXMarker, ReturnsEveryLiveEffectWhenTheProgressPasses) {
    VFXScene s;  // progress 阶段3
    VFXMarker spawn;
    spawn.VFX = kSpark;
    spawn.Excute(s.p.object->GetTransform(), s.p.sm);
    spawn.Excute(s.b.object->GetTransform(), s.b.sm);
    ClearVFXMarker clear;
    // 阶段 combines several values, and the progress passes when it is one of them. 阶段3 is not in
    // this set, so both effects stay; the set below includes it.
    clear.阶段 = LevelState::阶段4 | LevelState::阶段5;
    clear.Excute(s.p.object->GetTransform(), s.p.sm);
    EXPECT_EQ(s.e.pools.allVFX.size(), 2u);
    clear.阶段 = LevelState::阶段3 | LevelState::阶段4;
    clear.Excute(s.p.object->GetTransform(), nullptr);
    EXPECT_TRUE(s.e.pools.allVFX.empty());
    EXPECT_EQ(s.e.effects.back(), EffectsWorld::Event("Spark", 1, "return"));
}

}  // namespace
}  // namespace vek::game
