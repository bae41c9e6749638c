// The director's show tracks: the answer wait and its loop, the show events, and the super-show
// track's bullets and super armour.
#include "game/show/show_tracks.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/sequencer/sequence_player.h"
#include "game/animation/animation_manager.h"
#include "game/bullets/bullets_world.h"
#include "game/flow/game_manager.h"
#include "game/show/show_markers.h"
#include "game/ui/ui_manager.h"
#include "show_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vek::game {
namespace {

using test::ShowWorld;

// Keys held by the test, sampled at the start of each frame.
struct Keys final : engine::InputSource {
    std::vector<engine::Key> held;
    // Rebuilds the whole key state from `held` at each poll: without the release first, a key
    // taken out of `held` would stay down for the rest of the test.
    void Poll(engine::World&, engine::InputState& state) override {
        state.ReleaseAll();
        for (engine::Key k : held) state.SetHeld(k, true);
    }
};

// The game flow's director plays a 10 s cut-scene in ShowTime whose show clip waits from 1 to 3 s
// for J, jumping to 6 s on the answer.
struct Wait : ShowWorld {
    Keys keys;
    GameManager& game = director.AddComponent<GameManager>();
    engine::SequenceAsset& seq = NewSequence(10.0);
    ShowClip& clip = AddClip<ShowTrack, ShowClip>(seq, 1.0, 2.0, "ShowTrack");

    Wait() {
        world.SetInputSource(&keys);
        player.reportEvents = true;
        clip.响应按键 = engine::Key::J;
        clip.跳转时间 = 6.0f;
        Frames(1);  // start-up: the menu
        game.游戏进度 = LevelState::ShowTime;
    }
    // A tap takes two frames, one with the key down and one with it up, so the key is released
    // before the next tap. It also moves the sequence on by 0.2 s, which counts toward the times
    // in the tests.
    void Press(engine::Key key) {
        keys.held = {key};
        Frames(1);
        keys.held.clear();
        Frames(1);
    }
    size_t Count(const std::string& kind, const std::string& fragment) const {
        size_t n = 0;
        for (const std::string& e : Events(kind)) n += e.find(fragment) != std::string::npos;
        return n;
    }
};

TEST(ShowTrack, AnUnansweredSpanRepeatsFromItsStartAndOnlyTheHintedKeyJumps) {
    Wait w;
    w.Play(w.seq);
    w.Frames(12);  // 1.2: waiting
    EXPECT_EQ(w.game.演出响应按键, engine::Key::J);
    EXPECT_FALSE(w.game.跳转成功);
    EXPECT_EQ(w.Events("hint"), std::vector<std::string>{R"("ev":"hint","key":"J"})"});
    // 12 + 19 frames are 3.1 s of play, just past the clip's end at 3 s, so exactly one loop back
    // has happened by now.
    w.Frames(19);  // past 3 s: back to where the clip started, again and again
    EXPECT_LT(w.player.GetTime(), 3.0);
    EXPECT_EQ(w.Count("sequence", R"("action":"jump","time":1)"), 1u);
    EXPECT_EQ(w.Events("hint").size(), 2u) << "each repeat hints again";
    w.Frames(20);
    EXPECT_EQ(w.Count("sequence", R"("action":"jump","time":1)"), 2u);
    w.Press(engine::Key::K);  // a wrong key does nothing
    EXPECT_LT(w.player.GetTime(), 3.0);
    EXPECT_FALSE(w.game.跳转成功);
    w.Press(engine::Key::J);
    EXPECT_EQ(w.Count("sequence", R"("action":"jump","time":6})"), 1u);
    EXPECT_GE(w.player.GetTime(), 6.0);
    EXPECT_TRUE(w.game.跳转成功);
    EXPECT_FALSE(w.game.演出响应按键) << "leaving the clip clears the key";
    EXPECT_EQ(w.game.跳转时间, 0.0f);
}

TEST(ShowTrack, AnAnswerWithoutJumpLetsTheSpanRunOnPastItsEnd) {
    Wait w;
    w.clip.不跳转 = true;
    w.Play(w.seq);
    // 1.5 s, inside the wait. The tap brings the sequence to 1.7 s and the 18 frames after it to
    // 3.5 s, half a second beyond the clip's end, where an unanswered wait would have gone back to
    // 1 s.
    w.Frames(15);
    w.Press(engine::Key::J);
    EXPECT_TRUE(w.game.跳转成功);
    EXPECT_EQ(w.Count("sequence", "jump"), 0u);
    w.Frames(18);  // 3.5
    EXPECT_GT(w.player.GetTime(), 3.0);
    EXPECT_EQ(w.Count("sequence", "jump"), 0u);
    // Leaving the clip resets the answer key and the jump time but not this flag, so it keeps its
    // value until something else writes it.
    EXPECT_TRUE(w.game.不跳转) << "the flag is left as the clip set it";
}

TEST(ShowTrack, StoppingAnUnansweredWaitClearsItsKey) {
    Wait w;
    w.Play(w.seq);
    w.Frames(15);
    // Stop is called in the middle of the wait and the key is checked with no frame in between, so
    // the key has to be cleared inside the call itself.
    w.player.Stop();
    EXPECT_FALSE(w.game.演出响应按键);
    w.Press(engine::Key::J);
    EXPECT_FALSE(w.game.跳转成功) << "no key answers outside a wait";
}

TEST(ShowTrack, WithoutAGameFlowNothingWaits) {
    ShowWorld s;
    engine::SequenceAsset& seq = s.NewSequence(4.0);
    s.AddClip<ShowTrack, ShowClip>(seq, 1.0, 1.0).响应按键 = engine::Key::J;
    s.Play(seq);
    // 25 frames are 2.5 s. A wait would have sent the player back from the clip's end at 2 s to 1
    // s, so a time above 2 shows that the clip did not hold it.
    s.Frames(25);
    EXPECT_GT(s.player.GetTime(), 2.0);
    EXPECT_TRUE(s.Events("hint").empty());
}

// A game flow and an interface with a player (MP 50 of 1000) far from a boss that faces +x and whose tree
// is off; the show-event clip runs at 0.5 s of a 2 s cut-scene.
struct EventWorld : Wait {
    UIManager& ui = world.CreateObject("UIManager").AddComponent<UIManager>();
    engine::Object& playerObject = world.CreateObject("Player");
    StateManager& hero = playerObject.AddComponent<StateManager>();
    engine::Object& bossObject = world.CreateObject("Boss");
    StateManager& boss = bossObject.AddComponent<StateManager>();
    engine::BehaviorTree& tree = bossObject.AddComponent<engine::BehaviorTree>();
    engine::SequenceAsset& show = NewSequence(2.0, "Events");
    ShowEventClip& event = AddClip<ShowEventTrack, ShowEventClip>(show, 0.5, 0.5, "ShowEventTrack");
    engine::AssetRef<engine::Material> skin{"skin", std::make_shared<engine::Material>()};

