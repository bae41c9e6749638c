/*
 * Drives SequencePlayer with sequences built in code and compares what happens, hook by hook, with
 * an exact trace. Clip behaviours and marker receivers append to one shared list, so the order
 * between clips, markers and the start and stop of a run can be checked as a whole. A test
 * typically sets a sequence, calls Play, moves time with world steps or with SetTime and Evaluate,
 * and takes the list, which empties it for the next stretch. Hooks and markers can also carry an
 * action that jumps or replaces the sequence in the middle of an evaluation.
 */
#include "engine/sequencer/sequence_player.h"
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vek::engine {
namespace {

using Trace = std::vector<std::string>;

// A clip kind whose behaviour records every hook as "<label>.<hook>".
struct RecordingClip : ClipSettings {
    std::string label;
    Trace* trace = nullptr;
    std::function<void(const ClipContext&)> onStart;  // optional action when the clip starts
    std::function<void(const ClipContext&)> onStop;   // optional action when the clip stops
    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override;
};

// Holds its own copies of the label and the actions, so it does not look back at the settings
// while it runs. The trace itself is shared.
struct RecordingBehaviour : ClipBehaviour {
    std::string label;
    Trace* trace;
    std::function<void(const ClipContext&)> onStart;
    std::function<void(const ClipContext&)> onStop;
    void Add(const char* hook) { trace->push_back(label + "." + hook); }
    void OnSequenceStarted(const ClipContext&) override { Add("seqStart"); }
    void OnClipStarted(const ClipContext& c) override {
        // Recorded before the action runs, so hooks that the action sets off appear after it in
        // the trace.
        Add("start");
        if (onStart) onStart(c);
    }
    void OnClipStopped(const ClipContext& c) override {
        Add("stop");
        if (onStop) onStop(c);
    }
    void OnSequenceStopped(const ClipContext&) override { Add("seqStop"); }
    void BeforeEvaluate(const ClipContext&) override { Add("before"); }
    // A track whose binding found no object still evaluates its clips, with bound null.
    void Evaluate(const ClipContext& c) override { Add(c.bound ? "eval" : "eval(unbound)"); }
};

// Copies the actions as they are at this moment. A test sets onStart or onStop on the clip that
// AddClip returned, and must do so before the player creates its behaviours.
std::unique_ptr<ClipBehaviour> RecordingClip::CreateBehaviour() const {
    auto b = std::make_unique<RecordingBehaviour>();
    b->label = label;
    b->trace = trace;
    b->onStart = onStart;
    b->onStop = onStop;
    return b;
}

// A clip kind whose behaviour counts its evaluations, from 0 in every run.
struct CountingClip : ClipSettings {
    Trace* trace = nullptr;
    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override;
};

struct CountingBehaviour : ClipBehaviour {
    Trace* trace = nullptr;
    // The count lives in the behaviour, so a run that took over a used one without resetting it
    // would go on from the old number.
    int evaluations = 0;
    void Evaluate(const ClipContext&) override { trace->push_back("count " + std::to_string(++evaluations)); }
};

std::unique_ptr<ClipBehaviour> CountingClip::CreateBehaviour() const {
    auto b = std::make_unique<CountingBehaviour>();
    b->trace = trace;
    return b;
}

struct NamedMarker : Marker {
    std::string name;
    std::function<void()> action;
};

struct Receiver : Component, NotificationReceiver {
    Trace* trace = nullptr;
    void OnNotify(const SequencePlayer&, const Marker& marker) override {
        auto& m = static_cast<const NamedMarker&>(marker);
        trace->push_back("marker " + m.name + "@" + GetObject().Name());
        if (m.action) m.action();
    }
};

class SequencerTest : public ::testing::Test {
protected:
    // Declared before the world and so destroyed after it, because hooks that run while the world
    // is torn down would still write here.
    Trace trace;
    std::deque<SequenceAsset> assets;  // outlive the world, as loaded content does
    World world;
    Object& actor = world.CreateObject("Actor");
    SequencePlayer& player = actor.AddComponent<SequencePlayer>();

    // Tracks with an empty binding and markers of the sequence itself are delivered to the actor,
    // so its receiver sees them.
    SequencerTest() { actor.AddComponent<Receiver>().trace = &trace; }

    // A deque keeps references to its elements valid when another is added at the end, and some
    // tests hold two sequences at once.
    SequenceAsset& NewSequence() { return assets.emplace_back(); }
    SequenceTrack& AddTrack(SequenceAsset& seq, std::string name, std::string binding = "") {
        seq.tracks.push_back(std::make_unique<SequenceTrack>());
        SequenceTrack& t = *seq.tracks.back();
        t.name = std::move(name);
        t.binding = std::move(binding);
        return t;
    }
    RecordingClip& AddClip(SequenceTrack& track, std::string label, double start, double duration) {
        auto settings = std::make_unique<RecordingClip>();
        settings->label = std::move(label);
        settings->trace = &trace;
        // Taken before the move, which passes on ownership but leaves the object where it is, so
        // the caller can still set actions on it.
        RecordingClip& ref = *settings;
        track.clips.push_back({start, duration, ref.label, std::move(settings)});
        return ref;
    }
    NamedMarker& AddMarker(std::vector<std::unique_ptr<Marker>>& list, std::string name, double time) {
        auto m = std::make_unique<NamedMarker>();
        m->name = std::move(name);
        m->time = time;
        NamedMarker& ref = *m;
        list.push_back(std::move(m));
        return ref;
    }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    Trace Take() {
        Trace t = std::move(trace);
        trace.clear();
        return t;
    }
};

TEST_F(SequencerTest, StartReportsThenClipsEnterAndLeaveInOrder) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    AddClip(track, "a", 0.0, 0.15);
    AddClip(track, "b", 0.15, 0.1);
    AddMarker(track.markers, "m0", 0.0);
    AddMarker(seq.markers, "m1", 0.2);
    // No duration is declared, so it is the latest end: clip b stops at 0.25, after the marker at
    // 0.2.
    EXPECT_DOUBLE_EQ(seq.Duration(), 0.25);

    player.SetSequence(&seq);
    player.Play();
    // Play starts no clip. It reports the run to both clips and then reports both as stopped, so a
    // behaviour sees a stop with no start before it.
    EXPECT_EQ(Take(), (Trace{"a.seqStart", "b.seqStart", "a.stop", "b.stop"}));
    EXPECT_TRUE(player.IsPlaying());

    Frames(1);  // first evaluation: from 0 through the frame, markers at 0 included
    EXPECT_EQ(Take(), (Trace{"a.start", "a.before", "a.eval", "marker m0@Actor"}));
    EXPECT_NEAR(player.GetTime(), 0.1, 1e-6);
    Frames(1);  // 0.2: a leaves before b enters
    EXPECT_EQ(Take(), (Trace{"a.stop", "b.start", "b.before", "b.eval", "marker m1@Actor"}));
    Frames(1);  // 0.25: hold keeps the last frame's clip
    EXPECT_EQ(Take(), (Trace{"b.before", "b.eval"}));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_DOUBLE_EQ(player.GetTime(), 0.25);

    player.Stop();
    // The active clip stops first. Then both clips hear that the sequence stopped, including a,
    // which had already left.
    EXPECT_EQ(Take(), (Trace{"b.stop", "a.seqStop", "b.seqStop"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetTime(), 0.0);
}

TEST_F(SequencerTest, PauseAndResumeReportStopAndStartAgain) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    player.SetSequence(&seq);
    player.Play();
    Frames(2);
    Take();
    player.Pause();
    EXPECT_EQ(Take(), (Trace{"a.stop"}));
    Frames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_NEAR(player.GetTime(), 0.2, 1e-6);
    // Resume itself reports the start; evaluation waits for the next frame. The three paused
    // frames are not made up for, so the time goes from 0.2 to 0.3.
    player.Resume();
    EXPECT_EQ(Take(), (Trace{"a.start"}));
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"a.before", "a.eval"}));
    EXPECT_NEAR(player.GetTime(), 0.3, 1e-6);
}

