// The cut-scene marker kinds: the freeze and the real-time cut-scene player, and easter eggs 2
// and 3 (the key written once, the panel, the effect where the egg is found); their loading.
#include "game/show/show_markers.h"

#include "engine/content/content.h"
#include "engine/core/prefs.h"
#include "engine/ui/ui_button.h"
#include "game/actor/state_manager.h"
#include "game/effects/effects_world.h"
#include "game/effects/pool_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/reciver_example.h"
#include "game/ui/ui_manager.h"
#include "show_world.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

using test::ShowWorld;

// Allows for the float rounding that turning an offset into world space brings.
constexpr float kNear = 1e-4f;

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kNear);
    EXPECT_NEAR(a.y, b.y, kNear);
    EXPECT_NEAR(a.z, b.z, kNear);
}

// Adds a marker of kind M and returns it for further setup. The track owns it through a
// unique_ptr, so the reference stays good when later markers make the vector grow.
template <typename M>
M& AddMarker(engine::SequenceTrack& track, double time) {
    auto marker = std::make_unique<M>();
    marker->time = time;
    // Taken before the move, after which the local pointer is empty.
    M& ref = *marker;
    track.markers.push_back(std::move(marker));
    return ref;
}

// Adds a track whose markers go to the object at the binding. An empty binding means the director,
// which then needs a ReciverExample to receive them.
engine::SequenceTrack& AddMarkerTrack(engine::SequenceAsset& seq, std::string binding) {
    seq.tracks.push_back(std::make_unique<engine::MarkerTrack>());
    seq.tracks.back()->name = "Markers";
    seq.tracks.back()->binding = std::move(binding);
    return *seq.tracks.back();
}

TEST(ShowBeginMarker, OnlyIdFourStartsTheClosing) {
    for (const int id : {3, 4}) {
        SCOPED_TRACE(id);
        ShowWorld s;
        s.director.AddComponent<ReciverExample>();
        GameManager& game = s.director.AddComponent<GameManager>();
        // Lets the components start before the phase is set by hand.
        s.Frames(1);
        game.游戏进度 = LevelState::阶段4;
        engine::SequenceAsset& seq = s.NewSequence(1.0);
        // Two frames reach 0.2, past the marker at 0.1. With id 3 the phase must stay as it was.
        AddMarker<ShowBeginMarker>(AddMarkerTrack(seq, ""), 0.1).开始id = id;
        s.Play(seq);
        s.Frames(2);
        EXPECT_EQ(game.游戏进度, id == 4 ? LevelState::ShowTime : LevelState::阶段4);
    }
}

TEST(TimeLineMarker, TheDirectorSwitchesToTheTargetLoopingWhenAsked) {
    ShowWorld s;
    s.director.AddComponent<ReciverExample>();
    s.director.AddComponent<GameManager>();
    s.Frames(1);
    engine::SequenceAsset& next = s.NewSequence(1.0, "Next");
    // The sequence belongs to the ShowWorld, so the shared pointer gets a deleter that does
    // nothing; the usual one would free it a second time.
    auto target = std::shared_ptr<engine::SequenceAsset>(&next, [](engine::SequenceAsset*) {});
    engine::SequenceAsset& seq = s.NewSequence(1.0);
    TimeLineMarker& marker = AddMarker<TimeLineMarker>(AddMarkerTrack(seq, ""), 0.1);
    marker.目标timeline = engine::AssetRef<engine::SequenceAsset>("next", target);
    marker.循环 = true;
    s.Play(seq);
    s.Frames(2);
    // The marker at 0.1 has replaced the sequence that was playing, and the player goes on with
    // the new one.
    EXPECT_EQ(s.player.Sequence(), &next);
    EXPECT_TRUE(s.player.IsPlaying());
    EXPECT_EQ(s.player.wrapMode, engine::WrapMode::Loop);
}