    EventWorld() {
        hero.MaxMP = 1000.0f;
        playerObject.GetTransform().SetPosition({0, 0, -100});  // far from the arena centre
        hero.Target = &bossObject;
        bossObject.GetTransform().SetPosition({0, 0, 2});
        bossObject.GetTransform().SetForward({1, 0, 0});
        boss.behaviorTree = &tree;
        tree.SetEnabled(false);
        game.playerState = &hero;
        game.enemyState = &boss;
        game.所有的material = {skin};
        skin.GetMutable()->SetFloat("_Dissolve", 0.7f);
        // The base constructor's frame ran before these objects existed, so they need a start-up
        // frame of their own. MP and progress are written after it so that start-up cannot replace
        // them.
        Frames(1);
        hero.NowMP = 50.0f;
        game.游戏进度 = LevelState::ShowTime;
    }
    // Seven frames are 0.7 s, which is 0.2 s after the clip's start at 0.5 and before its end at
    // 1.0, so the checks see the clip while it is active. The level must be set before playing.
    void Run(int level) {
        event.Level = level;
        Play(show);
        Frames(7);
    }
};

TEST(ShowEventTrack, EachNumberRunsItsEvent) {
    struct Case {
        int level;
        std::function<bool(EventWorld&)> happened;
    } cases[] = {
        {3, [](EventWorld& e) { return e.game.游戏进度 == LevelState::阶段3; }},
        {4, [](EventWorld& e) { return e.game.游戏进度 == LevelState::阶段4; }},
        {9, [](EventWorld& e) { return e.tree.Enabled(); }},
        {10, [](EventWorld& e) { return e.hero.NowMP == 350.0f; }},
        {13,
         [](EventWorld& e) {
             // The boss stands at (0, 0, 2) facing +x, so (11, 0, 2) is 11 units straight in front
             // of it. The player starts at z = -100, so it cannot be there by chance.
             const engine::Vec3 at = e.playerObject.GetTransform().Position();
             return std::abs(at.x - 11.0f) < 1e-4f && std::abs(at.z - 2.0f) < 1e-4f;
         }},
        {14, [](EventWorld& e) { return e.hero.NowMP == 0.0f; }},
        {16, [](EventWorld& e) { return e.game.暂停中; }},
        {18, [](EventWorld& e) { return e.game.游戏进度 == LevelState::阶段1 && !e.player.IsPlaying(); }},
        {19, [](EventWorld& e) { return e.game.游戏进度 == LevelState::阶段2; }},
        {20, [](EventWorld& e) { return e.skin->GetFloat("_Dissolve") == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new world for each number: events change the progress, stop the director or pause the
        // game, which would otherwise carry over into the next case.
        EventWorld e;
        e.Run(c.level);
        EXPECT_TRUE(c.happened(e));
    }
}

TEST(ShowEventTrack, EventTwelveReturnsEveryLiveEffect) {
    EventWorld e;
    engine::LogCapture log(e.world.GetLog());
    e.world.CreateObject("PoolManager").AddComponent<PoolManager>();
    e.Run(12);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "全部删除"));
}

TEST(ShowEventTrack, AnEventOutsideItsPhaseSetIsMarkedHandledAndNeverRuns) {
    EventWorld e;
    e.event.阶段 = LevelState::阶段5;
    e.Run(10);
    EXPECT_EQ(e.hero.NowMP, 50.0f);
    e.game.游戏进度 = LevelState::阶段5;  // the progress now fits, but the clip was handled
    // Seeking back inside the same run keeps the handled mark. Six frames lead from 0.1 to 0.7 s,
    // over the clip's start at 0.5 s once more, now with a progress that would let it act.
    e.player.SetTime(0.1);
    e.Frames(6);
    EXPECT_EQ(e.hero.NowMP, 50.0f);
}

TEST(ShowEventTrack, EachClipActsOncePerRunAndUnknownNumbersDoNothing) {
    EventWorld e;
    e.Run(10);
    e.player.SetTime(0.1);  // back over the clip, as a wait's loop does
    e.Frames(6);
    EXPECT_EQ(e.hero.NowMP, 350.0f);
    for (int level : {0, 2, 21}) {
        e.event.Level = level;
        // Without a new run the clip would still count as handled from the first pass, and these
        // numbers would never be tried.
        e.Play(e.show);  // a new run
        e.Frames(7);
        EXPECT_EQ(e.hero.NowMP, 350.0f);
        EXPECT_EQ(e.game.游戏进度, LevelState::ShowTime);
    }
}

// B shoots from the director's "Super Show Track" (bound to /B): a clip from 0.1 to 0.3 s.
struct SuperShow : test::BulletsWorld {
    engine::SequenceAsset seq;
    engine::SequencePlayer& director = world.CreateObject("Director").AddComponent<engine::SequencePlayer>();
    // Borrowed: the track owns the settings once they are moved into it below. The object itself
    // stays where it is, so the pointer is good for as long as `seq` keeps the clip.
    SuperShowClip* clip = nullptr;