TEST_F(SequencerTest, FreezeHoldsThePlayHeadWithItsClipsActiveAndReportsNothing) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    int effectSpawns = 0;  // a one-shot clip (an effect) acting on each start
    AddClip(track, "effect", 0.0, 1.0).onStart = [&](const ClipContext&) { ++effectSpawns; };
    // Starts between the held time 0.2 and the next frame's 0.3, so it has to wait out the freeze
    // and enter on the first frame after the release.
    AddClip(track, "late", 0.25, 0.5);
    AddMarker(track.markers, "held", 0.25);
    player.SetSequence(&seq);
    player.Play();
    Frames(2);  // 0.2
    Take();
    player.Freeze();
    EXPECT_TRUE(Take().empty()) << "a freeze reports no clip as stopped";
    EXPECT_TRUE(player.IsFrozen());
    EXPECT_TRUE(player.IsPlaying());
    Frames(3);
    player.Evaluate();
    EXPECT_TRUE(Take().empty()) << "no evaluation, no marker while frozen";
    EXPECT_NEAR(player.GetTime(), 0.2, 1e-6);
    player.Release();
    EXPECT_TRUE(Take().empty()) << "a release reports no clip as started";
    Frames(1);  // goes on from the held time
    // Within one evaluation the steps run across both clips: starts, then before, then evaluate,
    // then markers.
    EXPECT_EQ(Take(),
              (Trace{"late.start", "effect.before", "late.before", "effect.eval", "late.eval", "marker held@Actor"}));
    EXPECT_NEAR(player.GetTime(), 0.3, 1e-6);
    // A pause and resume would have made this 2.
    EXPECT_EQ(effectSpawns, 1);

    player.Freeze();
    player.Freeze();
    player.Release();  // not counted: one release ends them all
    EXPECT_FALSE(player.IsFrozen());
    player.Freeze();
    player.SetSequence(&seq);
    player.Play();
    EXPECT_FALSE(player.IsFrozen()) << "a freeze belongs to its run";
}