TEST(SuspendMarker, TheFightFreezesAndOnlyARealTimeCutSceneGoesOn) {
    for (const bool realTime : {true, false}) {
        SCOPED_TRACE(realTime);
        ShowWorld s;
        s.director.AddComponent<ReciverExample>();
        s.world.CreateObject("GameManager").AddComponent<GameManager>();
        engine::Object& fighter = s.world.CreateObject("Fighter");
        // The fighter has a player of its own, left in its default update mode, to stand for the
        // fight that must freeze.
        engine::SequencePlayer& skill = fighter.AddComponent<engine::SequencePlayer>();
        // Ten seconds long, so it cannot reach its end during the test and look frozen for that
        // reason.
        engine::SequenceAsset& fight = s.NewSequence(10.0, "Fight");
        skill.SetSequence(&fight);
        skill.Play();
        engine::SequenceAsset& seq = s.NewSequence(2.0);
        engine::SequenceTrack& markers = AddMarkerTrack(seq, "");
        // Comes before the suspension: the player has to be on real time when the time scale drops
        // to 0, or it would stop with the fight.
        if (realTime) AddMarker<UnTimeScaleMarker>(markers, 0.1);
        AddMarker<SuspendMarker>(markers, 0.2);
        s.Play(seq);
        s.Frames(3);  // 0.3: suspended at 0.2
        EXPECT_EQ(s.world.GetTime().TimeScale(), 0.0f);
        // Read after the freeze. With a time scale of 0 the fight advances by nothing, so the
        // comparison below can be exact.
        const double fightTime = skill.GetTime();
        s.Frames(5);
        EXPECT_EQ(skill.GetTime(), fightTime) << "the fight stands frozen";
        // Eight frames of 0.1 are 0.8 in real time. In scaled time the cut-scene stays at 0.2,
        // where the marker stopped it.
        EXPECT_NEAR(s.player.GetTime(), realTime ? 0.8 : 0.2, 1e-6);
    }
}

TEST(UnTimeScaleMarker, AReceiverWithoutAPlayerIsLeftAlone) {
    ShowWorld s;
    engine::Object& other = s.world.CreateObject("Other");
    // This object can receive markers but has no SequencePlayer to switch to real time.
    other.AddComponent<ReciverExample>();
    engine::SequenceAsset& seq = s.NewSequence(1.0);
    AddMarker<UnTimeScaleMarker>(AddMarkerTrack(seq, "/Other"), 0.1);
    s.Play(seq);
    s.Frames(3);
    // The player that runs the sequence must not be switched in place of the missing one.
    EXPECT_EQ(s.player.updateMode, engine::UpdateMode::Scaled);
}

// The director faces +x at (5, 0, 0) and receives the egg markers; the boss "Boss" at the origin
// targets the player "Player" at (0, 0, 10). The panel marks are cd2开/关 and cd3开/关.
struct Eggs : test::EffectContent, ShowWorld {
    // Stays null without an interface, and so do the marks; Shown() must not be called then.
    UIManager* ui = nullptr;
    PoolManager& pools = world.CreateObject("PoolManager").AddComponent<PoolManager>();
    GameManager& game = world.CreateObject("GameManager").AddComponent<GameManager>();
    engine::Object& playerObject = world.CreateObject("Player");
    StateManager& player = playerObject.AddComponent<StateManager>();
    engine::Object& bossObject = world.CreateObject("Boss");
    StateManager& boss = bossObject.AddComponent<StateManager>();
    engine::Object* marks[4] = {};  // cd2开, cd2关, cd3开, cd3关

    explicit Eggs(bool withInterface = true) {
        // The world gets a plain pointer to the assets. EffectContent is the first base, so it is
        // destroyed after ShowWorld and the assets outlive the world.
        world.System<engine::WorldAssets>().assets = assets.get();
        if (withInterface) {
            ui = &world.CreateObject("UIManager").AddComponent<UIManager>();
            for (auto& mark : marks) {
                mark = &world.CreateObject("Mark", &ui->GetTransform());
                // Starts hidden, so a mark found active was shown by a marker.
                mark->SetActive(false);  // the panel has not been shown
            }
            ui->cd2开 = marks[0];
            ui->cd2关 = marks[1];
            ui->cd3开 = marks[2];
            ui->cd3关 = marks[3];
        }
        // Receives markers with an empty binding; the boss's receiver further down takes those
        // bound to "/Boss".
        director.AddComponent<ReciverExample>();
        director.GetTransform().SetPosition({5, 0, 0});
        // Turned away from the default direction, so that an offset applied without the director's
        // rotation would land in the wrong place.
        director.GetTransform().SetForward({1, 0, 0});
        bossObject.AddComponent<ReciverExample>();
        playerObject.GetTransform().SetPosition({0, 0, 10});
        // The cd3 effect appears at the boss's target, not at the boss.
        boss.Target = &playerObject;
        game.playerState = &player;
        // Tests that change HP do so after this frame, as the start would fill it up again.
        Frames(1);  // starts the actors: full HP
    }
    // Adds an egg marker with the common effect and offset, using one track per binding: the track
    // is named after its binding so that the next call finds it again.
    template <typename M>
    M& Add(engine::SequenceAsset& seq, const std::string& binding, double time) {
        engine::SequenceTrack* track = seq.FindTrack(binding);
        if (!track) {
            track = &AddMarkerTrack(seq, binding);
            track->name = binding;
        }
        M& m = AddMarker<M>(*track, time);
        m.特效预制体 = test::kSpark;
        m.偏移 = {0, 1, 2};
        return m;
    }
    /// How many times `key` was written.
    size_t Stored(const std::string& key) const {
        size_t count = 0;
        // The quotes are part of the search, so a longer key that merely begins with this one does
        // not count. Each match adds 1.
        for (const std::string& e : Events("store")) count += e.find("\"key\":\"" + key + "\"") != std::string::npos;
        return count;
    }
    engine::Object* Effect(size_t i) const { return &pools.allVFX.at(i)->GetObject(); }
    bool Shown(int mark) const { return marks[mark]->ActiveSelf(); }
};

