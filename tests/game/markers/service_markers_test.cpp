// The service marker kinds: loading with their fields, each reaching its service, the progress
// and MP tests, and a missing service ending the marker.
#include "game/markers/service_markers.h"

#include "engine/audio/audio_source.h"
#include "engine/camera/camera_impulse.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/state_manager.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_manager.h"
#include "game/flow/game_manager.h"

#include "../actor/recording_interface.h"
#include "marker_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using ServiceMarkerContent = test::MarkerContent;

// Goes through the YAML loader rather than setting members, so it pins the field names and enum
// spellings that content may use. Fields left out of a line check the defaults: 过渡时间 0.1,
// ShakeTime 0.2 and 阶段 All.
TEST_F(ServiceMarkerContent, EveryKindLoadsWithItsFieldsAndDefaults) {
    std::vector<engine::ContentError> errors;
    auto seq = Load(R"(      - {type: SoundMarker, time: 0.1, isEnemy: true}
      - {type: BGMMarker, time: 0.2, 背景音索引: 3, 是否等待上个片段结束在切换: false}
      - {type: ShakeScreenMarker, time: 0.3, velocity: [0, 0.2, 0], ShakeModel: Rumble, ShakeCurve: [[0, 1], [1, 0]]}
      - {type: UIAnimtionMarker, time: 0.4, qte没满的时候跳过: true, 主体: QTE, 动画名称: Full, 阶段: [阶段4, 阶段5]}
      - {type: UIColumnMarker, time: 0.5, 左: true}
      - {type: BorderMarker, time: 0.6, AnimName: Hit}
      - {type: BorderLevelChangeMarker, time: 0.7, Switch: true, 阶段: [阶段1]}
      - {type: MoGuTouTipMarker, time: 0.8, dir: 左}
)",
                    errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_TRUE(At<SoundMarker>(*seq, 0).isEnemy);
    // The line names no clip, which must load as an empty reference and not as an error.
    EXPECT_FALSE(At<SoundMarker>(*seq, 0).ac);
    const auto& bgm = At<BGMMarker>(*seq, 1);
    EXPECT_EQ(bgm.背景音索引, 3);
    EXPECT_FLOAT_EQ(bgm.过渡时间, 0.1f);
    EXPECT_FALSE(bgm.是否等待上个片段结束在切换);
    const auto& shake = At<ShakeScreenMarker>(*seq, 2);
    EXPECT_EQ(shake.ShakeModel, engine::ImpulseShape::Rumble);
    EXPECT_FLOAT_EQ(shake.velocity.y, 0.2f);
    EXPECT_FLOAT_EQ(shake.ShakeTime, 0.2f);
    EXPECT_EQ(shake.ShakeCurve.Keys().size(), 2u);
    const auto& ui = At<UIAnimtionMarker>(*seq, 3);
    EXPECT_TRUE(ui.qte没满的时候跳过);
    EXPECT_EQ(ui.主体, "QTE");
    EXPECT_EQ(ui.动画名称, "Full");
    // A YAML list of stage names is combined into one flag mask.
    EXPECT_EQ(ui.阶段, LevelState::阶段4 | LevelState::阶段5);
    EXPECT_TRUE(At<UIColumnMarker>(*seq, 4).左);
    EXPECT_EQ(At<UIColumnMarker>(*seq, 4).阶段, LevelState::All);
    EXPECT_EQ(At<BorderMarker>(*seq, 5).AnimName, "Hit");
    EXPECT_TRUE(At<BorderLevelChangeMarker>(*seq, 6).Switch);
    EXPECT_EQ(At<MoGuTouTipMarker>(*seq, 7).dir, Dir::左);
}

// The pairs are loaded one at a time, so an error can come only from its own marker. They cover
// rejected field names, values of the wrong type, a clip that cannot be found, negative durations
// and unknown enum names.
TEST_F(ServiceMarkerContent, BadFieldsAreLoadErrorsWithFileLineAndField) {
    ExpectLoadErrors({
        {"{type: SoundMarker, time: 0, volume: 1}", "volume"},
        {"{type: SoundMarker, time: 0, isEnemy: maybe}", "isEnemy"},
        {"{type: SoundMarker, time: 0, ac: audio/none.ogg}", "audio/none.ogg"},
        {"{type: BGMMarker, time: 0, 背景音索引: two}", "背景音索引"},
        {"{type: BGMMarker, time: 0, 过渡时间: -1}", "过渡时间: a duration must not be negative"},
        {"{type: ShakeScreenMarker, time: 0, ShakeModel: Wobble}", "Wobble"},
        {"{type: ShakeScreenMarker, time: 0, ShakeTime: -0.5}", "ShakeTime: a duration must not be negative"},
        {"{type: UIAnimtionMarker, time: 0, 阶段: [阶段9]}", "阶段9"},
        {"{type: MoGuTouTipMarker, time: 0, dir: 下}", "下"},
    });
}