// The two states are independent: pausing and resuming report stop and start as usual, but the
// play head stays at 0.1 until the release, and one frame then takes it to 0.2.
TEST_F(SequencerTest, PauseWhileFrozenStillReportsAndTheFreezeOutlastsTheResume) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    player.SetSequence(&seq);
    player.Play();
    Frames(1);
    player.Freeze();
    Take();
    player.Pause();
    player.Resume();
    EXPECT_EQ(Take(), (Trace{"a.stop", "a.start"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
    player.Release();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"a.before", "a.eval"}));
    EXPECT_NEAR(player.GetTime(), 0.2, 1e-6);
}

TEST_F(SequencerTest, JumpsSkipMarkersAndMoveClips) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    AddClip(track, "a", 0.0, 0.5);
    AddClip(track, "b", 0.5, 0.5);
    AddMarker(track.markers, "skipped", 0.3);
    AddMarker(track.markers, "atTarget", 0.7);
    AddMarker(track.markers, "after", 0.85);
    player.SetSequence(&seq);
    player.Play();
    Frames(1);
    Take();
    // The marker at 0.3 lies between the old time 0.1 and the target and is passed over. The one
    // at 0.7 is delivered because the first evaluation after a jump includes its starting point;
    // 0.85 waits for the frame from 0.8 to 0.9.
    player.SetTime(0.7);
    Frames(1);  // a jump between frames: no markers between; from 0.7 (markers at it included) through the frame
    EXPECT_EQ(Take(), (Trace{"a.stop", "b.start", "b.before", "b.eval", "marker atTarget@Actor"}));
    EXPECT_NEAR(player.GetTime(), 0.8, 1e-6);
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"b.before", "b.eval", "marker after@Actor"}));
}

TEST_F(SequencerTest, LoopWrapsClipsAndMarkersEveryPass) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    AddClip(track, "head", 0.0, 0.1);
    AddClip(track, "tail", 0.2, 0.1);
    AddMarker(track.markers, "end", 0.3);
    player.wrapMode = WrapMode::Loop;
    player.SetSequence(&seq);
    player.Play();
    Frames(2);  // 0.2
    Take();
    Frames(1);  // 0.3 = end: tail held; then wrap to 0.1 - the remainder (0.0 after fmod)
    Trace t = Take();
    // One frame, two evaluations: the first finishes the pass at the end, the second begins the
    // next, where tail stops before head starts.
    EXPECT_EQ(t, (Trace{"tail.before", "tail.eval", "marker end@Actor", "tail.stop", "head.start", "head.before",
                        "head.eval"}));
}