    explicit SuperShow(const char* trackName = "Super Show Track") {
        seq.name = "Show";
        seq.duration = 1.0;
        seq.tracks.push_back(std::make_unique<SuperShowTrack>());
        seq.tracks[0]->name = trackName;
        seq.tracks[0]->binding = "/B";
        auto settings = std::make_unique<SuperShowClip>();
        clip = settings.get();
        clip->子弹预制体 = test::kOrb;
        clip->技能名称 = "Hover";
        clip->位置偏移 = {0, 1, 2};
        seq.tracks[0]->clips.push_back({0.1, 0.2, "shot", std::move(settings)});
        director.SetSequence(&seq);
    }
    // Members are destroyed before the base class and its world. Stopping here, while `seq` is
    // still whole, keeps the director from playing a sequence that is gone.
    ~SuperShow() { director.Stop(); }
};

TEST(SuperShowTrack, EachClipStartSpawnsABulletOfTheShooter) {
    SuperShow s;
    s.director.Play();
    // Frames here last 1/60 s, so nine of them are 0.15 s, inside the clip's 0.1 to 0.3 s.
    s.Frames(9);  // 0.15
    ASSERT_EQ(s.b.sm->SonList.size(), 1u);
    StateManager& bullet = *s.b.sm->SonList[0].Get();
    EXPECT_EQ(bullet.parent.Get(), s.b.sm);
    EXPECT_EQ(bullet.Target.Get(), s.p.object);
    EXPECT_EQ(bullet.Type, CharacterType::Bullet);
    EXPECT_EQ(bullet.Camp, CampType::Enemy);
    EXPECT_EQ(bullet.OtherName, "");
    EXPECT_EQ(bullet.currentState, "Hover");
    const engine::Vec3 at = bullet.GetTransform().Position();
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    // 0.05 s plus six frames is 0.15 s again, so the start at 0.1 s is crossed a second time.
    // Unlike the show-event clips, this one acts again within the same run, and the first bullet
    // is still in the list, which makes two.
    s.director.SetTime(0.05);  // back before the clip: its next start spawns again
    s.Frames(6);
    EXPECT_EQ(s.b.sm->SonList.size(), 2u);
    EXPECT_EQ(s.bullets.size(), 2u);
}

TEST(SuperShowTrack, TheShootersSuperArmourDropsWheneverTheClipStops) {
    SuperShow s;
    s.director.Play();
    s.Frames(9);
    // The test raises the armour by hand, so a later `none` can only come from the clip's stop. No
    // frame runs between the pause and the check: the pause itself drops it.
    s.b.sm->superArmorValue = SuperArmorValue::level_2;
    s.director.Pause();
    EXPECT_EQ(s.b.sm->superArmorValue, SuperArmorValue::none);
    s.director.Resume();
    s.b.sm->superArmorValue = SuperArmorValue::level_2;
    s.Frames(12);  // past the clip's end
    EXPECT_EQ(s.b.sm->superArmorValue, SuperArmorValue::none);
}

TEST(SuperShowTrack, WithoutTheNamedTrackNothingIsSpawned) {
    // Kind, binding and clip are the same as in the tests above; only the name differs, so the
    // name alone decides that the track is ignored.
    SuperShow s("Other");
    s.director.Play();
    s.Frames(20);
    EXPECT_TRUE(s.b.sm->SonList.empty());
    EXPECT_TRUE(s.bullets.empty());
}

TEST(ShowTracks, EveryKindLoadsAndBadSettingsAreRefused) {
    test::BulletContent content;
    content.Write("sequences/Other.yaml", "type: Timeline\nduration: 1\n");
    content.Write("sequences/S.yaml", R"(type: Timeline
duration: 2
tracks:
  - {type: ShowTrack, name: ShowTrack, clips: [{start: 0, duration: 1, settings: {type: ShowClip, 响应按键: J, 不跳转: true, 跳转时间: 1.5}}]}
  - {type: ShowEventTrack, name: Events, clips: [{start: 0, duration: 1, settings: {type: ShowEventClip, 阶段: 阶段5, Level: 18}}]}
  - {type: SuperShowTrack, name: Super Show Track, binding: /Boss, clips: [{start: 0, duration: 1, settings: {type: SuperShowClip, 备注: orb, 子弹预制体: templates/bullets/Orb.yaml, 技能名称: Fly, 子弹类型: Thunder}}]}
markers:
  - {type: ShowBeginMarker, time: 0.1, 开始id: 4}
  - {type: TimeLineMarker, time: 0.2, 目标timeline: sequences/Other.yaml, 循环: true}
)");
    // Four bad values in one file: an unknown key, a negative jump time, an effect template where
    // a bullet is wanted, and a timeline marker with no target. One load has to report them all,
    // not stop at the first.
    content.Write("sequences/Bad.yaml", R"(type: Timeline
tracks:
  - {type: ShowTrack, name: ShowTrack, clips: [{start: 0, duration: 1, settings: {type: ShowClip, 响应按键: Nope, 跳转时间: -1}}]}
  - {type: SuperShowTrack, name: Super Show Track, clips: [{start: 0, duration: 1, settings: {type: SuperShowClip, 子弹预制体: templates/effects/Spark.yaml, 技能名称: Fly}}]}
markers:
  - {type: TimeLineMarker, time: 0.2}
)");
    std::vector<engine::ContentError> errors;
    auto seq = content.assets->Load<engine::SequenceAsset>("sequences/S.yaml", errors);
    // The streamed message is evaluated only when the assertion fails, so `front()` is never
    // called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // A reference cast throws on the wrong type, so a track loaded with another kind's settings
    // fails the test here instead of being read wrongly.
    const auto& show = dynamic_cast<const ShowClip&>(*seq->tracks[0]->clips[0].settings);
    EXPECT_EQ(show.响应按键, engine::Key::J);
    EXPECT_TRUE(show.不跳转);
    EXPECT_FLOAT_EQ(show.跳转时间, 1.5f);
    const auto& event = dynamic_cast<const ShowEventClip&>(*seq->tracks[1]->clips[0].settings);
    EXPECT_EQ(event.阶段, LevelState::阶段5);
    EXPECT_EQ(event.Level, 18);
    const auto& super = dynamic_cast<const SuperShowClip&>(*seq->tracks[2]->clips[0].settings);
    EXPECT_EQ(super.子弹类型, BulletType::Thunder);
    EXPECT_EQ(super.技能名称, "Fly");
    EXPECT_EQ(dynamic_cast<const ShowBeginMarker&>(*seq->markers[0]).开始id, 4);
    const auto& timeline = dynamic_cast<const TimeLineMarker&>(*seq->markers[1]);
    EXPECT_EQ(timeline.目标timeline.Path(), "sequences/Other.yaml");
    EXPECT_TRUE(timeline.循环);
    errors.clear();
    content.assets->Load<engine::SequenceAsset>("sequences/Bad.yaml", errors);
    std::string all;
    for (const auto& e : errors) all += e.ToString() + "\n";
    for (const char* field : {"响应按键", "跳转时间", "子弹预制体", "目标timeline"})
        EXPECT_NE(all.find(field), std::string::npos) << field << " in\n" << all;
}

}  // namespace
}  // namespace vek::game
