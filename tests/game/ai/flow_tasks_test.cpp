// The tasks that reach the game's services and the game clock. Recording flow and interface
// services, added to the test's world, record the calls; the music service is the real one.
#include "ai_fixture.h"

#include "engine/audio/audio_source.h"
#include "game/actor/recording_interface.h"
#include "game/audio/audio_manager.h"
#include "game/flow/game_manager.h"

namespace vek::game {
namespace {

// Runs tasks that reach game-wide services or the clock from an object with no actor on it, and
// checks what happens when a service is absent as well as when it is there. The recording flow
// manager overrides the flow steps and notes each call by name, so a test can tell which step a
// level number chose. Services are looked up when a task runs, which lets a probe that has already
// run without one find it later. The cool-down test depends on the exact order of frames.
struct RecordingFlow final : GameManager {
    void 阶段3开始() override { calls.push_back("阶段3开始"); }
    void 阶段4开始() override { calls.push_back("阶段4开始"); }
    void 阶段4结束() override { calls.push_back("阶段4结束"); }
    void 阶段5开始() override { calls.push_back("阶段5开始"); }
    void 阶段5结束() override { calls.push_back("阶段5结束"); }
    void 最后B的初始化() override { calls.push_back("最后B的初始化"); }
    std::vector<std::string> calls;
};

class FlowTasksTest : public test::AiTest {
protected:
    // Carries the probes of all tests here; it has no StateManager, so these tasks must manage
    // without an actor.
    engine::Object& holder = World().CreateObject("Holder");
};

// Levels 3 to 8 map to one flow step each, and from 5 on the names lag behind the numbers: 5 calls
// 阶段4结束 and 6 calls 阶段5开始. The neighbours 2 and 9 and the negative -1 call nothing, yet the task
// still succeeds.
TEST_F(FlowTasksTest, ChangeLevelRunsTheNumberedFlowStepAndAlwaysSucceeds) {
    test::Probe probe = AddProbe(holder, "{type: ChangeLevel, Level: {var: Level}}", "  Level: int\n");
    struct Case {
        int level;
        const char* step;  // "" when none
    } cases[] = {{2, ""},          {3, "阶段3开始"},     {4, "阶段4开始"}, {5, "阶段4结束"}, {6, "阶段5开始"},
                 {7, "阶段5结束"}, {8, "最后B的初始化"}, {9, ""},          {-1, ""}};
    {
        RecordingFlow& flow = World().CreateObject("GameManager").AddComponent<RecordingFlow>();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.level);
            probe.Var<int>("Level") = c.level;
            // Cleared for each row, so the comparison sees the calls of one run and catches an
            // extra call as well as a missing one.
            flow.calls.clear();
            EXPECT_EQ(Run(probe), "Success");
            EXPECT_EQ(flow.calls, *c.step ? std::vector<std::string>{c.step} : std::vector<std::string>{});
        }
        // Immediate destruction removes the service before the last run below. The reference flow
        // is dead from here on, which is why it lives in this inner scope.
        World().DestroyImmediate(flow.GetObject());
    }
    probe.Var<int>("Level") = 3;
    EXPECT_EQ(Run(probe), "Success") << "without the flow service the call ends there";
}