TEST_F(SequencerTest, NoneWrapStopsAtTheEnd) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 0.15);
    player.wrapMode = WrapMode::None;
    player.SetSequence(&seq);
    player.Play();
    // The end at 0.15 falls in the second frame, so the third must find the player stopped and do
    // nothing.
    Frames(3);
    EXPECT_FALSE(player.IsPlaying());
    Trace t = Take();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "a.stop");
    EXPECT_EQ(t.back(), "a.seqStop");
}

TEST_F(SequencerTest, ShortClipCrossedInOneFrameStillStartsAndStops) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    // Lies wholly inside the first frame, from 0 to 0.1. It still gets its start and stop, but no
    // before or eval, because the play head is already past it when clips are evaluated.
    AddClip(track, "blink", 0.02, 0.03);
    AddClip(track, "long", 0.0, 1.0);
    player.SetSequence(&seq);
    player.Play();
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"blink.start", "blink.stop", "long.start", "long.before", "long.eval"}));
}

// Animation players advance in the Animation phase, sequence players in the Sequencer phase that
// follows: a sequence started or jumped before the Animation phase keeps the same clock as an
// animation started with it, one started later waits for the next frame, as the animation does.
TEST_F(SequencerTest, AStartOrJumpKeepsTheClockOfTheFramePhaseItWasMadeIn) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    AddClip(track, "a", 0.0, 1.0);
    AddMarker(track.markers, "zero", 0.0);
    AddMarker(track.markers, "half", 0.5);
    // In the Trees phase the clocks have not moved yet, so a start ends the frame at 0.1 and a
    // jump to 0.5 ends it at 0.6. In the Animation phase the sequence is evaluated where it
    // stands, at 0 or 0.5, with the marker there but no advance. From the Sequencer phase even
    // that evaluation is left for later, hence the empty marker list.
    struct Case {
        const char* name;
        FramePhase phase;
        bool jump;
        double timeAfter;
        std::vector<std::string> marker;
    };
    const Case cases[] = {
        {"started by a tree", FramePhase::Trees, false, 0.1, {"marker zero@Actor"}},
        {"started by an end callback", FramePhase::Animation, false, 0.0, {"marker zero@Actor"}},
        {"started by another sequence", FramePhase::Sequencer, false, 0.0, {}},
        {"jumped by a tree", FramePhase::Trees, true, 0.6, {"marker half@Actor"}},
        {"jumped by an end callback", FramePhase::Animation, true, 0.5, {"marker half@Actor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SequencePlayer& p = w.CreateObject("Actor").AddComponent<SequencePlayer>();
        p.GetObject().AddComponent<Receiver>().trace = &trace;
        // A jump needs a run to act on; this first step also puts the play head at 0.1, so its
        // target lies ahead.
        if (c.jump) {
            p.SetSequence(&seq);
            p.Play();
            w.Step(0.1);
        }
        // The hook runs in both steps below, but the start or jump must happen once, or the second
        // step would not show the advance.
        bool done = false;
        w.AddFrameHook(c.phase, [&] {
            if (done) return;
            done = true;
            if (c.jump) {
                p.SetTime(0.5);
            } else {
                p.SetSequence(&seq);
                p.Play();
            }
        });
        Take();
        w.Step(0.1);
        std::vector<std::string> markers;
        for (const std::string& line : Take())
            if (line.rfind("marker", 0) == 0) markers.push_back(line);
        EXPECT_EQ(markers, c.marker);
        EXPECT_NEAR(p.GetTime(), c.timeAfter, 1e-6);
        w.Step(0.1);
        EXPECT_NEAR(p.GetTime(), c.timeAfter + 0.1, 1e-6) << "advances from the next frame on";
    }
}

TEST_F(SequencerTest, CatchingUpDeliversTheFrameStillOwedBeforeTheSequenceIsReplaced) {
    SequenceAsset& skill = NewSequence();
    auto& track = AddTrack(skill, "T");
    AddClip(track, "window", 0.22, 0.05);  // a command window in the last frame
    AddMarker(track.markers, "end", 0.3);
    SequenceAsset& rest = NewSequence();
    AddMarker(AddTrack(rest, "T").markers, "rest", 0.0);
    player.SetSequence(&skill);
    player.Play();
    Frames(2);  // 0.2, as an animation started with it
    Take();
    bool replaced = false;
    world.AddFrameHook(FramePhase::Trees, [&] { player.CatchUp(); });  // before the animation moved: owes nothing
    world.AddFrameHook(FramePhase::Animation, [&] {                    // the skill's animation ended
        if (replaced) return;
        replaced = true;
        EXPECT_TRUE(Take().empty());
        // At the animation's end the sequencer has not run yet, so the stretch from 0.2 to 0.3 is
        // still open. Replacing the sequence now would lose the window and the end marker; CatchUp
        // delivers them first.
        player.CatchUp();
        player.CatchUp();  // owed once
        EXPECT_EQ(Take(), (Trace{"window.start", "window.stop", "marker end@Actor"}));
        player.SetSequence(&rest);
        player.Play();
        player.CatchUp();  // the new run started after the animation moved: nothing owed yet
    });
    Frames(1);
    // The seqStop comes from SetSequence in the hook; the new run is then evaluated at 0, which
    // delivers its marker without moving the time.
    EXPECT_EQ(Take(), (Trace{"window.seqStop", "marker rest@Actor"}));
    EXPECT_EQ(player.GetTime(), 0.0);
}

TEST_F(SequencerTest, UnscaledPlayersKeepPlayingAtTimeScaleZero) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    SequencePlayer& other = world.CreateObject("Other").AddComponent<SequencePlayer>();
    other.SetSequence(&seq);
    player.SetSequence(&seq);
    player.updateMode = UpdateMode::Unscaled;
    player.Play();
    other.Play();
    world.GetTime().SetTimeScale(0.0f);
    Frames(4);
    EXPECT_NEAR(player.GetTime(), 0.4, 1e-6);
    EXPECT_EQ(other.GetTime(), 0.0);
}

