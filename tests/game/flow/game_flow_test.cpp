// Start-up, the phase-1 approach, the cut-scene answer and the waits before a reload or the quit.
#include "game/flow/game_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/ui_button.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/audio/audio_manager.h"
#include "game/markers/flow_markers.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vek::game {
namespace {

// An override from 1 to 6 decides alone, whatever the keys hold. Otherwise a set menu flag leads
// to the menu, and without it the stored checkpoint picks the phase. The stored checkpoint is
// passed on unchanged even when the menu opens: keys (1, 5) give the menu with checkpoint 5, and 6
// or -1 also come back as they were.
TEST(StartPoint, TheOverrideOrTheKeysGiveTheProgress) {
    struct Case {
        LevelTest test;
        int fromMenu, checkpoint;  // stored keys
        LevelState progress;
        int chosenCheckpoint;
    } cases[] = {
        {LevelTest::None, 0, 0, LevelState::主菜单, 0},  // first launch: no keys
        {LevelTest::None, 1, 5, LevelState::主菜单, 5},  // the menu flag wins over a checkpoint
        {LevelTest::None, 0, 1, LevelState::阶段1, 1},
        {LevelTest::None, 0, 2, LevelState::阶段2, 2},
        {LevelTest::None, 0, 5, LevelState::阶段5, 5},
        {LevelTest::None, 0, 6, LevelState::主菜单, 6},  // a checkpoint outside 0..5
        {LevelTest::None, 0, -1, LevelState::主菜单, -1},
        {LevelTest::从头开始, 0, 5, LevelState::主菜单, 1},  // the menu with a checkpoint of 1
        {LevelTest::第一阶段, 1, 0, LevelState::阶段1, 1},   // whatever is stored
        {LevelTest::第三阶段, 1, 0, LevelState::阶段3, 3},
        {LevelTest::第四阶段, 0, 2, LevelState::阶段4, 4},
        {LevelTest::第五阶段, 1, 1, LevelState::阶段5, 5},
        {static_cast<LevelTest>(7), 0, 2, LevelState::阶段2, 2},  // outside 1..6: the keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.test) << " " << c.fromMenu << " " << c.checkpoint);
        const StartPoint start = ChooseStartPoint(c.test, c.fromMenu, c.checkpoint);
        EXPECT_EQ(start.progress, c.progress);
        EXPECT_EQ(start.checkpoint, c.chosenCheckpoint);
    }
}

// The result can be empty, which keeps a refused text apart from "0", a valid way to write None.
// The whole text must be a number from 0 to 6 or a known name, so "2x" is refused and not read as
// 2.
TEST(StartPoint, LevelTestReadsANameOrANumber) {
    EXPECT_EQ(LevelTestFromName("第五阶段"), LevelTest::第五阶段);
    EXPECT_EQ(LevelTestFromName("1"), LevelTest::从头开始);
    EXPECT_EQ(LevelTestFromName("0"), LevelTest::None);
    for (const char* bad : {"7", "-1", "", "第六阶段", "2x"}) EXPECT_FALSE(LevelTestFromName(bad)) << bad;
}

// Remembers what the game flow plays on the interface.
struct RecordingUi final : UIManager {
    std::vector<std::pair<std::string, std::string>> plays;
    // Records the name the caller asked for and then passes it on, since UIManager may show
    // another state for it, as it does for "受击击飞" in phase 5.
    void 动画Play(std::string_view 主体, std::string_view 动画名称) override {
        plays.emplace_back(主体, 动画名称);
        UIManager::动画Play(主体, 动画名称);
    }
    // Searches everything played since the fixture was built, because the list is not cleared
    // between steps.
    bool Played(std::string_view subject, std::string_view state) const {
        for (const auto& [s, n] : plays)
            if (s == subject && n == state) return true;
        return false;
    }
};

// A scene with the services, the two fighters, poses and the game flow at the origin. The
// GameManager is added by Start(), so each test can set keys and fields before its start-up.
class Flow : public ::testing::Test {
protected:
    Flow() {
        // The loader notes the scene name and reports success without building anything, so a
        // reload shows up as an entry in loads_.
        world_.SetSceneLoader([this](engine::World&, const std::string& name) {
            loads_.push_back(name);
            return true;
        });
        audio_ = &world_.CreateObject("AudioManager").AddComponent<AudioManager>();
        for (engine::Weak<engine::AudioSource>* source : {&audio_->背景音源, &audio_->背景音源2}) {
            engine::AudioSource& s = world_.CreateObject("Music").AddComponent<engine::AudioSource>();
            *source = &s;
        }
        music_ = std::vector<float>(4800, 0.1f);
        for (int i = 0; i < 23; ++i)
            audio_->背景音列表.push_back(engine::AudioClipRef(engine::AudioClip::FromSamples("m", 1, music_)));
        ui_ = &world_.CreateObject("UIManager").AddComponent<RecordingUi>();
        player_ = &Fighter("Player");
        // The approach is measured from the origin, where the game flow stands. At 100 the player
        // cannot set off the cut scene by accident.
        player_->GetObject().GetTransform().SetPosition({100.0f, 0.0f, 0.0f});  // far from the flow
        boss_ = &Fighter("Boss");
        phase5Pose_ = &world_.CreateObject("Player5");
        phase5Pose_->GetTransform().SetPosition({3.0f, 0.0f, -8.0f});
        // Ten seconds leave room for the times 1 and 6 used by the cut-scene test.
        show_.name = "转阶段2_TimeLine";
        show_.duration = 10.0;
    }

