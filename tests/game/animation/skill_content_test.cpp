#include "game/animation/animation_types.h"

#include "game/actor/actor_types.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/animation/skill_track.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

void RegisterAll(engine::TypeRegistry& r) { RegisterGameTypes(r); }

// A scratch content root with a player whose skills are "Idle" and "A1".
class SkillContentTest : public ::testing::Test {
protected:
    SkillContentTest() {
        root_ = fs::temp_directory_path() /
                ("vek_skill_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        RegisterAll(registry_);
        Write("skills/None_MR.yaml", "type: ActorMR\n");
        Write("sequences/A1.yaml", "type: Timeline\nduration: 0.5\n");
        Write("skills/A1.yaml", Record("A1", "sequences/A1.yaml"));
        Write("skills/Idle.yaml", Record("Idle", "sequences/Idle.yaml"));
    }
    ~SkillContentTest() override { fs::remove_all(root_); }

    static std::string Record(const std::string& clip, const std::string& sequence) {
        return "type: MyAnimation\ntransitionAsset: {clip: " + clip + "}\nmyTimeLine: " + sequence +
               "\nactorMR: skills/None_MR.yaml\n";
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    /// The idle sequence with `tracks` (YAML list items at two spaces' indent).
    void WriteIdle(const std::string& tracks) { Write("sequences/Idle.yaml", "type: Timeline\nduration: 1\ntracks:\n" + tracks); }
    /// Builds the scene of one player with MySkill {Idle, A1} plus `extraSkills` (YAML entries).
    engine::SceneBuild BuildPlayer(engine::World& world, const std::string& extraSkills = "") {
        Write("scenes/Vek.yaml", R"(objects:
  - name: GameManager
    components: [{type: GameManager, playerState: /Player}]
  - name: Player
    components:
      - {type: StateManager, ID: P, am: ., rigid: .}
      - {type: SequencePlayer}
      - {type: Rigidbody}
      - type: AnimationManager
        sm: .
        pd: .
        MySkill:
          Idle: skills/Idle.yaml
          A1: skills/A1.yaml
)" + extraSkills);
        assets_ = std::make_unique<engine::Assets>(root_, registry_);
        return engine::LoadScene(world, *assets_, "Vek");
    }
    std::string FirstError(const engine::SceneBuild& build) const {
        return build.errors.empty() ? std::string("no error") : build.errors.front().ToString();
    }

    fs::path root_;
    engine::TypeRegistry registry_;
    std::unique_ptr<engine::Assets> assets_;
};

TEST_F(SkillContentTest, ASkillSequenceLoadsItsCommandWindowInAuthoredOrder) {
    WriteIdle(R"(  - {type: previewTrack, name: AnimTrack, clips: [{start: 0, duration: 1, settings: {type: previewClip}}]}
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
    const auto* window = dynamic_cast<const SkillClip*>(idle.FindTrack("SkillTrack")->clips[0].settings.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->阶段, LevelState::阶段1 | LevelState::阶段2);

    world.Step(1.0 / 60.0);  // start-up plays "Idle": its window opens
    world.Step(1.0 / 60.0);
    ASSERT_EQ(sm->currentState, "Idle");
    ASSERT_NE(sm->ResponseList, nullptr);
    ASSERT_EQ(sm->ResponseList->size(), 2u);
    EXPECT_EQ((*sm->ResponseList)[0].destination, "A1");  // the first entry of an input wins
}

TEST_F(SkillContentTest, InvalidSkillContentIsRefusedWithFileAndLine) {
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
         "scenes/Vek.yaml:13:11: Player/AnimationManager.MySkill: skill 'Idle': its sequence sequences/Idle.yaml opens "
         "a command window to 'A9', which is not in MySkill"},
        {"a skill change of the actor to a skill not in MySkill",
         "  - {type: SkillChangeTrack, name: C, clips: [{start: 0, duration: 1, settings: {type: SkillChangeClip, "
         "Skill: Dash}}]}\n",
         "", "scenes/Vek.yaml:13:11: Player/AnimationManager.MySkill: skill 'Idle': its sequence sequences/Idle.yaml "
             "switches to 'Dash'"},
        {"a MySkill entry whose record does not load", "", "          Dash: skills/Dash.yaml\n",
         "scenes/Vek.yaml:15:17: Player/AnimationManager.MySkill[Dash]: file 'skills/Dash.yaml' not found"},
        {"an unknown track kind", "  - {type: FooTrack, name: F}\n", "",
         "sequences/Idle.yaml:4:12: tracks[0].type: 'FooTrack' is not a registered kind"},
        {"an unknown marker kind", "  - {type: MarkerTrack, name: M, markers: [{type: FooMarker, time: 0.1}]}\n", "",
         "sequences/Idle.yaml:4:51: tracks[0].markers[0].type: 'FooMarker' is not a registered kind"},
        {"an unknown clip field",
         "  - {type: SkillTrack, name: S, clips: [{start: 0, duration: 1, settings: {type: SkillClip, skilList: []}}]}\n",
         "", "sequences/Idle.yaml:4:93: tracks[0].clips[0].settings.skilList: unknown field of SkillClip"},
        {"a phase set that is no set of flags",
         "  - {type: AnimSwitchTrack, name: U, clips: [{start: 0, duration: 1, settings: {type: AnimSwitchClip, 阶段: 5}}]}\n",
         "", "sequences/Idle.yaml:4:111: tracks[0].clips[0].settings.阶段: 5 is not a combination of LevelState flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIdle(c.idleTracks.empty() ? "  []\n" : c.idleTracks);
        engine::World world;
        engine::SceneBuild build = BuildPlayer(world, c.extraSkills);
        ASSERT_FALSE(build.Ok());
        const std::string text = FirstError(build);
        EXPECT_EQ(text.rfind(c.error, 0), 0u) << text;
        EXPECT_EQ(world.Find("Player"), nullptr);
    }
}

TEST_F(SkillContentTest, ASkillChangeOfTheTargetNamesTheTargetsSkill) {
    WriteIdle("  - {type: SkillChangeTrack, name: C, clips: [{start: 0, duration: 1, settings: {type: SkillChangeClip, "
              "Target: true, Skill: Hurt_Back}}]}\n");
    engine::World world;
    engine::SceneBuild build = BuildPlayer(world);
    EXPECT_TRUE(build.Ok()) << FirstError(build);
}

TEST(ShippedContent, ThePlayerStartsWithItsBirthSkill) {
    engine::TypeRegistry registry;
    RegisterAll(registry);
    engine::Assets assets(VEK_CONTENT_DIR, registry);
    engine::World world;
    std::vector<std::string> skills;
    world.Events().AddListener([&](const std::string& line) {
        if (line.find("\"ev\":\"skill\"") != std::string::npos) skills.push_back(line.substr(line.find("\"actor\"")));
    });
    engine::SceneBuild build = engine::LoadScene(world, assets, "Vek");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    world.Step(1.0 / 60.0);
    ASSERT_FALSE(skills.empty());
    EXPECT_EQ(skills.front(), R"("actor":"主角","name":"Birth","loop":false})");
}

}  // namespace
}  // namespace vek::game