/// A world with the services a test adds, and an object whose transform receives the markers.
struct ServiceWorld {
    engine::World world;
    // Initialised from `world`, so it has to stay declared after it.
    engine::Object& receiver = world.CreateObject("Cutscene");
    std::vector<std::string> sounds;

    ServiceWorld() {
        // Keeps a sound line from its "source" key to the end, so the comparisons ignore whatever
        // comes before it. A sound line without that key would make substr throw.
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"sound\"") != std::string::npos) sounds.push_back(line.substr(line.find("\"source\"")));
        });
    }
    // Calls the marker directly, with no sequence or receiver component, and passes no actor:
    // these kinds have to work with a null StateManager.
    void Run(const TimelineMarkerInfo& marker) { marker.Excute(receiver.GetTransform(), nullptr); }
    // Called partway through a test, after the marker has been run once without the service.
    AudioManager& Audio() {
        engine::Object& root = world.CreateObject("AudioManager");
        auto& audio = root.AddComponent<AudioManager>();
        audio.受击音效 = &world.CreateObject("Hit", &root.GetTransform()).AddComponent<engine::AudioSource>();
        audio.敌人音效 = &world.CreateObject("Enemy", &root.GetTransform()).AddComponent<engine::AudioSource>();
        return audio;
    }
    GameManager& Flow(LevelState progress) {
        auto& game = world.CreateObject("GameManager").AddComponent<GameManager>();
        game.游戏进度 = progress;
        return game;
    }
};

TEST(ServiceMarkers, SoundMarkerPlaysOnTheChannelItNamesAndNothingWithoutTheService) {
    ServiceWorld w;
    SoundMarker hit;
    hit.ac = engine::AudioClipRef(engine::AudioClip::FromSamples("hit_light", 1, std::vector<float>(64, 0.1f)));
    // A copy shares the clip and differs in the flag alone, so the flag is what picks the channel.
    SoundMarker enemy = hit;
    enemy.isEnemy = true;
    w.Run(hit);  // no audio service yet: the marker ends there
    EXPECT_TRUE(w.sounds.empty());

    AudioManager& audio = w.Audio();
    w.Run(hit);
    w.Run(enemy);
    // Exactly two lines: the run made before the service existed was dropped, not held back until
    // one appeared.
    EXPECT_EQ(w.sounds, (std::vector<std::string>{R"("source":"hit","clip":"hit_light"})",
                                                  R"("source":"enemy","clip":"hit_light"})"}));
    EXPECT_EQ(audio.受击音效->Clip(), hit.ac);
}

TEST(ServiceMarkers, BGMMarkerEndsTheRandomMusicEvenWhenItsPieceIsAlreadyPlaying) {
    ServiceWorld w;
    BGMMarker marker;
    w.Run(marker);  // no audio service: nothing to end, nothing breaks
    AudioManager& audio = w.Audio();
    // These two preconditions give the test its meaning. The random music must be on for its end
    // to be visible, and the marker's default index must equal the current piece, so that a
    // shortcut for "already playing" would be caught if it skipped the switch-off.
    ASSERT_TRUE(audio.随机循环音效开启);
    ASSERT_EQ(audio.nowIndex, marker.背景音索引);
    w.Run(marker);
    EXPECT_FALSE(audio.随机循环音效开启);
}