TEST(cd2Marker, TheFirstFindWritesTheKeyShowsThePanelAndSpawnsTheEffectOnce) {
    Eggs e;
    engine::SequenceAsset& seq = e.NewSequence(1.0);
    // The first of two markers for the same egg; the second, at 0.5, finds it already found.
    e.Add<cd2Marker>(seq, "", 0.1).解绑时间 = 0.3f;
    e.Add<cd2Marker>(seq, "", 0.5);
    e.Play(seq);
    e.Frames(2);  // 0.2
    EXPECT_EQ(e.Stored("cd2"), 1u);
    EXPECT_EQ(e.world.System<engine::Prefs>().GetInt("cd2"), 1);
    EXPECT_TRUE(e.Shown(0));
    EXPECT_FALSE(e.Shown(1));
    EXPECT_FALSE(e.Shown(2)) << "egg 3 is not found";
    // The marks come in pairs, one for found and one for not found. Egg 2 shows the first of its
    // pair, egg 3 the second.
    EXPECT_TRUE(e.Shown(3));
    ASSERT_EQ(e.pools.allVFX.size(), 1u);
    engine::Transform& effect = e.Effect(0)->GetTransform();
    EXPECT_EQ(effect.Parent(), &e.pools.GetTransform()) << "left where it was placed";
    // The director faces +x, so the offset's 2 forward goes along x: (5 + 2, 1, 0).
    ExpectNear(effect.Position(), {7, 1, 0});  // offset (0, 1, 2) in the director's space
    ExpectNear(effect.Forward(), {1, 0, 0});
    // Hidden by hand, so that it would be seen if the second marker showed the panel again.
    e.marks[0]->SetActive(false);
    // Seven frames in all reach 0.7, past the second marker at 0.5.
    e.Frames(5);  // past the second marker
    EXPECT_EQ(e.Stored("cd2"), 1u);
    EXPECT_FALSE(e.Shown(0)) << "a found egg shows no panel again";
    EXPECT_EQ(e.pools.PoolMain.at("Spark")->CountAll(), 1u) << "and spawns nothing";
}

TEST(cd2Marker, TheKeyIsWrittenBeforeAMissingInterfaceEndsTheMarker) {
    // Without a UIManager the marker stops halfway. The key must be stored by then, so the find is
    // kept, while the effect, which comes later, is not spawned.
    Eggs e(false);
    engine::SequenceAsset& seq = e.NewSequence(1.0);
    e.Add<cd2Marker>(seq, "", 0.1);
    e.Play(seq);
    e.Frames(2);
    EXPECT_EQ(e.world.System<engine::Prefs>().GetInt("cd2"), 1);
    EXPECT_TRUE(e.pools.allVFX.empty());
}

