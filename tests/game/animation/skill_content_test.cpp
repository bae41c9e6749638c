/*
 * Loads small YAML scenes from a scratch directory, and then the real "Vek" scene, and checks what
 * the loader accepts, which errors it reports and how the loaded actors behave. The scratch tests
 * write their files first, then call BuildPlayer, which adds the scene, makes a new asset store
 * and returns the build with its errors. Expected errors carry a file, line and column, so the
 * layout of the YAML text is part of each test: one more line or space in a literal moves the
 * positions. The tests on the real content share a fixture that loads the scene into its own world
 * and then steps it in frames of 1/60 s.
 */
#include "game/animation/animation_types.h"

#include "game/actor/actor_types.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/animation/skill_track.h"
#include "game/combat/battle_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/flow/flow_types.h"
#include "game/markers/marker_types.h"

#include "engine/anim/anim_types.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_types.h"

#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// Both fixtures fill their registry through this one function, so scratch and real content know
// the same kinds. The expected "is not a registered kind" errors hold only for names it leaves
// unregistered.
void RegisterAll(engine::TypeRegistry& r) { RegisterGameTypes(r); }

// A scratch content root with a player whose skills are "Idle" and "A1".
class SkillContentTest : public ::testing::Test {
protected:
    // Writes the files all tests of the fixture share. sequences/Idle.yaml is not among them
    // although skills/Idle.yaml refers to it, so a test has to call WriteIdle before BuildPlayer.
    SkillContentTest() {
        root_ = TestScratchDir("vek_skill_content");
        // Clears what an aborted earlier run may have left; a directory that does not exist is no
        // error here. A stale file could otherwise satisfy a reference that a test expects to
        // fail.
        fs::remove_all(root_);
        RegisterAll(registry_);
        Write("skills/None_MR.yaml", "type: ActorMR\n");
        // A sequence without tracks: it opens no window and switches no skill, so skills that use
        // it add no errors of their own to a test.
        Write("sequences/A1.yaml", "type: Timeline\nduration: 0.5\n");
        Write("skills/A1.yaml", Record("A1", "sequences/A1.yaml"));
        Write("skills/Idle.yaml", Record("Idle", "sequences/Idle.yaml"));
        // Clip and sequence of a record are independent: Idle2 names its own clip but shares the
        // sequence of A1.
        Write("skills/Idle2.yaml", Record("Idle2", "sequences/A1.yaml"));
        // These four are all the clips the animation player gets. Tests that need a missing clip
        // name another one, such as Walk or Dash.
        for (const char* clip : {"Idle", "Idle2", "A1", "Run"})
            Write(std::string("animations/") + clip + ".yaml",
                  std::string("type: AnimationClip\nname: ") + clip + "\nlength: 0.5\n");
    }
    ~SkillContentTest() override { fs::remove_all(root_); }

