/*
 * Drives the pause through its three ways in, the Escape key, the named interface operations and
 * direct calls, and checks what stops and what goes on again. The fixture builds a small world
 * whose GameManager reaches the boss, its skill sequence and, in some tests, a director. A pause
 * and the continue after it share the time scale, the saved scale and the paused flag, so a test
 * sets the scale or the players first, pauses, then continues. Start-up runs in the first stepped
 * frame, so what it reads must be set before that.
 */
#include "game/flow/game_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/ui_button.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/audio/audio_manager.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace vek::game {
namespace {

// Holds Escape down in the frames it is told to.
struct EscapeKey final : engine::InputSource {
    // Read at the next poll, so a change takes effect in the following Step.
    bool held = false;
    void Poll(engine::World&, engine::InputState& state) override { state.SetHeld(engine::Key::Escape, held); }
};

// A fight in progress: the flow, the interface and audio services, and a boss whose skill
// sequence plays.
class Pause : public ::testing::Test {
protected:
    // Steps no frame, so a test body can still change what start-up will read, as the main menu
    // test does with Leveltest. The links from boss to animation to sequence player are set by
    // hand, because the pause follows them to find the skill to hold.
    Pause() {
        sequence_.duration = 5.0;
        world_.SetInputSource(&escape_);
        world_.CreateObject("AudioManager").AddComponent<AudioManager>();
        world_.CreateObject("UIManager").AddComponent<UIManager>();
        engine::Object& bossObject = world_.CreateObject("Boss");
        boss_ = &bossObject.AddComponent<StateManager>();
        AnimationManager& animation = bossObject.AddComponent<AnimationManager>();
        skills_ = &bossObject.AddComponent<engine::SequencePlayer>();
        animation.pd = skills_;
        boss_->am = &animation;
        skills_->SetSequence(&sequence_);
        skills_->Play();
        game_ = &world_.CreateObject("GameManager").AddComponent<GameManager>();
        game_->enemyState = boss_;
        game_->Leveltest = LevelTest::第三阶段;  // start-up puts the fight in phase 3
        game_->游戏进度 = LevelState::阶段3;     // already before the first frame
    }

    // Ends with a released frame, so that a second call counts as a new press and not as the same
    // key still held.
    void PressEscape() {
        for (bool held : {true, true, false}) {  // a key held over two frames pauses once
            escape_.held = held;
            world_.Step(1.0 / 60.0);
        }
    }
    float Scale() { return world_.GetTime().TimeScale(); }