TEST_F(SequencerTest, AReportingPlayerLogsPlaysJumpsAndStopsOfItsRuns) {
    std::vector<std::string> lines;
    // Cuts off what comes before the "ev" key, so the comparison does not depend on it. A line
    // without that key would make substr throw.
    world.Events().AddListener(
        [&lines](const std::string& line) { lines.push_back(line.substr(line.find("\"ev\""))); });
    SequenceAsset& seq = NewSequence();
    seq.name = "Show";
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    player.wrapMode = WrapMode::None;
    player.SetSequence(&seq);
    player.SetTime(0.5);  // no run yet: nothing to report
    player.Play();
    player.Stop();
    EXPECT_TRUE(lines.empty()) << "a player that does not report logs nothing";
    player.reportEvents = true;
    // Stop kept the sequence, so Play begins a new run at 0, without the 0.5 set earlier.
    player.Play();
    Frames(2);
    player.SetTime(0.75);
    // 0.75 plus three frames would be 1.05, so the run ends by itself and the stop is logged at
    // the end time 1.
    Frames(3);  // runs off the end of a None sequence
    const std::vector<std::string> want = {
        R"("ev":"sequence","player":"Actor","name":"Show","action":"play","time":0})",
        R"("ev":"sequence","player":"Actor","name":"Show","action":"jump","time":0.75})",
        R"("ev":"sequence","player":"Actor","name":"Show","action":"stop","time":1})",
    };
    EXPECT_EQ(lines, want);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SequencerTest, AJumpFromAHookEndsTheEvaluationAndTheNextFrameGoesOnFromTheNewTime) {
    SequenceAsset& seq = NewSequence();
    auto& track = AddTrack(seq, "T");
    int stops = 0;
    // "wait" sends the play head back to its start the first time it ends, as a cut-scene wait does.
    AddClip(track, "wait", 0.1, 0.2).onStop = [&](const ClipContext& c) {
        // Play also reports a stop at time 0. The check on the time comes first and keeps that one
        // from being counted, so the jump is made at the first real end and not at the second.
        if (c.PlayerTime() >= 0.3 && stops++ == 0) c.player.SetTime(0.1);
    };
    AddClip(track, "after", 0.3, 0.5);
    AddMarker(track.markers, "start", 0.1);
    AddMarker(track.markers, "end", 0.3);
    player.SetSequence(&seq);
    player.Play();
    Frames(2);  // 0.2
    Take();
    Frames(1);  // 0.3: the wait ends and jumps back; nothing past it starts or fires
    EXPECT_EQ(Take(), (Trace{"wait.stop"}));
    EXPECT_NEAR(player.GetTime(), 0.1, 1e-9);
    Frames(1);  // 0.1 to 0.2: from the new time, its marker included
    EXPECT_EQ(Take(), (Trace{"wait.start", "wait.before", "wait.eval", "marker start@Actor"}));
    Frames(1);  // 0.3: this time the wait ends for good
    EXPECT_EQ(Take(), (Trace{"wait.stop", "after.start", "after.before", "after.eval", "marker end@Actor"}));
}