TEST(cd3Marker, OnlyAPlayerWhoLostAtMostOneHPFindsTheEgg) {
    // Both sides of the limit: losing 0 or 1 HP still finds the egg, losing 2 does not.
    for (const int lost : {0, 1, 2}) {
        SCOPED_TRACE(lost);
        Eggs e;
        engine::LogCapture log(e.world.GetLog());
        // Set after the fixture's first frame, which gave the player full HP.
        e.player.NowHP = e.player.MaxHP - lost;
        engine::SequenceAsset& seq = e.NewSequence(1.0);
        e.Add<cd3Marker>(seq, "/Boss", 0.1);
        e.Play(seq);
        e.Frames(2);
        const bool found = lost <= 1;
        // An egg that was not found leaves no key, which reads as 0.
        EXPECT_EQ(e.world.System<engine::Prefs>().GetInt("cd3"), found ? 1 : 0);
        EXPECT_EQ(e.Shown(2), found);
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "123"), found);
        ASSERT_EQ(e.pools.allVFX.size(), found ? 1u : 0u);
        // Without a find there is no effect to look at, and Effect(0) would throw.
        if (!found) continue;
        engine::Transform& effect = e.Effect(0)->GetTransform();
        EXPECT_EQ(effect.Parent(), &e.pools.GetTransform());
        // The player stands unrotated at (0, 0, 10), so the offset (0, 1, 2) is simply added. The
        // boss at the origin would have given (0, 1, 2).
        ExpectNear(effect.Position(), {0, 1, 12});  // at the player, offset in its space
    }
}

TEST(cd3Marker, ARepeatAwardWritesTheKeyAgainAndABossWithoutTargetSpawnsNothing) {
    Eggs e;
    // Takes away the place for the effect; the key and the panel do not depend on it.
    e.boss.Target = nullptr;
    engine::SequenceAsset& seq = e.NewSequence(1.0);
    e.Add<cd3Marker>(seq, "/Boss", 0.1);
    e.Add<cd3Marker>(seq, "/Boss", 0.3);
    e.Play(seq);
    e.Frames(5);
    // Unlike cd2, this kind does not look whether the key exists: the markers at 0.1 and 0.3 both
    // write it.
    EXPECT_EQ(e.Stored("cd3"), 2u);
    EXPECT_TRUE(e.Shown(2));
    EXPECT_TRUE(e.pools.allVFX.empty());
}

// The title's replay of the closing: a title screen with its button, the fighters where the
// title leaves them (the boss's model hidden), their phase-5 poses, the phase-1 wall and fog.
struct Replay : ShowWorld {
    // Sits on the director, next to the player that is to run the lead-in.
    GameManager& game = director.AddComponent<GameManager>();
    engine::Object& playerObject = world.CreateObject("Player");
    engine::Object& bossObject = world.CreateObject("Boss");
    engine::Object& bossModel = world.CreateObject("Model", &bossObject.GetTransform());
    engine::Object& title = world.CreateObject("Title");
    engine::Object& button = world.CreateObject("Button", &title.GetTransform());
    engine::SequenceAsset& leadIn = NewSequence(1.0, "LeadIn");
    ClosingReplay* replay = nullptr;

    Replay() {
        game.playerState = &playerObject.AddComponent<StateManager>();
        game.enemyState = &bossObject.AddComponent<StateManager>();
        // The poses are plain objects whose position and rotation the fighters take over when the
        // replay is staged.
        game.主角五阶段位置 = &Pose("Player5", {0, 0, -4}, 0);
        game.敌人二阶段位置 = &Pose("Boss2", {0, 0, 6}, 180);
        game.阶段1墙 = &world.CreateObject("Wall");
        game.一阶段场景雾 = &world.CreateObject("Fog");
        bossModel.SetActive(false);
        // Switched off before the ClosingReplay is added, so the title first comes up when a test
        // asks for it.
        title.SetActive(false);
        button.SetActive(false);
        replay = &title.AddComponent<ClosingReplay>();
        // Owned by the ShowWorld, hence again a deleter that does nothing.
        replay->演出 = engine::AssetRef<engine::SequenceAsset>(
            "lead-in", std::shared_ptr<engine::SequenceAsset>(&leadIn, [](engine::SequenceAsset*) {}));
        replay->按钮 = &button;
        Frames(1);
    }
    engine::Object& Pose(const char* name, engine::Vec3 at, float yaw) {
        engine::Object& pose = world.CreateObject(name);
        pose.GetTransform().SetPosition(at);
        // Yaw in degrees about the y axis: 180 turns the forward direction to (0, 0, -1).
        pose.GetTransform().SetEulerAngles({0, yaw, 0});
        return pose;
    }
    /// The title screen comes up with "END" at `end`; whether it offers the replay.
    bool Offered(int end) {
        // Written before the title comes up, because the offer is decided at that moment.
        world.System<engine::Prefs>().SetInt("END", end);
        // Off and on again, so the title comes up anew even if an earlier call left it showing.
        title.SetActive(false);
        title.SetActive(true);
        return button.ActiveSelf();
    }
};