    // Returns the text of a skill record, with paths relative to the scratch root. The clip name
    // goes into a flow map unquoted, so it has to be a plain YAML word. The record loads only if
    // skills/None_MR.yaml exists, which the constructor sees to.
    static std::string Record(const std::string& clip, const std::string& sequence) {
        return "type: MyAnimation\ntransitionAsset: {clip: " + clip + "}\nmyTimeLine: " + sequence +
               "\nactorMR: skills/None_MR.yaml\n";
    }
    // Creates the parent directories as needed and replaces a file that already exists, which is
    // how single cases swap a shared record for their own.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole text is on disk before a loader opens the file.
        std::ofstream(root_ / path) << text;
    }
    /// The idle sequence with `tracks` (YAML list items at two spaces' indent).
    void WriteIdle(const std::string& tracks) {
        Write("sequences/Idle.yaml", "type: Timeline\nduration: 1\ntracks:\n" + tracks);
    }
    /// Builds the scene of one actor (an enemy unless `stateFields` say otherwise) with the clips
    /// Idle, Idle2, A1 and Run and MySkill {Idle, Idle2, A1} plus `extraSkills` (YAML entries;
    /// fields of the AnimationManager may follow at 8 spaces); `extraComponents` are list items.
    engine::SceneBuild BuildPlayer(engine::World& world, const std::string& extraSkills = "",
                                   const std::string& stateFields = "", const std::string& extraComponents = "") {
        Write("scenes/Vek.yaml", R"(objects:
  - name: GameManager
    components: [{type: GameManager, playerState: /Player, Leveltest: 第一阶段}]
  - name: Player
    components:
      - {type: StateManager, ID: P, am: ., rigid: .)" +
                                     stateFields + R"(}
      - {type: SequencePlayer}
      - {type: Rigidbody}
      - {type: AnimationPlayer, clips: [animations/Idle.yaml, animations/Idle2.yaml, animations/A1.yaml, animations/Run.yaml]}
)" + extraComponents + R"(      - type: AnimationManager
        sm: .
        pd: .
        _animancer: .
        MySkill:
          Idle: skills/Idle.yaml
          Idle2: skills/Idle2.yaml
          A1: skills/A1.yaml
)" + extraSkills);
        // Each build gets a new store, so a case that rewrote files does not meet assets loaded
        // for the case before. Tests that build repeatedly declare their world inside the loop or
        // block, so the old world is gone before its store is replaced here.
        assets_ = std::make_unique<engine::Assets>(root_, registry_);
        return engine::LoadScene(world, *assets_, "Vek");
    }
    // The fallback text keeps front() from being called on an empty list when a build turns out to
    // have no errors.
    std::string FirstError(const engine::SceneBuild& build) const {
        return build.errors.empty() ? std::string("no error") : build.errors.front().ToString();
    }

    fs::path root_;
    engine::TypeRegistry registry_;
    // Declared after registry_, so it is destroyed first, while the registry it was made with
    // still exists.
    std::unique_ptr<engine::Assets> assets_;
};

// Follows one authored window from YAML to the running actor: first the loaded clip is inspected
// in the sequence asset, then the world is stepped until the StateManager holds the list. Both
// entries answer to attackA with different destinations, so a changed order would show.
TEST_F(SkillContentTest, ASkillSequenceLoadsItsCommandWindowInAuthoredOrder) {
    WriteIdle(
        R"(  - {type: previewTrack, name: AnimTrack, clips: [{start: 0, duration: 1, settings: {type: previewClip}}]}
  - type: SkillTrack
    name: SkillTrack
    clips:
      - start: 0
        duration: 1
        settings:
          type: SkillClip
          阶段: [阶段1, 阶段2]
          skillList: [{input: attackA, destination: A1}, {input: attackA, destination: Idle}]
)");
    engine::World world;
    engine::SceneBuild build = BuildPlayer(world);
    ASSERT_TRUE(build.Ok()) << FirstError(build);
    auto* sm = world.Find("Player")->GetComponent<StateManager>();
    auto* am = world.Find("Player")->GetComponent<AnimationManager>();
    ASSERT_EQ(sm->am.Get(), am);
    const engine::SequenceAsset& idle = *am->MySkill.at("Idle")->myTimeLine;
    EXPECT_TRUE(idle.FindTrack("AnimTrack")->muted);  // by the enabled manager
    // The settings are held by their base type. The cast gives null if the loader built another
    // kind, and the next assertion stops the test before the pointer is used.
    const auto* window = dynamic_cast<const SkillClip*>(idle.FindTrack("SkillTrack")->clips[0].settings.get());
    ASSERT_NE(window, nullptr);
    // The YAML list of two phase names becomes one value with both flags set.
    EXPECT_EQ(window->阶段, LevelState::阶段1 | LevelState::阶段2);

    world.Step(1.0 / 60.0);  // start-up plays "Idle": its window opens
    world.Step(1.0 / 60.0);
    ASSERT_EQ(sm->currentState, "Idle");
    ASSERT_NE(sm->ResponseList, nullptr);
    ASSERT_EQ(sm->ResponseList->size(), 2u);
    EXPECT_EQ((*sm->ResponseList)[0].destination, "A1");  // the first entry of an input wins
}