TEST_F(FlowTasksTest, IsCDPassesStrictlyAfterTheStampPlusTheCoolDown) {
    test::Probe stampThenTest = AddProbe(
        holder, "{type: Sequence, children: [{type: SetCD, cdKey: {var: Stamp}}, {type: IsCD, cdKey: {var: Stamp}}]}",
        "  Stamp: float\n");
    test::Probe later =
        AddProbe(holder, "{type: IsCD, cdKey: {var: Stamp}, cd: {var: CD}}", "  Stamp: float\n  CD: float\n");
    test::Probe unbound = AddProbe(holder, "{type: IsCD}");

    // The zero-length step ticks the tree while game time is still 0, so it must come before any
    // other frame. The next Run moves the clock to 0.02, and 0.02 > 0 passes.
    unbound.tree->SetEnabled(true);
    World().Step(0.0);  // a tick before the game clock has started
    EXPECT_EQ(unbound.Var<std::string>("Outcome"), "Failure") << "0 is not above 0 + 0";
    EXPECT_EQ(Run(unbound), "Success");
    EXPECT_EQ(Run(stampThenTest), "Failure") << "the same instant is not above the stamp";
    EXPECT_FLOAT_EQ(stampThenTest.Var<float>("Stamp"), static_cast<float>(World().GetTime().GameTime()));

    // The stamps are relative to a time fixed before the loop, while each Run adds 0.02 s. In the
    // second row the limit is (now - 1) + 1 = now, already passed; in the fourth it is now + 1,
    // still ahead after four frames, or 0.08 s.
    const float now = static_cast<float>(World().GetTime().GameTime());
    struct Case {
        float stamp, cd;
        const char* expected;
    } cases[] = {{now, 1.0f, "Failure"},
                 {now - 1.0f, 1.0f, "Success"},
                 {now - 0.5f, 0.5f, "Success"},
                 {now + 1.0f, 0.0f, "Failure"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamp " << c.stamp << ", cd " << c.cd);
        later.Var<float>("Stamp") = c.stamp;
        later.Var<float>("CD") = c.cd;
        EXPECT_EQ(Run(later), c.expected);  // one frame (0.02 s) after `now`
    }
}

// Failed runs must leave nothing in hintDirs, since the final list holds exactly the directions of
// the two successful ones. 上 is what the task sends when no dir is given.
TEST_F(FlowTasksTest, MoGuTouSwitchSetsTheJoystickHintDirection) {
    test::Probe fixedUp = AddProbe(holder, "{type: MoGuTouSwitch}");
    test::Probe left = AddProbe(holder, "{type: MoGuTouSwitch, dir: 左}");
    EXPECT_EQ(Run(fixedUp), "Failure") << "without the interface the hint is missing";
    test::RecordingInterface& ui = test::AddRecordingInterface(World());
    ui.hasJoystickHint = false;
    EXPECT_EQ(Run(fixedUp), "Failure") << "an interface without its hint component";
    ui.hasJoystickHint = true;
    EXPECT_EQ(Run(fixedUp), "Success");
    EXPECT_EQ(Run(left), "Success");
    EXPECT_EQ(ui.hintDirs, (std::vector<Dir>{Dir::上, Dir::左}));
}

TEST_F(FlowTasksTest, SetBGMSwitchesTheMusicOnEntryWithItsDefaultsOrItsVariables) {
    test::Probe defaults = AddProbe(holder, "{type: SetBGM}");
    test::Probe bound =
        AddProbe(holder, "{type: SetBGM, 背景音索引: {var: Index}, 过渡时间: 2.5, 是否等待上个片段结束在切换: false}",
                 "  Index: {type: int, value: 7}\n");
    EXPECT_EQ(Run(defaults), "Success") << "without the audio service the call ends there";
    World().CreateObject("GameManager").AddComponent<GameManager>();
    engine::Object& root = World().CreateObject("AudioManager");
    auto& a = World().CreateObject("A", &root.GetTransform()).AddComponent<engine::AudioSource>();
    auto& b = World().CreateObject("B", &root.GetTransform()).AddComponent<engine::AudioSource>();
    AudioManager& music = root.AddComponent<AudioManager>();
    music.背景音源 = &a;
    music.背景音源2 = &b;
    // Eight clips make index 7, which the bound probe asks for, the last valid one.
    for (int i = 0; i < 8; ++i)
        music.背景音列表.emplace_back(
            engine::AudioClip::FromSamples("m" + std::to_string(i), 1, std::vector<float>(480)));

    EXPECT_EQ(Run(defaults), "Success");
    EXPECT_FALSE(music.随机循环音效开启) << "music 0 (the default) ends the playlist";
    EXPECT_FALSE(a.IsPlaying()) << "and 0 already counts as playing";
    // This must follow the default run, so that the switch goes from music 0 to 7. One frame later
    // the volume is 0.05 / 2.5 = 0.02.
    EXPECT_EQ(Run(bound), "Success");
    EXPECT_EQ(music.nowIndex, 7);
    EXPECT_EQ(a.Clip(), music.背景音列表[7]) << "switched at once: no wait";
    EXPECT_FLOAT_EQ(a.Volume(), 0.05f / 2.5f) << "the first step of a 2.5-second fade";
}

}  // namespace
}  // namespace vek::game
