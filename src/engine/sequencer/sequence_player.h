// Sequence players: play a sequence asset on an object.
//
// Contract, hook order (ClipBehaviour, sequence.h):
// - Play() on a player without a run builds one: every clip of every unmuted track gets a fresh
//   behaviour from its settings; every behaviour hears OnSequenceStarted, then every behaviour
//   hears OnClipStopped once, all before the play head reaches any clip.
// - Each evaluation, from the previous play-head time P to the new time T:
//   1. clips active at P but not at T hear OnClipStopped (track order, then clip order);
//   2. clips active at T but not at P hear OnClipStarted; a clip that the play head crossed
//      entirely within (P, T] hears OnClipStarted then OnClipStopped;
//   3. every active clip hears BeforeEvaluate, then every active clip hears Evaluate;
//   4. markers with P < time <= T are delivered in time order to every NotificationReceiver on
//      the object their track is bound to (the player's object for markers on the sequence).
//   A clip is active at t when start <= t < end, or t == end == the sequence's duration (a held
//   last frame).
// - The play head keeps the frame's clock, as animation players do (they advance in the frame's
//   Animation phase, before sequence players evaluate in its Sequencer phase). A start (Play() of
//   a new run) or a jump (SetTime()) made before this frame's Animation phase is evaluated in
//   this frame from its time, markers exactly at it included, through the frame's delta: a skill
//   started with its animation from a behaviour tree is at dt in both after the frame. A start or
//   jump made later in the frame (an animation end callback, another player's evaluation, a late
//   callback) is evaluated at its time without advancing, and advances from the next frame on,
//   as an animation played then does. A jump delivers no markers between the old and new time.
//   A frame that ends within 0.1 ms of the sequence's end reaches the end (animation clocks are
//   floats and may get there a little earlier).
// - CatchUp() evaluates, at once, the slice the Sequencer phase still owes this frame: when the
//   Animation phase has passed and this player has not yet evaluated this frame. Whoever
//   replaces or jumps the sequence after the Animation phase (the end callback of the skill's
//   animation) calls it first, so markers and clip starts up to the animation's end are
//   delivered before the next skill replaces the sequence. The Sequencer phase then evaluates
//   only a new start or jump made since. It does nothing inside the player's own evaluation.
// - Advancing: Scaled players move by the frame's scaled delta, Unscaled ones by the real delta
//   (they keep playing at time scale 0), Manual ones only on Evaluate(). At the end: Hold stays
//   on the last frame and keeps playing; Loop delivers to the end, wraps and goes on from 0 (clips
//   at the end stop, clips at the start start); None evaluates the end, then stops.
// - Pause() reports OnClipStopped for active clips; Resume() reports OnClipStarted for the clips
//   active at the current time: for menus, death and cut-scenes, where the clips' effects must
//   end. Stop() reports OnClipStopped for active clips, then OnSequenceStopped to every
//   behaviour, discards the run and resets the time to 0.
// - Freeze() is not a pause (hit-stop): the play head holds and no hook at all runs (no
//   evaluation, no marker, no clip report), so active clips stay active with their effects in
//   place; Release() goes on from the same time without reporting anything, and a clip that
//   started before the freeze does not start again. Freeze() and Release() are not counted: one
//   Release() ends any number of Freeze() calls. A freeze belongs to the run: a new run (the
//   sequence replaced or stopped) starts unfrozen. Pause() and Resume() work on a frozen player
//   as on any other; it evaluates again only once released.
// - SetSequence() always ends the current run as Stop() does, even for the same asset, so the
//   next Play() starts a fresh run with fresh behaviours.
// - Replacing or stopping the sequence from inside its own evaluation (a hook or a marker) ends
//   that evaluation at once: nothing more of the old run is called, and behaviours stay alive
//   until the evaluation has unwound. A jump (SetTime()) from inside it ends it too: no clip
//   starts and no marker is delivered for the time the play head left, and the next frame's
//   evaluation goes on from the new time, markers at it included (a cut-scene wait that sends
//   the play head back to its start).
// - Players evaluate in the Sequencer phase of the frame, in the order they were enabled.
//   Evaluating never allocates. A run's storage (its clip list and bindings) is kept when the
//   run ends and reused by a later run, of the same sequence where one is spare; behaviours are
//   still constructed fresh for every run (their memory is recycled, see ClipBehaviour), so once
//   a player has met the sequences it plays, starting a run allocates nothing.
// - With `reportEvents` set the player writes `sequence` {player: its object's name, name: the
//   sequence's name, action, time} to the world's event log: "play" when Play() builds a run (time
//   the start time), "jump" when SetTime() moves the play head of a run (time the new time), "stop"
//   when a run ends (Stop(), SetSequence(), the end of a None sequence; time where it was).
#pragma once