// Each case breaks one thing, in the idle sequence or in MySkill, and names the start of the first
// error. Errors in the sequence's own syntax point into sequences/Idle.yaml. A sequence that loads
// but names an unknown skill is reported at the MySkill entry in the scene, because only the
// actor's skill set makes it wrong.
TEST_F(SkillContentTest, InvalidSkillContentIsRefusedWithFileAndLine) {
    // The window leads to A9, which BuildPlayer never puts into MySkill. The clip is otherwise
    // well formed, so the missing destination is the one thing to report.
    const std::string window = R"(  - type: SkillTrack
    name: SkillTrack
    clips: [{start: 0, duration: 1, settings: {type: SkillClip, skillList: [{input: attackA, destination: A9}]}}]
)";
    struct Case {
        const char* name;
        std::string idleTracks;
        std::string extraSkills;
        std::string error;  // the start of the first error
    } cases[] = {
        {"a command window to a skill not in MySkill", window, "",
         "scenes/Vek.yaml:15:11: Player/AnimationManager.MySkill: skill 'Idle': its sequence sequences/Idle.yaml opens "
         "a command window to 'A9', which is not in MySkill"},
        {"a skill change of the actor to a skill not in MySkill",
         "  - {type: SkillChangeTrack, name: C, clips: [{start: 0, duration: 1, settings: {type: SkillChangeClip, "
         "Skill: Dash}}]}\n",
         "",
         "scenes/Vek.yaml:15:11: Player/AnimationManager.MySkill: skill 'Idle': its sequence sequences/Idle.yaml "
         "switches to 'Dash'"},
        {"a MySkill entry whose record does not load", "", "          Dash: skills/Dash.yaml\n",
         "scenes/Vek.yaml:18:17: Player/AnimationManager.MySkill[Dash]: file 'skills/Dash.yaml' not found"},
        {"an unknown track kind", "  - {type: FooTrack, name: F}\n", "",
         "sequences/Idle.yaml:4:12: tracks[0].type: 'FooTrack' is not a registered kind"},
        {"an unknown marker kind", "  - {type: MarkerTrack, name: M, markers: [{type: FooMarker, time: 0.1}]}\n", "",
         "sequences/Idle.yaml:4:51: tracks[0].markers[0].type: 'FooMarker' is not a registered kind"},
        {"an unknown clip field",
         "  - {type: SkillTrack, name: S, clips: [{start: 0, duration: 1, settings: {type: SkillClip, skilList: "
         "[]}}]}\n",
         "", "sequences/Idle.yaml:4:93: tracks[0].clips[0].settings.skilList: unknown field of SkillClip"},
        {"a phase set that is no set of flags",
         "  - {type: AnimSwitchTrack, name: U, clips: [{start: 0, duration: 1, settings: {type: AnimSwitchClip, 阶段: "
         "5}}]}\n",
         "", "sequences/Idle.yaml:4:111: tracks[0].clips[0].settings.阶段: 5 is not a combination of LevelState flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare "tracks:" key would be a YAML null, so a case without tracks writes an explicit
        // empty list.
        WriteIdle(c.idleTracks.empty() ? "  []\n" : c.idleTracks);
        engine::World world;
        engine::SceneBuild build = BuildPlayer(world, c.extraSkills);
        ASSERT_FALSE(build.Ok());
        const std::string text = FirstError(build);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test. Cases may leave off the end of a message, as the one for 'Dash' does after
        // "switches to 'Dash'".
        EXPECT_EQ(text.rfind(c.error, 0), 0u) << text;
        // A refused scene must leave no half-built actor behind, even when the error lies in a
        // file the scene merely refers to.
        EXPECT_EQ(world.Find("Player"), nullptr);
    }
}