TEST_F(SequencerTest, PathsResolveAsTrackBindingsDo) {
    Object& child = world.CreateObject("Child", &actor.GetTransform());
    Object& root = world.CreateObject("Elsewhere");
    // Empty and "." mean the player's own object, a plain name is looked up below it and a leading
    // slash from the top of the world. A path that finds nothing gives null.
    EXPECT_EQ(player.Resolve(""), &actor);
    EXPECT_EQ(player.Resolve("."), &actor);
    EXPECT_EQ(player.Resolve("Child"), &child);
    EXPECT_EQ(player.Resolve("/Elsewhere"), &root);
    EXPECT_EQ(player.Resolve("Missing"), nullptr);
}

TEST_F(SequencerTest, ManualPlayersMoveOnlyOnEvaluate) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.5, 0.5);
    player.updateMode = UpdateMode::Manual;
    player.SetSequence(&seq);
    player.Play();
    Take();
    Frames(3);
    EXPECT_TRUE(Take().empty());
    player.SetTime(0.6);
    player.Evaluate();
    EXPECT_EQ(Take(), (Trace{"a.start", "a.before", "a.eval"}));
}

TEST_F(SequencerTest, ReplacingFromAMarkerEndsThatEvaluationAtOnce) {
    SequenceAsset& first = NewSequence();
    SequenceAsset& second = NewSequence();
    auto& track = AddTrack(first, "T");
    AddClip(track, "old", 0.0, 1.0);
    AddMarker(track.markers, "switch", 0.1).action = [&] {
        // The old run closes inside this call, while its marker is still being delivered, so the
        // evaluation must notice the change and not go on with markers of the old sequence.
        player.SetSequence(&second);
        player.Play();
    };
    AddMarker(track.markers, "late", 0.1);  // same time, after the switch: never delivered
    AddClip(AddTrack(second, "T"), "new", 0.0, 1.0);

    player.SetSequence(&first);
    player.Play();
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"old.start", "old.before", "old.eval", "marker switch@Actor", "old.stop", "old.seqStop",
                             "new.seqStart", "new.stop"}));
    Frames(1);  // started inside the evaluation: from 0 through the next frame, as its animation would
    EXPECT_EQ(Take(), (Trace{"new.start", "new.before", "new.eval"}));
    EXPECT_NEAR(player.GetTime(), 0.1, 1e-6);
}

TEST_F(SequencerTest, ReplacingFromAClipStartSkipsTheRestOfTheRun) {
    SequenceAsset& first = NewSequence();
    SequenceAsset& second = NewSequence();
    auto& track = AddTrack(first, "T");
    AddClip(track, "switcher", 0.0, 1.0).onStart = [&](const ClipContext& c) {
        c.player.SetSequence(&second);
        c.player.Play();
    };
    AddClip(track, "other", 0.0, 1.0);
    AddClip(AddTrack(second, "T"), "new", 0.0, 1.0);
    player.SetSequence(&first);
    player.Play();
    Take();
    Frames(1);
    // "other" gets no start and no stop, as it never became active, but it does hear that the
    // sequence stopped. The switcher gets its stop although its start hook has not returned yet.
    EXPECT_EQ(Take(), (Trace{"switcher.start", "switcher.stop", "switcher.seqStop", "other.seqStop", "new.seqStart",
                             "new.stop"}));
}

TEST_F(SequencerTest, SettingTheSameSequenceStartsAFreshRun) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    player.SetSequence(&seq);
    player.Play();
    Frames(2);
    Take();
    // The same pointer is not treated as no change: the old run ends with its stop reports before
    // Play opens a new one.
    player.SetSequence(&seq);
    player.SetTime(0);
    player.Play();
    EXPECT_EQ(Take(), (Trace{"a.stop", "a.seqStop", "a.seqStart", "a.stop"}));
}

