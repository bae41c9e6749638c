/*
 * Plays sequences of recording markers to objects that carry a ReciverExample and checks which
 * object and which StateManager a marker is run with. The fixture holds the world and the
 * sequences; stepping the world advances the players, and a recording marker appends one line to a
 * shared trace, which the tests compare whole, so order and repeats count too. A sequence is
 * filled before it is played. The final test needs no sequence: it runs PassesProgress over a
 * table of states and masks.
 */
#include "game/markers/reciver_example.h"

#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/markers/timeline_marker_info.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using Trace = std::vector<std::string>;

// A marker kind that records who received it: "<object>:<actor ID or none>".
struct RecordingMarker : TimelineMarkerInfo {
    // Not owned, and dereferenced without a check, so it must be set before the marker can run.
    Trace* trace = nullptr;
    void Excute(engine::Transform& parent, StateManager* sm) const override {
        trace->push_back(parent.GetObject().Name() + ":" + (sm ? sm->ID : "none"));
    }
};

// A notification of another family.
struct ForeignMarker : engine::Marker {};

struct MarkerFixture {
    Trace trace;
    // A deque keeps references to its elements valid across emplace_back, so an asset returned by
    // one Sequence call survives the next while players hold its address.
    std::deque<engine::SequenceAsset> sequences;  // outlive the world
    engine::World world;

    // Markers keep the order of `times`, which the callers give ascending, and hold the address of
    // this fixture's trace, so the fixture must not be moved.
    engine::SequenceAsset& Sequence(std::vector<double> times, std::string binding = "") {
        engine::SequenceAsset& seq = sequences.emplace_back();
        seq.name = "Markers";
        seq.duration = 1.0;
        auto track = std::make_unique<engine::MarkerTrack>();
        track->name = "Markers";
        track->binding = std::move(binding);
        for (double t : times) {
            auto m = std::make_unique<RecordingMarker>();
            m->time = t;
            m->trace = &trace;
            track->markers.push_back(std::move(m));
        }
        seq.tracks.push_back(std::move(track));
        return seq;
    }
    StateManager& Actor(engine::Object& object, std::string id) {
        auto& sm = object.AddComponent<StateManager>();
        sm.ID = std::move(id);
        return sm;
    }
    void Play(engine::Object& object, const engine::SequenceAsset& seq) {
        auto& player = object.AddComponent<engine::SequencePlayer>();
        player.SetSequence(&seq);
        player.Play();
    }
    // Rounds to whole steps of 0.1 s: 0.15 gives 1.5 + 0.5 = 2 steps, and 0.2 gives 2.5, cut to 2.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) world.Step(0.1);
    }
};

TEST(ReciverExample, FindsTheActorOnAnAncestorOnceAndAgainAfterItIsDestroyed) {
    MarkerFixture f;
    engine::Object& boss = f.world.CreateObject("Boss");
    StateManager& bossSm = f.Actor(boss, "Boss");
    engine::Object& model = f.world.CreateObject("Model", &boss.GetTransform());
    model.AddComponent<ReciverExample>();
    f.Play(boss, f.Sequence({0.1, 0.3, 0.6}, "Model"));

    // The three waits are two steps each and end near 0.2, 0.4 and 0.6 s, so one marker falls in
    // each.
    f.Seconds(0.15);
    EXPECT_EQ(f.trace, Trace{"Model:Boss"});
    // A record on the receiver's own object would win a new search: the cache keeps the ancestor.
    f.Actor(model, "Own");
    f.Seconds(0.2);
    EXPECT_EQ(f.trace, (Trace{"Model:Boss", "Model:Boss"}));
    // With the cached actor gone the search starts over at Model itself, so Own is found there.
    f.world.Destroy(bossSm);
    f.Seconds(0.2);
    EXPECT_EQ(f.trace, (Trace{"Model:Boss", "Model:Boss", "Model:Own"}));
}

TEST(ReciverExample, WithoutAnActorMarkersRunWithNone) {
    MarkerFixture f;
    engine::Object& director = f.world.CreateObject("Director");
    director.AddComponent<ReciverExample>();
    f.Play(director, f.Sequence({0.1}));
    f.Seconds(0.2);
    EXPECT_EQ(f.trace, Trace{"Director:none"});
}

// Both players run the same marker object, so the two trace lines can differ only through the
// arguments passed to Excute.
TEST(ReciverExample, ActorsSharingAMarkerEachGetTheirOwnTransformAndActor) {
    MarkerFixture f;
    const engine::SequenceAsset& shared = f.Sequence({0.1});
    for (const char* name : {"A", "B"}) {
        engine::Object& actor = f.world.CreateObject(name);
        f.Actor(actor, std::string(name) + "sm");
        actor.AddComponent<ReciverExample>();
        f.Play(actor, shared);
    }
    f.Seconds(0.2);
    EXPECT_EQ(f.trace, (Trace{"A:Asm", "B:Bsm"}));
}

TEST(ReciverExample, ANotificationOfAnotherFamilyIsAnErrorAndRunsNothing) {
    MarkerFixture f;
    engine::Object& director = f.world.CreateObject("Director");
    director.AddComponent<ReciverExample>();
    engine::SequenceAsset& seq = f.Sequence({0.2});
    auto foreign = std::make_unique<ForeignMarker>();
    foreign->time = 0.1;
    // Goes in front so that the times stay ascending, 0.1 then 0.2.
    seq.tracks[0]->markers.insert(seq.tracks[0]->markers.begin(), std::move(foreign));
    f.Play(director, seq);
    engine::LogCapture log(f.world.GetLog());
    f.Seconds(0.3);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Director'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a timeline marker"));
    EXPECT_EQ(f.trace, Trace{"Director:none"});  // the marker after it still runs
}

// The rule amounts to (progress & ~mask) == 0. The row with no state tells it apart from a test
// for a shared flag: 0 has no flag in common with 阶段1, yet it passes.
TEST(ProgressTest, PassesWhenTheProgressHasNoFlagOutsideTheMask) {
    constexpr auto none = static_cast<LevelState>(0);
    struct Case {
        LevelState progress, mask;
        bool passes;
    } cases[] = {
        {LevelState::阶段3, LevelState::阶段5, false},
        {LevelState::阶段5, LevelState::阶段5, true},
        {LevelState::阶段4, LevelState::阶段4 | LevelState::阶段5, true},
        {LevelState::阶段5, LevelState::阶段4 | LevelState::阶段5, true},
        {LevelState::阶段3, LevelState::阶段4 | LevelState::阶段5, false},
        {LevelState::ShowTime, LevelState::All, true},
        {LevelState::主菜单, LevelState::All, true},
        {none, LevelState::阶段1, true},  // no state yet: nothing lies outside any mask
    };
    engine::World world;
    GameManager& game = world.CreateObject("GameManager").AddComponent<GameManager>();
    for (const Case& c : cases) {
        game.游戏进度 = c.progress;
        EXPECT_EQ(PassesProgress(world, c.mask), c.passes)
            << static_cast<int>(c.progress) << " against mask " << static_cast<int>(c.mask);
    }
    // Removed at once, with no step in between, so the lookup on the next line already finds no
    // manager; `game` dangles from here on.
    world.DestroyImmediate(game.GetObject());
    EXPECT_FALSE(PassesProgress(world, LevelState::All));  // no GameManager: the test cannot pass
}

}  // namespace
}  // namespace vek::game