// Covers skills and clips the game would ask for during play, so that their absence shows at load.
// Which skills are required depends on the actor: its Type, and whether it has a BattleManager.
// Unlike the test above, it compares the complete error list, so an additional or reordered error
// fails too.
TEST_F(SkillContentTest, AnActorThatCouldGetStuckIsRefusedWithFileAndLine) {
    const std::string battle = "      - {type: BattleManager, sm: .}\n";
    const std::string missing = "scenes/Vek.yaml:15:11: Player/AnimationManager.MySkill: ";
    const std::string missingBelow = "scenes/Vek.yaml:16:11: Player/AnimationManager.MySkill: ";  // after `battle`
    const std::string hurt = "' is missing: hit resolution plays it when the actor is hurt";
    struct Case {
        const char* name;
        std::string extraSkills, stateFields, extraComponents;
        // Path and text of files to write over the shared ones before the build.
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> errors;  // all of them, in order
    } cases[] = {
        {"a skill playing a clip the animation player lacks",
         "          Dash: skills/Dash.yaml\n",
         "",
         "",
         {{"skills/Dash.yaml", Record("Dash", "sequences/A1.yaml")}},
         {"scenes/Vek.yaml:18:17: Player/AnimationManager.MySkill[Dash]: skill 'Dash' (skills/Dash.yaml) plays clip "
          "'Dash', which the animation player on 'Player' does not have"}},
        {"a locomotion transition naming a missing clip",
         "        WalkT: {clip: Walk}\n        WalkT2: {clip: Run}\n",
         "",
         "",
         {},
         {"scenes/Vek.yaml:18:16: Player/AnimationManager.WalkT: WalkT plays clip 'Walk', which the animation "
          "player on 'Player' does not have"}},
        {"an enemy without its phase-5 rest",
         "",
         "",
         "",
         {{"skills/Idle2.yaml",
           "type: MyAnimation\nmyTimeLine: "
           "sequences/A1.yaml\nactorMR: skills/None_MR.yaml\n"}},
         {"scenes/Vek.yaml:16:18: Player/AnimationManager.MySkill[Idle2]: 'Idle2' needs a transitionAsset: the actor "
          "rests in it in phase 5"}},
        {"the player character without its QTE strike",
         "",
         ", Type: Play",
         "",
         {},
         {missing + "'A_QTE' is missing: a QTE window plays it on the player character"}},
        {"an actor that can be hurt without its hurt states",
         "",
         ", bm: .",
         battle,
         {},
         {missingBelow + "'Hurt_Back" + hurt, missingBelow + "'Hurt_Left" + hurt, missingBelow + "'Hurt_Right" + hurt,
          missingBelow + "'Hurt_Down" + hurt, missingBelow + "'Hurt_Fly" + hurt, missingBelow + "'Hurt_Stun" + hurt,
          missingBelow + "'Hurt_Up" + hurt}},
        {"a bullet that can be hit plays Hurt_Left and never rests in Idle2",
         "",
         ", Type: Bullet, bm: .",
         battle,
         {},
         {missingBelow + "'Hurt_Left" + hurt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIdle("  []\n");
        for (const auto& [file, text] : c.files) Write(file, text);
        engine::World world;
        engine::SceneBuild build = BuildPlayer(world, c.extraSkills, c.stateFields, c.extraComponents);
        std::vector<std::string> errors;
        for (const engine::ContentError& e : build.errors) errors.push_back(e.ToString());
        // For the actor that can be hurt, this demands all seven missing states in one report, in
        // the order the check goes through them; the first one does not end the check.
        EXPECT_EQ(errors, c.errors);
        // One case replaces this record with one that has no transitionAsset. Writing the shared
        // text back keeps the cases independent of their order. A failed EXPECT above does not
        // leave the loop, so this line runs in that case too.
        Write("skills/Idle2.yaml", Record("Idle2", "sequences/A1.yaml"));
    }
}

// The tree asset knows no actor, so its skill names can be checked only once a scene attaches it
// to one. The same tree is built twice: on an actor that lacks nearly everything, then on one that
// has it all. Errors point into the tree file, at the node, not into the scene.
TEST_F(SkillContentTest, SkillsATreeStartsAreCheckedWhereTheTreeMeetsItsActor) {
    WriteIdle("  []\n");
    // The node that takes its skill from the variable has no fixed name to look up, and no error
    // is expected for it. Kick sits below an Inverter to show that the check goes down into
    // children of children. A1 exists and also stays silent.
    Write("trees/t.yaml", R"(type: BehaviorTreeAsset
variables:
  Skill: string
root:
  type: Sequence
  children:
    - {type: AISetSkill, skillName: A1}
    - {type: AISetSkill, skillName: Slash}
    - {type: SetSkillCommand, skillName: {var: Skill}}
    - type: Inverter
      child: {type: SetSkillCommand, skillName: Kick}
    - {type: SetDash}
    - {type: SetRun}
    - {type: TryCounter}
)");
    const std::string tree = "      - {type: BehaviorTree, tree: trees/t.yaml}\n";
    {
        // Without the input component, the locomotion transitions or the counter-attack.
        engine::World world;
        // The actor is its own target, so the counter-attack is looked up in its own MySkill.
        engine::SceneBuild build = BuildPlayer(world, "", ", Target: .", tree);
        std::vector<std::string> errors;
        for (const engine::ContentError& e : build.errors) errors.push_back(e.ToString());
        const std::string self = "' that runs this tree";
        // Errors come in tree order, and a node can give several: SetDash reports the absent
        // InputManager and still goes on to DashLeft and DashRight.
        EXPECT_EQ(errors,
                  (std::vector<std::string>{
                      "trees/t.yaml:8:37: root.children[1].skillName: skill 'Slash' is not in the MySkill of "
                      "the actor 'Player" +
                          self,
                      "trees/t.yaml:11:49: root.children[3].child.skillName: skill 'Kick' is not in the "
                      "MySkill of the actor 'Player" +
                          self,
                      "trees/t.yaml:12:7: root.children[4]: SetDash picks its skill from the InputManager of "
                      "'Player' (StateManager.input), which is not set",
                      "trees/t.yaml:12:7: root.children[4]: skill 'DashLeft' is not in the MySkill of the actor "
                      "'Player" +
                          self,
                      "trees/t.yaml:12:7: root.children[4]: skill 'DashRight' is not in the MySkill of the "
                      "actor 'Player" +
                          self,
                      "trees/t.yaml:13:7: root.children[5]: SetRun picks its skill from the InputManager of "
                      "'Player' (StateManager.input), which is not set",
                      "trees/t.yaml:13:7: root.children[5]: SetRun walks with WalkT and WalkT2 of the "
                      "AnimationManager of 'Player', which name no clip",
                      // The counter-attack is the target's; here the actor targets itself.
                      "trees/t.yaml:14:7: root.children[6]: skill 'CounterAttack' is not in the MySkill of "
                      "the actor 'Player" +
                          self,
                  }));
    }
    {
        // The same tree on an actor that has all of it, the eight-direction sets included.
        for (const char* skill : {"Slash", "Kick", "DashLeft", "DashRight", "Walk", "CounterAttack"})
            Write(std::string("skills/") + skill + ".yaml", Record("A1", "sequences/A1.yaml"));
        // All eight directions need a skill that is in MySkill. Two skills are enough to fill
        // them, since only their presence matters here.
        const std::string sets =
            "{up: DashLeft, upRight: DashLeft, right: DashLeft, downRight: DashLeft, down: "
            "DashRight, downLeft: DashRight, left: DashRight, upLeft: DashRight}";
        std::string skills;
        // Ten spaces of indent make these lines further entries of MySkill. The WalkT fields
        // appended below have eight, which ends the map and returns to the AnimationManager, so
        // they have to come last.
        for (const char* skill : {"Slash", "Kick", "DashLeft", "DashRight", "CounterAttack"})
            skills += std::string("          ") + skill + ": skills/" + skill + ".yaml\n";
        engine::World world;
        engine::SceneBuild build = BuildPlayer(
            world, skills + "        WalkT: {clip: Run}\n        WalkT2: {clip: Run}\n", ", Target: ., input: .",
            tree + "      - {type: InputManager, sm: ., dash8: " + sets + ", dash8_2: " + sets + ", run8: " + sets +
                ", run8_2: " + sets + "}\n");
        EXPECT_TRUE(build.Ok()) << FirstError(build);
    }
}

// The player has no Hurt_Back, yet the build passes: with Target set, the skill belongs to another
// actor and is not looked up in this MySkill. The same kind of clip without Target is refused
// above, in the case that switches to Dash.
TEST_F(SkillContentTest, ASkillChangeOfTheTargetNamesTheTargetsSkill) {
    WriteIdle(
        "  - {type: SkillChangeTrack, name: C, clips: [{start: 0, duration: 1, settings: {type: SkillChangeClip, "
        "Target: true, Skill: Hurt_Back}}]}\n");
    engine::World world;
    engine::SceneBuild build = BuildPlayer(world);
    EXPECT_TRUE(build.Ok()) << FirstError(build);
}

/// The shipped scene "Vek", loaded into `world_` by `Load`.
class ShippedContent : public ::testing::Test {
protected:
    ShippedContent() { RegisterAll(registry_); }
    // An ASSERT leaves only the function it stands in. Callers therefore wrap Load in
    // ASSERT_NO_FATAL_FAILURE, or the test would go on with a world that failed to load.
    void Load() {
        engine::SceneBuild build = engine::LoadScene(world_, assets_, "Vek");
        ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    }

    engine::TypeRegistry registry_;
    engine::Assets assets_{VEK_CONTENT_DIR, registry_};
    // Declared last so that it is destroyed first, before the assets and the registry.
    engine::World world_;
};

TEST_F(ShippedContent, ThePlayerStartsWithItsBirthSkill) {
    std::vector<std::string> skills;
    // Added before Load so that events from loading and from the first frame are both caught. Each
    // line is cut at "actor", which keeps whatever precedes that key out of the comparison.
    world_.Events().AddListener([&](const std::string& line) {
        if (line.find("\"ev\":\"skill\"") != std::string::npos) skills.push_back(line.substr(line.find("\"actor\"")));
    });
    ASSERT_NO_FATAL_FAILURE(Load());
    world_.Step(1.0 / 60.0);
    ASSERT_FALSE(skills.empty());
    // Only the first skill counts; later ones in the same frame would not fail the test.
    EXPECT_EQ(skills.front(), R"("actor":"主角","name":"Birth","loop":false})");
}

TEST_F(ShippedContent, ThePlayerAndTheBossCarryTheirFullSetOfSubComponents) {
    ASSERT_NO_FATAL_FAILURE(Load());
    for (const char* name : {"Player", "Boss"}) {
        SCOPED_TRACE(name);
        const engine::Object* actor = world_.Find(name);
        ASSERT_NE(actor, nullptr);
        const StateManager* sm = actor->GetComponent<StateManager>();
        ASSERT_NE(sm, nullptr);
        // Each on the StateManager's object, each owned by it.
        EXPECT_EQ(sm->input.Get(), actor->GetComponent<InputManager>());
        EXPECT_EQ(sm->am.Get(), actor->GetComponent<AnimationManager>());
        EXPECT_EQ(sm->wm.Get(), actor->GetComponent<WeaponManager>());
        EXPECT_EQ(sm->bm.Get(), actor->GetComponent<BattleManager>());
        for (const SMInterface* part :
             std::initializer_list<const SMInterface*>{sm->input.Get(), sm->am.Get(), sm->wm.Get(), sm->bm.Get()}) {
            // The comparisons above also hold when both sides are null. This assertion is what
            // proves that the component exists, and it guards the access to sm below.
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->sm.Get(), sm);
        }
        EXPECT_TRUE(sm->animancer && sm->rigid && sm->behaviorTree);
    }
}

// Checks that the club returns both when the skill runs on and when another skill cuts it short.
TEST_F(ShippedContent, TheBossPutsItsClubAsideWhileItCallsTheStormAndHasItBackAfter) {
    ASSERT_NO_FATAL_FAILURE(Load());
    world_.Step(1.0 / 60.0);  // the title: the boss's decisions are off
    const engine::Object* club = world_.Find("Boss/Model/ShoulderR/Club");
    ASSERT_NE(club, nullptr);
    AnimationManager* boss = world_.Find("Boss")->GetComponent<AnimationManager>();
    ASSERT_NE(boss, nullptr);
    auto stepSeconds = [this](double seconds) {
        // The product is cut to whole frames: 0.5 s gives 30 steps, 0.9 s gives 54 and 0.1 s gives
        // 6.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) world_.Step(1.0 / 60.0);
    };
    // Both passes use the same boss, so the second starts from what the first left behind. The
    // assertion on the club at the top checks that this is the state with the club in hand.
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted by a hurt" : "the whole call");
        ASSERT_TRUE(club->ActiveSelf());
        boss->Play("CallThunder", false);
        stepSeconds(0.5);
        EXPECT_FALSE(club->ActiveSelf()) << "both hands are raised to the sky";
        if (interrupted) boss->Play("Hurt_Left", false);
        // The full call is observed at 1.4 s in total. After a hurt, the club has to be back
        // within 0.1 s, long before that.
        stepSeconds(interrupted ? 0.1 : 0.9);
        EXPECT_TRUE(club->ActiveSelf()) << "back in hand";
    }
}

}  // namespace
}  // namespace vek::game