TEST_F(SequencerTest, BindingsResolveByPathAndMarkersReachTheBoundObject) {
    Object& hand = world.CreateObject("Hand", &actor.GetTransform());
    hand.AddComponent<Receiver>().trace = &trace;
    Object& scenery = world.CreateObject("Scenery");
    scenery.AddComponent<Receiver>().trace = &trace;
    SequenceAsset& seq = NewSequence();
    AddMarker(AddTrack(seq, "ToHand", "Hand").markers, "h", 0.0);
    AddMarker(AddTrack(seq, "ToScene", "/Scenery").markers, "s", 0.0);
    AddClip(AddTrack(seq, "Missing", "Nope"), "m", 0.0, 1.0);
    // Must exist before the sequence is set, so that the warning about the missing path is caught
    // whichever call resolves it.
    LogCapture log(world.GetLog());
    player.SetSequence(&seq);
    player.Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Nope'"));
    EXPECT_EQ(player.BoundObject(0), &hand);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"m.start", "m.before", "m.eval(unbound)", "marker h@Hand", "marker s@Scenery"}));
}

TEST_F(SequencerTest, MutedTracksRunNothing) {
    SequenceAsset& seq = NewSequence();
    auto& muted = AddTrack(seq, "AnimTrack");
    AddClip(muted, "preview", 0.0, 1.0);
    AddMarker(muted.markers, "hidden", 0.0);
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    // Set before the sequence is given to the player. The muted clip then does not even hear the
    // run start.
    seq.FindTrack("AnimTrack")->muted = true;
    player.SetSequence(&seq);
    player.Play();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"a.seqStart", "a.stop", "a.start", "a.before", "a.eval"}));
}

TEST_F(SequencerTest, DisablingThePlayerStopsItsRun) {
    SequenceAsset& seq = NewSequence();
    AddClip(AddTrack(seq, "T"), "a", 0.0, 1.0);
    player.SetSequence(&seq);
    player.Play();
    Frames(1);
    Take();
    player.SetEnabled(false);
    EXPECT_EQ(Take(), (Trace{"a.stop", "a.seqStop"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

// Runs of a sequence, one after another, alternating with a smaller sequence: each run starts
// every behaviour from its initial state and binds only its own tracks, and once both sequences
// have been met, starting their runs again takes nothing from the heap.
TEST_F(SequencerTest, RunsReuseTheStorageOfEndedRunsAndStillStartFresh) {
    world.CreateObject("Hand", &actor.GetTransform());
    SequenceAsset& big = NewSequence();
    auto counting = std::make_unique<CountingClip>();
    counting->trace = &trace;
    AddTrack(big, "Count").clips.push_back({0.0, 1.0, "count", std::move(counting)});
    AddClip(AddTrack(big, "ToHand", "Hand"), "h", 0.0, 1.0);
    SequenceAsset& small = NewSequence();
    AddClip(AddTrack(small, "T"), "s", 0.0, 1.0);

    auto playBoth = [&] {
        player.SetSequence(&big);
        player.Play();
        Frames(3);
        player.SetSequence(&small);
        player.Play();
        Frames(1);
    };
    // The first round may allocate: it meets both sequences and sets up the storage that the
    // second round is to reuse.
    playBoth();
    EXPECT_EQ(player.BoundObject(1), nullptr);  // the smaller run has one track only
    Take();
    // Take moved the list's buffer away, and growing it again would be counted. The second round
    // adds 21 entries, so 64 is enough. The strings must also stay short enough for std::string to
    // hold without the heap; the longest here has 10 characters.
    trace.reserve(64);
    const uint64_t before = bench::AllocationCount();
    playBoth();
    // Read before the comparison below, which allocates its own list.
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    // The count starts at 1 again although the first round had reached 3. "h.before" comes ahead
    // of "count 1" because the before hooks run across the tracks first.
    EXPECT_EQ(Take(), (Trace{"s.stop", "s.seqStop", "h.seqStart", "h.stop", "h.start",  "h.before", "count 1",
                             "h.eval", "h.before",  "count 2",    "h.eval", "h.before", "count 3",  "h.eval",
                             "h.stop", "h.seqStop", "s.seqStart", "s.stop", "s.start",  "s.before", "s.eval"}));
}

}  // namespace
}  // namespace vek::engine