    // Links the two components in both directions, as the tests reach the input through the
    // StateManager.
    StateManager& Fighter(const char* name) {
        engine::Object& object = world_.CreateObject(name);
        StateManager& sm = object.AddComponent<StateManager>();
        InputManager& input = object.AddComponent<InputManager>();
        input.sm = &sm;
        sm.input = &input;
        return sm;
    }

    // Adds the director and the GameManager to one object, fills in the references and only then
    // runs a frame. Start-up happens in that frame, so keys and listeners it should see must be
    // set before this call.
    GameManager& Start(LevelTest test = LevelTest::None) {
        engine::Object& object = world_.CreateObject("GameManager");
        director_ = &object.AddComponent<engine::SequencePlayer>();
        game_ = &object.AddComponent<GameManager>();
        game_->Leveltest = test;
        game_->playerState = player_;
        game_->enemyState = boss_;
        game_->主角五阶段位置 = phase5Pose_;
        // The fixture owns show_, so the shared pointer gets a deleter that does nothing; a normal
        // one would try to free a member.
        game_->转阶段2_TimeLine = engine::AssetRef<engine::SequenceAsset>(
            "show", std::shared_ptr<engine::SequenceAsset>(&show_, [](engine::SequenceAsset*) {}));
        // Reloads build nothing here: every object stays, so the loads can be counted.
        for (engine::Object* root : world_.Roots()) world_.DontDestroyOnLoad(*root);
        Frames(1);
        return *game_;
    }
    // A step of 1/60 s makes 55 frames about 0.92 s and 65 frames about 1.08 s, which is how the
    // tests below look at both sides of a one-second wait.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world_.Step(dt);
    }
    engine::Prefs& Keys() { return world_.System<engine::Prefs>(); }
    int MusicEvents() {
        int n = 0;
        for (const std::string& line : events_) n += line.find("\"ev\":\"music\"") != std::string::npos;
        return n;
    }

    std::vector<float> music_;
    engine::SequenceAsset show_;  // outlives the world that plays it
    engine::World world_;
    std::vector<std::string> events_;
    std::vector<std::string> loads_;
    AudioManager* audio_ = nullptr;
    RecordingUi* ui_ = nullptr;
    StateManager* player_ = nullptr;
    StateManager* boss_ = nullptr;
    engine::Object* phase5Pose_ = nullptr;
    engine::SequencePlayer* director_ = nullptr;
    GameManager* game_ = nullptr;
};