    // Declared before world_, which keeps a pointer to it: members are destroyed in reverse order,
    // so the world goes first.
    EscapeKey escape_;
    // Outlive the world that plays them, as loaded content does.
    engine::SequenceAsset sequence_;
    // Left without name or duration here; the tests that give the GameManager a director fill it
    // in.
    engine::SequenceAsset closing_;
    engine::World world_;
    // This pointer and the two below refer to objects that world_ owns, so they are valid only
    // until their object is destroyed.
    StateManager* boss_ = nullptr;
    engine::SequencePlayer* skills_ = nullptr;
    GameManager* game_ = nullptr;
};

// Both scales are compared exactly, since saving and restoring copy the value without arithmetic.
// The 0.05 round shows that continue brings back the saved scale and not a fixed 1.
TEST_F(Pause, EscapeStopsTimeAndContinueRestoresTheSavedScaleEvenADoubleRequest) {
    for (float scale : {1.0f, 0.05f}) {  // a normal frame, and one in hit-stop slow motion
        SCOPED_TRACE(scale);
        world_.GetTime().SetTimeScale(scale);
        PressEscape();
        EXPECT_TRUE(game_->暂停中);
        EXPECT_EQ(Scale(), 0.0f);
        EXPECT_EQ(game_->暂停时间缩放存档, scale);

        // The scale is already 0 here. A second save would overwrite the stored value with 0, and
        // continue would then leave the world frozen.
        game_->玩家主动暂停();  // the pause button pressed as well: nothing changes
        PressEscape();
        EXPECT_EQ(game_->暂停时间缩放存档, scale);

        ASSERT_TRUE(world_.System<engine::UiOperations>().Run("暂停后继续"));
        EXPECT_FALSE(game_->暂停中);
        EXPECT_EQ(Scale(), scale);
    }
}

TEST_F(Pause, EscapeInTheMainMenuDoesNothing) {
    game_->Leveltest = LevelTest::从头开始;  // start-up opens the main menu
    // These are the first frames of this world, so start-up reads the Leveltest set just above
    // before the key is judged.
    PressEscape();
    EXPECT_FALSE(game_->暂停中);
    EXPECT_EQ(Scale(), 1.0f);
}

// In plain Idle the sequence still counts as playing during the pause. Only Level5_Idle has its
// player held, and continue must start that one again.
TEST_F(Pause, TheBossSequenceHoldsOnlyInItsPhaseFiveIdle) {
    for (const char* state : {"Idle", "Level5_Idle"}) {
        SCOPED_TRACE(state);
        boss_->currentState = state;
        // No frame has run yet, so this also shows that the operation exists as soon as the
        // GameManager is added.
        ASSERT_TRUE(world_.System<engine::UiOperations>().Run("玩家主动暂停"));
        // The string_view makes this a comparison of text; two plain char pointers would compare
        // addresses.
        const bool heldByPause = std::string_view(state) == "Level5_Idle";
        EXPECT_EQ(skills_->IsPlaying(), !heldByPause);
        game_->暂停后继续();
        EXPECT_TRUE(skills_->IsPlaying());
    }
}

// The name of the sequence decides whether the pause holds the director, so both rounds reuse one
// asset under different names and set it again before playing.
TEST_F(Pause, TheClosingCutSceneHoldsAndGoesOnInShowTime) {
    closing_.duration = 5.0;
    engine::SequencePlayer& director = game_->GetObject().AddComponent<engine::SequencePlayer>();
    game_->主导演 = &director;
    struct Case {
        const char* sequence;
        bool held;
    } cases[] = {{"转阶段2_TimeLine", false}, {"转阶段4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        closing_.name = c.sequence;
        director.SetSequence(&closing_);
        director.Play();
        game_->游戏进度 = LevelState::ShowTime;
        game_->玩家主动暂停();
        EXPECT_EQ(director.IsPlaying(), !c.held);
        game_->暂停后继续();
        EXPECT_TRUE(director.IsPlaying());
    }
    // Outside ShowTime continue leaves the director held.
    game_->游戏进度 = LevelState::阶段5;
    // The last round left the director playing 转阶段4, a sequence that the pause holds. Only the
    // progress differs now, so the result comes from continue.
    game_->玩家主动暂停();
    game_->暂停后继续();
    EXPECT_FALSE(director.IsPlaying());
}

// The skill is stopped before the pause, so a continue that played without asking whether the
// pause had held it would be caught here.
TEST_F(Pause, ContinueDoesNotStartAFinishedSkillOver) {
    skills_->Stop();
    game_->玩家主动暂停();
    game_->暂停后继续();
    EXPECT_FALSE(skills_->IsPlaying());
}

TEST_F(Pause, DeathSilencesTheSoundsFadesTheAmbienceOverASecondThenStopsTime) {
    AudioManager& audio = *AudioManager::Instance(world_);
    // The samples are made in memory, so the test needs no sound file. Each source gets its own
    // object, and the returned pointer stays good while the world keeps that object.
    auto playingSource = [&](const char* name) {
        engine::AudioSource& source = world_.CreateObject(name).AddComponent<engine::AudioSource>();
        source.SetClip(engine::AudioClipRef(engine::AudioClip::FromSamples(name, 1, std::vector<float>(48000, 0.1f))));
        source.Play();
        return &source;
    };
    engine::AudioSource* hit = playingSource("Hit");
    engine::AudioSource* enemy = playingSource("Enemy");
    engine::AudioSource* ambience = playingSource("Ambience");
    audio.受击音效 = hit;
    audio.敌人音效 = enemy;
    game_->bg = ambience;
    closing_.duration = 5.0;
    engine::SequencePlayer& director = game_->GetObject().AddComponent<engine::SequencePlayer>();
    director.SetSequence(&closing_);
    director.Play();
    game_->主导演 = &director;

    game_->角色死亡暂停();
    EXPECT_TRUE(game_->暂停中);
    EXPECT_FALSE(director.IsPlaying());
    EXPECT_FALSE(hit->IsPlaying());
    EXPECT_FALSE(enemy->IsPlaying());

    // Adding 0.5 before the cast rounds to the nearest step count, so a product that falls just
    // under a whole number loses no step: 0.55 gives 55 steps.
    auto seconds = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) world_.Step(0.01);
    };
    seconds(0.55);  // real time: the fade runs at its own pace whatever the scale
    // A straight line from 1 would be at 0.45 here. 0.4 fits a fade in steps of a tenth, six of
    // them taken by now, and a moment halfway between two steps keeps rounding out of the result.
    EXPECT_NEAR(ambience->Volume(), 0.4f, 1e-4f);
    EXPECT_EQ(Scale(), 1.0f) << "the world runs on while the screen comes in";
    seconds(0.5);
    EXPECT_NEAR(ambience->Volume(), 0.0f, 1e-4f);
    EXPECT_EQ(Scale(), 0.0f);

    PressEscape();  // the death screen stays: Escape does not reach the pause
    EXPECT_TRUE(game_->暂停中);
    // Time has stopped, so a new pause would have saved 0 here; the stored 1 shows that none took
    // place.
    EXPECT_EQ(game_->暂停时间缩放存档, 1.0f);
}

TEST_F(Pause, TheOperationsLeaveWithTheGameManager) {
    // After this call game_ dangles, so the test asks only the operations, which report an unknown
    // name by returning false.
    world_.DestroyImmediate(game_->GetObject());
    EXPECT_FALSE(world_.System<engine::UiOperations>().Run("玩家主动暂停"));
    EXPECT_FALSE(world_.System<engine::UiOperations>().Run("暂停后继续"));
}

}  // namespace
}  // namespace vek::game