TEST(ServiceMarkers, ShakeScreenMarkerConfiguresAndFiresTheDefaultImpulse) {
    ServiceWorld w;
    ShakeScreenMarker marker;
    marker.velocity = {0.0f, 0.4f, 0.0f};
    marker.ShakeModel = engine::ImpulseShape::Explosion;
    marker.ShakeTime = 0.35f;
    w.Run(marker);  // no camera service
    engine::Object& cameras = w.world.CreateObject("CameraManager");
    // The source exists from here on, yet the marker must reach it through the manager's Default
    // and not by searching the children.
    auto& source = w.world.CreateObject("Shake", &cameras.GetTransform()).AddComponent<engine::CameraImpulseSource>();
    auto& manager = cameras.AddComponent<CameraManager>();
    w.Run(marker);  // no Default source: nothing changes
    // -0.3 is the source's own default, which shows that the marker's 0.4 has not been written.
    EXPECT_FLOAT_EQ(source.defaultVelocity.y, -0.3f);
    manager.Default = &source;
    w.Run(marker);
    EXPECT_FLOAT_EQ(source.defaultVelocity.y, 0.4f);
    EXPECT_EQ(source.impulseDefinition.shape, engine::ImpulseShape::Explosion);
    EXPECT_FLOAT_EQ(source.impulseDefinition.duration, 0.35f);
}

// The two tests are failed one at a time. The first two runs have a passing progress, 阶段5, but no
// player or too little MP; the last has enough MP but a progress outside the mask. The single
// recorded call comes from the run between them.
TEST(ServiceMarkers, UIAnimtionMarkerMakesItsMPTestThenItsProgressTest) {
    ServiceWorld w;
    UIAnimtionMarker marker;
    marker.主体 = "QTE";
    marker.动画名称 = "Full";
    marker.qte没满的时候跳过 = true;
    marker.阶段 = LevelState::阶段5;
    test::RecordingInterface& ui = test::AddRecordingInterface(w.world);
    GameManager& game = w.Flow(LevelState::阶段5);
    w.Run(marker);  // no player to ask: skipped
    auto& player = w.world.CreateObject("Player").AddComponent<StateManager>();
    player.MaxMP = 100.0f;
    game.playerState = &player;
    player.NowMP = 98.9f;
    w.Run(marker);
    EXPECT_TRUE(ui.calls.empty());
    // With MaxMP 100, 98.9 is still skipped and 99.0 counts as full, so the limit lies between
    // them and includes 99.
    player.NowMP = 99.0f;
    w.Run(marker);
    game.游戏进度 = LevelState::阶段3;
    w.Run(marker);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"QTE:Full"});
}

// The border marker carries just an animation name; the animator, 边框, is fixed by its kind. The
// tip arrives as a direction in a list of its own. One entry in each list shows that the runs
// without an interface left nothing behind.
TEST(ServiceMarkers, InterfaceMarkersReachTheirAnimatorsAndHint) {
    ServiceWorld w;
    BorderMarker border;
    border.AnimName = "Hit";
    MoGuTouTipMarker tip;
    tip.dir = Dir::右;
    w.Run(border);  // no interface: both end there
    w.Run(tip);
    test::RecordingInterface& ui = test::AddRecordingInterface(w.world);
    w.Run(border);
    w.Run(tip);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"边框:Hit"});
    EXPECT_EQ(ui.hintDirs, std::vector<Dir>{Dir::右});
}

TEST(ServiceMarkers, UIColumnMarkerAdvancesThePillarOnlyWhenTheProgressPasses) {
    ServiceWorld w;
    UIColumnMarker column;
    column.左 = true;
    column.阶段 = LevelState::阶段1;
    test::RecordingInterface& ui = test::AddRecordingInterface(w.world);
    // Two stages, so that the index has somewhere to advance to.
    for (const char* name : {"Stage0", "Stage1"}) ui.阶段1左立柱列表.push_back(&w.world.CreateObject(name));
    w.Run(column);  // no game flow: the progress test cannot pass
    GameManager& game = w.Flow(LevelState::阶段2);
    // 阶段2 lies outside the marker's mask of 阶段1, so the index must stay at 0.
    w.Run(column);
    EXPECT_EQ(ui.阶段1左立柱列表index, 0);
    game.游戏进度 = LevelState::阶段1;
    w.Run(column);
    EXPECT_EQ(ui.阶段1左立柱列表index, 1);
    // The index has moved to 1, but the stage shown is the one it named before the advance: Stage0
    // is on and Stage1 is off.
    EXPECT_TRUE(ui.阶段1左立柱列表[0]->ActiveSelf());
    EXPECT_FALSE(ui.阶段1左立柱列表[1]->ActiveSelf());
}

}  // namespace
}  // namespace vek::game