// With no keys stored the menu opens in its "开始" variant, and start-up itself writes the menu
// flag.
TEST_F(Flow, AFirstLaunchOpensTheMenuAndMarksTheNextLoadForIt) {
    GameManager& game = Start();
    EXPECT_EQ(game.游戏进度, LevelState::主菜单);
    EXPECT_TRUE(ui_->Played("菜单", "主界面开始"));
    EXPECT_EQ(Keys().GetInt("是否从主菜单开始"), 1);
}

// This override brings its own checkpoint of 1, so the menu offers to continue although the stored
// key is 0.
TEST_F(Flow, FromTheBeginningShowsTheContinueVariantWhateverIsStored) {
    Keys().SetInt("阶段", 0);
    Start(LevelTest::从头开始);
    EXPECT_EQ(game_->游戏进度, LevelState::主菜单);
    EXPECT_TRUE(ui_->Played("菜单", "主界面继续"));
    EXPECT_FALSE(ui_->Played("菜单", "主界面开始"));
}

// Resuming at phase 5 moves the player to the pose object and sets both fighters' Phase, without
// sending a music event.
TEST_F(Flow, AStoredPhaseFiveCheckpointPlacesThePlayerWithoutAMusicSwitch) {
    Keys().SetInt("是否从主菜单开始", 0);
    Keys().SetInt("阶段", 5);
    // Added before Start(), because a music event sent during start-up would otherwise be missed.
    world_.Events().AddListener([this](const std::string& line) { events_.push_back(line); });
    Start();
    EXPECT_EQ(game_->游戏进度, LevelState::阶段5);
    EXPECT_EQ(player_->GetObject().GetTransform().Position(), engine::Vec3(3.0f, 0.0f, -8.0f));
    // Phase counts from 0, so phase 5 is stored as 4.
    EXPECT_EQ(boss_->Phase, 4);
    EXPECT_EQ(player_->Phase, 4);
    EXPECT_EQ(MusicEvents(), 0);
    EXPECT_TRUE(ui_->Played("边框", "受击击飞"));  // shown as "受击击飞3" in phase 5
    EXPECT_TRUE(ui_->Played("菜单", "阶段开始"));
    EXPECT_EQ(Keys().GetInt("是否从主菜单开始"), 1) << "until a retry says otherwise";
}