TEST(ClosingReplay, TheTitleOffersItOnlyOnceTheGameWasWon) {
    Replay r;
    EXPECT_FALSE(r.Offered(0));
    EXPECT_TRUE(r.Offered(1));
    // The button was visible after the previous call, so it has to be hidden again, not just left
    // alone.
    EXPECT_FALSE(r.Offered(0)) << "decided each time the title comes up";
}

TEST(ClosingReplay, ItStagesTheFightersAndPlaysTheLeadInWritingNoKey) {
    Replay r;
    ASSERT_TRUE(r.Offered(1));
    // Counted after Offered(), which stores "END" itself. From here on the replay must add no
    // store event.
    const size_t stored = r.Events("store").size();
    // Runs the operation by its registered name, as a button would; a false result means that it
    // was not carried out.
    ASSERT_TRUE(r.world.System<engine::UiOperations>().Run("主菜单回看终章"));
    ExpectNear(r.playerObject.GetTransform().Position(), {0, 0, -4});
    ExpectNear(r.bossObject.GetTransform().Position(), {0, 0, 6});
    ExpectNear(r.bossObject.GetTransform().Forward(), {0, 0, -1});
    EXPECT_TRUE(r.bossModel.ActiveSelf()) << "the title hid the boss";
    // The wall and the fog were created active, so the staging must have switched them off.
    EXPECT_FALSE(r.game.阶段1墙.Get()->ActiveSelf());
    EXPECT_FALSE(r.game.一阶段场景雾.Get()->ActiveSelf());
    EXPECT_EQ(r.player.Sequence(), &r.leadIn);
    EXPECT_TRUE(r.player.IsPlaying());
    // Lets the lead-in run for a few frames, so that a key written after the start would be
    // noticed too.
    r.Frames(3);
    EXPECT_EQ(r.Events("store").size(), stored);
}

TEST(ShowMarkers, EveryKindLoadsAndAnEggNeedsAPooledEffect) {
    // Supplies the asset root and the effect templates that both files name.
    test::EffectContent content;
    namespace fs = std::filesystem;
    fs::create_directories(content.root / "sequences");
    // These markers stand at the top level of the sequence rather than in a track, so they are
    // read from seq->markers below.
    std::ofstream(content.root / "sequences/S.yaml") << R"(type: Timeline
duration: 1
markers:
  - {type: SuspendMarker, time: 0.1}
  - {type: UnTimeScaleMarker, time: 0.2}
  - {type: cd2Marker, time: 0.3, 特效预制体: templates/effects/Spark.yaml, 偏移: [0, 1, 0]}
  - {type: cd3Marker, time: 0.4, 特效预制体: templates/effects/Spark.yaml, 解绑时间: 2}
)";
    // Names a different template, Bare, which the loader must refuse as an egg's effect.
    std::ofstream(content.root / "sequences/Bad.yaml") << R"(type: Timeline
markers:
  - {type: cd2Marker, time: 0.3, 特效预制体: templates/effects/Bare.yaml}
)";
    std::vector<engine::ContentError> errors;
    auto seq = content.assets->Load<engine::SequenceAsset>("sequences/S.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // Index 2 is the third marker in the file. The cast throws if another kind was loaded there.
    const auto& cd2 = dynamic_cast<const cd2Marker&>(*seq->markers.at(2));
    // S.yaml gives no 解绑时间 for this marker, so 100 is its default; the cd3 marker sets 2 and must
    // keep it.
    EXPECT_FLOAT_EQ(cd2.解绑时间, 100.0f);
    EXPECT_FLOAT_EQ(cd2.偏移.y, 1.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<const cd3Marker&>(*seq->markers.at(3)).解绑时间, 2.0f);
    content.assets->Load<engine::SequenceAsset>("sequences/Bad.yaml", errors);
    ASSERT_FALSE(errors.empty());
    // The message has to name the field, so that whoever writes the content can find the wrong
    // entry.
    EXPECT_NE(errors[0].ToString().find("特效预制体"), std::string::npos);
}

}  // namespace
}  // namespace vek::game