#include "engine/core/core.h"
#include "engine/sequencer/sequence.h"

namespace vek::engine {

enum class WrapMode : uint8_t { Hold, Loop, None };
enum class UpdateMode : uint8_t { Scaled, Unscaled, Manual };

class SequencePlayer : public Component {
public:
    ~SequencePlayer() override;

    /// The asset is not owned; loaded assets outlive every world that plays them.
    void SetSequence(const SequenceAsset* sequence);
    const SequenceAsset* Sequence() const { return sequence_; }

    double GetTime() const { return time_; }
    /// Moves the play head (clamped to 0 .. duration); the next evaluation is a jump.
    void SetTime(double seconds);
    double Duration() const { return sequence_ ? sequence_->Duration() : 0.0; }

    WrapMode wrapMode = WrapMode::Hold;
    UpdateMode updateMode = UpdateMode::Scaled;
    /// Writes the run's starts, jumps and stops to the event log (see the contract).
    bool reportEvents = false;

    /// The object at `path` as track bindings resolve it: empty or "." is this player's object,
    /// "/Root/a" a path from a scene root, "a/b" a descendant of this object; nullptr if absent.
    Object* Resolve(std::string_view path) const;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Holds the play head with every clip left active and reports nothing (hit-stop).
    void Freeze();
    /// Ends the freeze: playing goes on from the held time.
    void Release() { frozen_ = false; }
    bool IsFrozen() const { return frozen_; }
    /// Evaluates at the current time without advancing (the only way Manual players move).
    void Evaluate();
    /// Evaluates now what the Sequencer phase still owes this frame (see the contract).
    void CatchUp();

    /// The object a track of the current run is bound to (nullptr if unresolved or no run).
    Object* BoundObject(int trackIndex) const;
    /// Seconds the play head moved in the evaluation under way.
    double EvaluationDelta() const { return evaluationDelta_; }

    /// Advances by the frame's delta and evaluates; called by the sequencer each frame.
    void Tick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ClipRun {
        int track;
        int clip;
        std::unique_ptr<ClipBehaviour> behaviour;
        bool active = false;
    };
    struct Run {
        const SequenceAsset* sequence = nullptr;
        std::vector<ClipRun> clips;
        std::vector<Weak<Object>> bindings;  // per track
    };

    void BuildRun();
    void EndRun();
    /// Remembers that the next evaluation starts at time_, and where in the frame that was asked.
    void MarkFresh();
    /// True when the fresh start was asked after this frame's animation players advanced.
    bool FreshAfterAnimation() const;
    /// This frame's evaluation: a fresh start at time_, or the advance by the frame's delta.
    void EvaluateFrame();
    /// Evaluates from `from` to `to`; returns false when the run was replaced meanwhile.
    bool EvaluateRange(double from, double to, bool includeFrom, bool jump, double delta);
    bool Deliver(const SequenceAsset::MarkerRef& ref);
    ClipContext Context(const Run& run, const ClipRun& c) const;
    bool IsActiveAt(const SequenceClip& clip, double t) const;
    /// Once no hook is running: ends the retired runs' behaviours and keeps their storage spare.
    void FreeRetired();
    /// Empty storage for a run of sequence_: a spare one (its own first), or a new one.
    std::unique_ptr<Run> TakeSpareRun();
    void Report(std::string_view action) const;

    const SequenceAsset* sequence_ = nullptr;
    std::unique_ptr<Run> run_;
    std::vector<std::unique_ptr<Run>> retired_;
    std::vector<std::unique_ptr<Run>> spare_;  // ended runs, emptied, their capacity kept
    double time_ = 0.0;
    double evaluationDelta_ = 0.0;
    uint64_t generation_ = 0;
    uint64_t jumps_ = 0;  // SetTime() calls, so that an evaluation sees a jump made inside it
    int evaluating_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool frozen_ = false;
    bool fresh_ = false;                // next evaluation starts at time_, markers at it included
    bool freshAfterAnimation_ = false;  // fresh_ was asked after the Animation phase of freshFrame_
    int64_t freshFrame_ = 0;
    int64_t evaluatedFrame_ = -2;  // the frame of the latest EvaluateFrame()
};

/// Runs every enabled sequence player once per frame, in the Sequencer phase.
using SequencerSystem = PhaseTicker<SequencePlayer, FramePhase::Sequencer>;

}  // namespace vek::engine