// Veil and music follow the player's distance from the game flow. At 52.5 the veil is half opaque
// and the phase goes on; at exactly 40 the veil is full and the cut scene starts.
TEST_F(Flow, TheApproachFadesTheVeilAndDipsTheMusicThenStartsTheCutSceneAtForty) {
    Start(LevelTest::第一阶段);
    ASSERT_EQ(game_->游戏进度, LevelState::阶段1);
    engine::Transform& player = player_->GetObject().GetTransform();
    player_->input->InputTarget = false;  // hold the player where the test puts it
    player.SetPosition({52.5f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(game_->Alpha(), 0.5f);
    EXPECT_NEAR(audio_->背景音源->Volume(), 0.4f, 1e-5f);
    EXPECT_NEAR(audio_->背景音源2->Volume(), 0.4f, 1e-5f);
    EXPECT_EQ(game_->游戏进度, LevelState::阶段1);

    // This position lies along z while the first lay along x, so a check of a single axis would
    // fail here.
    player.SetPosition({0.0f, 0.0f, 40.0f});
    Frames(1);
    EXPECT_EQ(game_->游戏进度, LevelState::ShowTime);
    EXPECT_FLOAT_EQ(game_->Alpha(), 1.0f);
    EXPECT_EQ(director_->Sequence(), &show_);
    EXPECT_TRUE(director_->IsPlaying());
    // The test had switched this off above, so it is the start of the cut scene that turns it on
    // again.
    EXPECT_TRUE(player_->input->InputTarget) << "the scripted stick holds the player at rest";
    EXPECT_EQ(player_->input->TargetX, 0.0f);
}

// A key held down in the frames it is told to.
struct HeldKey final : engine::InputSource {
    engine::Key key = engine::Key::D;
    bool held = false;
    // Sets the key in every poll, also when it is not held, so clearing `held` releases it in the
    // next step.
    void Poll(engine::World&, engine::InputState& state) override { state.SetHeld(key, held); }
};

// Puts a paused cut scene in front of the player and checks what counts as an answer. The stick
// counts only when the response key is D, in either direction, and only beyond 0.2: -0.3 answers,
// 0.2 does not. An answer moves the director from 1 to 6 seconds, unless 不跳转 keeps it in place.
TEST_F(Flow, TheResponseKeyOrForDTheStickAnswersAWaitingCutScene) {
    HeldKey keys;
    world_.SetInputSource(&keys);
    Start(LevelTest::第三阶段);
    struct Case {
        const char* what;
        engine::Key response;
        bool pressKey;
        float stick;  // the player's horizontal move input
        bool noJump;
        bool answered;
        double time;
    } cases[] = {
        {"the key jumps", engine::Key::D, true, 0.0f, false, true, 6.0},
        {"the stick past 0.2 answers as the key", engine::Key::D, false, -0.3f, false, true, 6.0},
        {"the stick at 0.2 does not", engine::Key::D, false, 0.2f, false, false, 1.0},
        {"the stick does nothing for another key", engine::Key::J, false, 0.9f, false, false, 1.0},
        {"no jump ends the wait where it is", engine::Key::J, true, 0.0f, true, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These four calls make the waiting state: the sequence is loaded, started, moved to 1 s
        // and paused there.
        director_->SetSequence(&show_);
        director_->Play();
        director_->SetTime(1.0);
        director_->Pause();
        game_->游戏进度 = LevelState::ShowTime;
        game_->演出响应按键 = c.response;
        game_->不跳转 = c.noJump;
        game_->跳转时间 = 6.0f;
        // Cleared for each case, or an answer from the case before would still be standing.
        game_->跳转成功 = false;
        keys.key = c.response;
        keys.held = c.pressKey;
        player_->input->Move.x = c.stick;
        world_.Step(0.0);  // no time passes: only the frame's check runs
        EXPECT_EQ(game_->跳转成功, c.answered);
        EXPECT_DOUBLE_EQ(director_->GetTime(), c.time);
        // A step with the key up separates the cases, so the next one begins with a new press.
        keys.held = false;
        world_.Step(0.0);
    }
}

// Runs each button by its operation name and looks just before and just after one second. The menu
// flag is written and the scene loaded only when the wait is over.
TEST_F(Flow, TheReloadingButtonsWriteTheMenuFlagAndLoadAfterTheirSecond) {
    struct Case {
        const char* operation;
        int fromMenu;
        float scaleMeanwhile;  // the time scale through the wait
    } cases[] = {
        {"按键再试一次主动", 0, 1.0f},  // retry: the world runs again behind the menu
        {"暂停后退出", 1, 0.0f},        // to the menu: the world stays frozen
        {"角色死亡再试一次", 0, 1.0f}, {"角色死亡返回", 1, 1.0f},
        {"主菜单继续游戏", 0, 1.0f},  // scaled time: runs since the scale is set to 1 first
    };
    Start(LevelTest::第二阶段);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        loads_.clear();
        // Starts from the opposite value, so an early write shows in the first check and a missing
        // one in the second.
        Keys().SetInt("是否从主菜单开始", 1 - c.fromMenu);
        // Every case begins with a frozen world. "暂停后退出" leaves it frozen and still loads in time,
        // so its wait does not depend on game time.
        world_.GetTime().SetTimeScale(0.0f);
        ASSERT_TRUE(world_.System<engine::UiOperations>().Run(c.operation));
        Frames(55);
        EXPECT_TRUE(loads_.empty());
        EXPECT_EQ(world_.GetTime().TimeScale(), c.scaleMeanwhile);
        EXPECT_EQ(Keys().GetInt("是否从主菜单开始"), 1 - c.fromMenu);
        Frames(10);
        EXPECT_EQ(Keys().GetInt("是否从主菜单开始"), c.fromMenu);
        EXPECT_EQ(loads_, std::vector<std::string>{"Vek"});
        // The loader builds no new scene, so this GameManager goes on to the next case and must
        // not bring a running wait along.
        game_->StopAllRoutines();
    }
}

// The exit animation depends on the stored checkpoint: with 2 it is the variant with a continue
// button, and after a restart has set it to 0 it is the plain one.
TEST_F(Flow, RestartClearsTheCheckpointAndQuitShowsContinueOnlyWithOne) {
    Start();
    Keys().SetInt("阶段", 2);
    game_->主菜单退出游戏();
    EXPECT_TRUE(ui_->Played("菜单", "主界面有继续退出按钮"));
    // The request to quit comes after the same one-second wait, so it is absent at 55 frames and
    // present at 65.
    Frames(55);
    EXPECT_FALSE(world_.QuitRequested());
    Frames(10);
    EXPECT_TRUE(world_.QuitRequested());

    game_->主菜单重新开始();
    EXPECT_EQ(Keys().GetInt("阶段"), 0);
    EXPECT_EQ(Keys().GetInt("是否从主菜单开始"), 1);
    EXPECT_EQ(game_->游戏进度, LevelState::ShowTime);
    game_->主菜单退出游戏();
    EXPECT_TRUE(ui_->Played("菜单", "主界面退出按钮"));
}

// Ids 0 and 1 end the cut scene in phases 1 and 2 and store that checkpoint. Id 2 leaves the
// progress at ShowTime and id 3 leads to the menu, both without touching the key.
TEST_F(Flow, AShowEndMarkerStopsTheDirectorFirstThenEndsItsCutScene) {
    Start(LevelTest::第三阶段);
    struct Case {
        int id;
        LevelState after;
        int checkpoint;
    } cases[] = {
        {0, LevelState::阶段1, 1}, {1, LevelState::阶段2, 2}, {2, LevelState::ShowTime, 0}, {3, LevelState::主菜单, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Reset each time, so a 0 afterwards means that this case stored no checkpoint.
        Keys().SetInt("阶段", 0);
        game_->游戏进度 = LevelState::ShowTime;
        director_->SetSequence(&show_);
        director_->Play();
        ShowEndMarker marker;
        marker.结束id = c.id;
        // Called directly, without waiting for playback to reach the marker.
        marker.Excute(game_->GetTransform(), nullptr);
        EXPECT_FALSE(director_->IsPlaying());
        EXPECT_EQ(game_->游戏进度, c.after);
        EXPECT_EQ(Keys().GetInt("阶段"), c.checkpoint);
    }
}

// Levels 9 and 8 switch only the behavior tree on and off, while AIOFF keeps the value AISwitch
// gave it. Level 3 is a real change of phase. The marker acts only if its 阶段 mask contains the
// current progress.
TEST_F(Flow, ChangeLevelNineWakesTheBossTreeAndEightPutsItToRest) {
    engine::BehaviorTree& tree = boss_->GetObject().AddComponent<engine::BehaviorTree>();
    boss_->behaviorTree = &tree;
    Start(LevelTest::第二阶段);
    // Gives a known start: tree disabled and AIOFF set, so any later change comes from the
    // markers.
    boss_->AISwitch(false);
    ChangeLevelMarker marker;
    marker.阶段 = LevelState::阶段1;  // the progress test: phase 2 is outside the mask
    marker.Level = 9;
    marker.Excute(game_->GetTransform(), nullptr);
    EXPECT_FALSE(tree.Enabled());
    marker.阶段 = LevelState::All;
    marker.Excute(game_->GetTransform(), nullptr);
    EXPECT_TRUE(tree.Enabled());
    EXPECT_TRUE(boss_->AIOFF) << "the flag stays as it was";
    marker.Level = 8;
    marker.Excute(game_->GetTransform(), nullptr);
    EXPECT_FALSE(tree.Enabled());
    EXPECT_TRUE(boss_->AIOFF);
    marker.Level = 3;
    marker.Excute(game_->GetTransform(), nullptr);
    EXPECT_EQ(game_->游戏进度, LevelState::阶段3);
    // Counted from 0, phase 3 is stored as 2.
    EXPECT_EQ(boss_->Phase, 2);
}

}  // namespace
}  // namespace vek::game
