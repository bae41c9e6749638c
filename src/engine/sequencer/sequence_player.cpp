/*
 * Turns a sequence asset into a run of clip behaviours and moves a play head through it. Play
 * builds the run; Tick and CatchUp lead to EvaluateFrame, which picks the time slice and hands it
 * to EvaluateRange for clip hooks and markers. Hooks may stop, replace or jump the sequence they
 * are called from, so generation_ and jumps_ are compared after a hook to detect that. An ended
 * run moves to retired_, and FreeRetired destroys its behaviours once evaluating_, the nesting
 * depth of guarded hook calls, is back to 0; the emptied storage then waits in spare_.
 */
#include "engine/sequencer/sequence_player.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {
// Seconds: a frame that ends this close to the sequence's end reaches it. Animation players keep
// float clocks, which may reach an end a little before the sequence's double clock does.
constexpr double kEndTolerance = 1e-4;
}  // namespace

SequencePlayer::~SequencePlayer() = default;

void SequencePlayer::OnEnable() { GetWorld().System<SequencerSystem>().Add(*this); }

void SequencePlayer::OnDisable() {
    Stop();
    GetWorld().System<SequencerSystem>().Remove(*this);
}

void SequencePlayer::SetSequence(const SequenceAsset* sequence) {
    EndRun();
    // Assigned after EndRun so that the stop report still names the old sequence.
    sequence_ = sequence;
    time_ = 0.0;
    playing_ = paused_ = false;
}

// Calls no clip hooks itself: the next evaluation compares the active flags with the new time.
// Without a run the time is kept, so a following Play starts from it.
void SequencePlayer::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, Duration());
    ++jumps_;
    MarkFresh();
    if (run_) Report("jump");
}

void SequencePlayer::Report(std::string_view action) const {
    if (!reportEvents || !sequence_) return;
    GetWorld().Events().Emit(
        "sequence", {{"player", GetObject().Name()}, {"name", sequence_->name}, {"action", action}, {"time", time_}});
}

Object* SequencePlayer::Resolve(std::string_view path) const {
    Object& self = GetObject();
    if (path.empty() || path == ".") return &self;
    if (path.front() == '/') return GetWorld().Find(path);
    Transform* found = self.GetTransform().Find(path);
    return found ? &found->GetObject() : nullptr;
}

// Records the frame and phase as well as the flag, because the start may be evaluated in a later
// frame. FreshAfterAnimation is then false, and the start advances by that frame's delta like one
// made before the Animation phase.
void SequencePlayer::MarkFresh() {
    fresh_ = true;
    freshFrame_ = GetWorld().GetTime().FrameCount();
    freshAfterAnimation_ = GetWorld().PhaseReached(FramePhase::Animation);
}

bool SequencePlayer::FreshAfterAnimation() const {
    return fresh_ && freshAfterAnimation_ && freshFrame_ == GetWorld().GetTime().FrameCount();
}

void SequencePlayer::Freeze() {
    // Without a run the call is ignored, so a freeze cannot be stored up for the next Play.
    if (run_) frozen_ = true;
}

void SequencePlayer::Play() {
    if (!sequence_) return;
    if (!run_) {
        BuildRun();
        if (!run_) return;  // a hook replaced or stopped the sequence at once
        playing_ = true;
        paused_ = false;
        MarkFresh();
        return;
    }
    if (paused_) Resume();
}

void SequencePlayer::Pause() {
    if (!run_ || !playing_) return;
    playing_ = false;
    paused_ = true;
    const uint64_t gen = generation_;
    Run& run = *run_;
    for (auto& c : run.clips) {
        if (!c.active) continue;
        c.active = false;
        c.behaviour->OnClipStopped(Context(run, c));
        if (gen != generation_) return;
    }
}

void SequencePlayer::Resume() {
    if (!run_ || !paused_) return;
    playing_ = true;
    paused_ = false;
    const uint64_t gen = generation_;
    Run& run = *run_;
    for (auto& c : run.clips) {
        // Tested at the current time, so a SetTime made during the pause decides which clips start
        // again.
        if (!IsActiveAt(run.sequence->tracks[c.track]->clips[c.clip], time_)) continue;
        c.active = true;
        c.behaviour->OnClipStarted(Context(run, c));
        if (gen != generation_) return;
    }
}

void SequencePlayer::Stop() {
    EndRun();
    playing_ = paused_ = false;
    // Reset after EndRun, whose stop report and hooks still read the time at which the run ended.
    time_ = 0.0;
}

void SequencePlayer::BuildRun() {
    ++generation_;
    std::unique_ptr<Run> run = TakeSpareRun();
    run->sequence = sequence_;
    const auto& tracks = sequence_->tracks;
    run->bindings.resize(tracks.size());
    Object& self = GetObject();
    for (size_t t = 0; t < tracks.size(); ++t) {
        const SequenceTrack& track = *tracks[t];
        Object* bound = Resolve(track.binding);
        if (!bound)
            GetWorld().GetLog().Warn("sequence '{}' on '{}': track '{}' binds to '{}', which does not exist",
                                     sequence_->name, self.Name(), track.name, track.binding);
        run->bindings[t] = bound;
        // Muting is read here for clips, so a track unmuted during a run gets its clips back in
        // the next run. The binding above is resolved even for a muted track, because markers
        // check the flag at delivery.
        if (track.muted) continue;
        for (size_t c = 0; c < track.clips.size(); ++c) {
            const SequenceClip& clip = track.clips[c];
            if (!clip.settings) continue;
            run->clips.push_back({static_cast<int>(t), static_cast<int>(c), clip.settings->CreateBehaviour(), false});
        }
    }
    Run& built = *run;
    // Installed before the hooks below so that they can use BoundObject. The reference built stays
    // valid when a hook ends the run, as the Run itself then moves to retired_ and the raised
    // evaluating_ keeps it from being emptied.
    run_ = std::move(run);
    Report("play");
    const uint64_t gen = generation_;
    ++evaluating_;  // keep behaviours alive if a hook ends this run
    for (auto& c : built.clips) {
        c.behaviour->OnSequenceStarted(Context(built, c));
        if (gen != generation_) break;
    }
    if (gen == generation_)
        for (auto& c : built.clips) {
            c.behaviour->OnClipStopped(Context(built, c));
            if (gen != generation_) break;
        }
    --evaluating_;
    FreeRetired();
}

void SequencePlayer::EndRun() {
    frozen_ = false;
    if (!run_) return;
    Report("stop");
    ++generation_;
    Run& run = *run_;
    // Emptying run_ before the stop hooks makes a nested Stop return early instead of reporting
    // the same clips again.
    retired_.push_back(std::move(run_));  // freed once no hook of it is running
    ++evaluating_;
    for (auto& c : run.clips) {
        if (!c.active) continue;
        c.active = false;
        c.behaviour->OnClipStopped(Context(run, c));
    }
    for (auto& c : run.clips) c.behaviour->OnSequenceStopped(Context(run, c));
    --evaluating_;
    FreeRetired();
}

void SequencePlayer::FreeRetired() {
    // A nested call leaves the work to the outermost one, since a behaviour further up the stack
    // may still be inside its hook.
    if (evaluating_ > 0) return;
    for (auto& run : retired_) {
        // Clearing destroys the behaviours but keeps the vector's capacity. The sequence pointer
        // stays set, which lets TakeSpareRun match this storage to its asset.
        run->clips.clear();
        run->bindings.clear();
        spare_.push_back(std::move(run));
    }
    retired_.clear();
}

std::unique_ptr<SequencePlayer::Run> SequencePlayer::TakeSpareRun() {
    if (spare_.empty()) return std::make_unique<Run>();
    auto it = std::find_if(spare_.begin(), spare_.end(), [&](const auto& run) { return run->sequence == sequence_; });
    // With no spare from the same sequence the last one is taken, and its vectors grow if they are
    // too small.
    if (it == spare_.end()) it = spare_.end() - 1;
    std::unique_ptr<Run> run = std::move(*it);
    spare_.erase(it);
    return run;
}

// Takes the run as an argument because EndRun calls hooks after run_ has been emptied.
ClipContext SequencePlayer::Context(const Run& run, const ClipRun& c) const {
    const SequenceTrack& track = *run.sequence->tracks[c.track];
    return ClipContext{const_cast<SequencePlayer&>(*this), *run.sequence, track, track.clips[c.clip],
                       run.bindings[c.track].Get()};
}

// The end is exclusive, so adjoining clips do not overlap: with clips 0 to 2 and 2 to 5 in a
// 5-second sequence, time 2 has just the second active. At 5 the second stays active because its
// end is also the sequence's end.
bool SequencePlayer::IsActiveAt(const SequenceClip& clip, double t) const {
    if (t < clip.start) return false;
    if (t < clip.End()) return true;
    return t == clip.End() && clip.End() >= Duration();
}

Object* SequencePlayer::BoundObject(int trackIndex) const {
    if (!run_ || trackIndex < 0 || trackIndex >= static_cast<int>(run_->bindings.size())) return nullptr;
    return run_->bindings[trackIndex].Get();
}

void SequencePlayer::Evaluate() {
    if (!run_ || frozen_) return;
    ++evaluating_;
    // After a start or SetTime, fresh_ is set and markers exactly at time_ are delivered; a
    // repeated call at the same time passes jump as true and delivers none.
    EvaluateRange(time_, time_, true, !fresh_, 0.0);
    fresh_ = false;
    --evaluating_;
    FreeRetired();
}

void SequencePlayer::Tick() {
    if (!playing_ || frozen_ || !run_ || updateMode == UpdateMode::Manual) return;
    EvaluateFrame();
}

void SequencePlayer::CatchUp() {
    if (!playing_ || frozen_ || !run_ || updateMode == UpdateMode::Manual || evaluating_ > 0) return;
    if (!IsActiveAndEnabled() || !GetWorld().PhaseReached(FramePhase::Animation)) return;
    if (FreshAfterAnimation()) return;  // started after the animation moved: nothing is owed yet
    EvaluateFrame();
}

void SequencePlayer::EvaluateFrame() {
    const Time& t = GetWorld().GetTime();
    const int64_t frame = t.FrameCount();
    // If CatchUp evaluated the player in frame 120, Tick in frame 120 returns here, unless a Play
    // or SetTime has set fresh_ in between.
    if (!fresh_ && evaluatedFrame_ == frame) return;  // caught up earlier in this frame
    evaluatedFrame_ = frame;
    ++evaluating_;
    if (FreshAfterAnimation()) {
        fresh_ = false;
        // The slice is empty, but including its start still delivers markers exactly at time_ and
        // starts the clips active there.
        EvaluateRange(time_, time_, true, false, 0.0);
    } else {
        const bool includeFrom = fresh_;
        // Cleared before the hooks run, so that a SetTime made by one of them sets it again for
        // the next evaluation.
        fresh_ = false;
        const double duration = Duration();
        const double delta = updateMode == UpdateMode::Unscaled ? t.UnscaledDeltaTime() : t.DeltaTime();
        const double from = time_;
        double to = from + delta;
        // With a duration of 2, a target of 1.99995 lies within the tolerance and becomes exactly
        // 2.
        if (to < duration && to > duration - kEndTolerance) to = duration;
        // A Hold player already at the end stays in this branch with a delta of 0. The frame that
        // first reaches the end takes the other branch, as do Loop and None players there.
        if (to < duration || (wrapMode == WrapMode::Hold && from >= duration)) {
            time_ = std::min(to, duration);
            EvaluateRange(from, time_, includeFrom, false, time_ - from);
        } else {
            time_ = duration;
            const uint64_t gen = generation_;
            // A false result means a hook or marker moved or ended the run, and stopping or
            // wrapping now would undo that change.
            if (EvaluateRange(from, duration, includeFrom, false, duration - from) && gen == generation_) {
                if (wrapMode == WrapMode::None) {
                    Stop();
                } else if (wrapMode == WrapMode::Loop && duration > 0.0) {
                    // The overshoot carries into the next pass: with a duration of 2, a target of
                    // 2.5 wraps to 0.5. A target of 6.5 also gives 0.5, without evaluating the
                    // full passes in between. The test for a positive duration keeps fmod from
                    // dividing by zero.
                    time_ = std::fmod(to - duration, duration);
                    EvaluateRange(0.0, time_, true, false, time_);
                }
            }
        }
    }
    --evaluating_;
    FreeRetired();
}

bool SequencePlayer::EvaluateRange(double from, double to, bool includeFrom, bool jump, double delta) {
    const uint64_t gen = generation_;
    const uint64_t jumps = jumps_;
    // A replacement, a stop or a jump made by a hook or a marker ends this evaluation.
    auto moved = [&] { return gen != generation_ || jumps != jumps_; };
    // The raw pointer outlives a stop made by a hook, because callers raise evaluating_ first and
    // the ended run then waits in retired_.
    Run* run = run_.get();
    const SequenceAsset& seq = *run->sequence;
    evaluationDelta_ = delta;
    auto& clips = run->clips;
    // Stops come before starts so that a clip can undo its effect before its successor reads the
    // state: a volume clip restores the saved weight before the next one saves it.
    for (auto& c : clips) {
        if (!c.active || IsActiveAt(seq.tracks[c.track]->clips[c.clip], to)) continue;
        // Cleared before the hook, so that EndRun does not report this clip a second time if the
        // hook stops the sequence.
        c.active = false;
        c.behaviour->OnClipStopped(Context(*run, c));
        if (moved()) return false;
    }
    for (auto& c : clips) {
        if (c.active) continue;
        const SequenceClip& clip = seq.tracks[c.track]->clips[c.clip];
        if (IsActiveAt(clip, to)) {
            c.active = true;
            c.behaviour->OnClipStarted(Context(*run, c));
        } else if (!jump && (includeFrom ? clip.start >= from : clip.start > from) && clip.End() <= to) {
            c.behaviour->OnClipStarted(Context(*run, c));
            if (moved()) return false;
            c.behaviour->OnClipStopped(Context(*run, c));
        }
        if (moved()) return false;
    }
    for (auto& c : clips) {
        if (!c.active) continue;
        c.behaviour->BeforeEvaluate(Context(*run, c));
        if (moved()) return false;
    }
    for (auto& c : clips) {
        if (!c.active) continue;
        c.behaviour->Evaluate(Context(*run, c));
        if (moved()) return false;
    }
    if (jump) return true;
    const auto& markers = seq.MarkersByTime();
    // A marker at 1.0 belongs to the slice that ends at 1.0; upper_bound skips it in the slice
    // that follows. After a fresh start at 1.0 no earlier slice delivered it, so lower_bound
    // includes it.
    auto it = includeFrom ? std::lower_bound(markers.begin(), markers.end(), from,
                                             [](const SequenceAsset::MarkerRef& m, double t) { return m.time < t; })
                          : std::upper_bound(markers.begin(), markers.end(), from,
                                             [](double t, const SequenceAsset::MarkerRef& m) { return t < m.time; });
    for (; it != markers.end() && it->time <= to; ++it) {
        // Read at delivery, so muting a track during a run silences its markers at once.
        if (it->track >= 0 && seq.tracks[it->track]->muted) continue;
        if (!Deliver(*it) || moved()) return false;
    }
    return true;
}

bool SequencePlayer::Deliver(const SequenceAsset::MarkerRef& ref) {
    const uint64_t gen = generation_;
    const uint64_t jumps = jumps_;
    Object* target = ref.track < 0 ? &GetObject() : run_->bindings[ref.track].Get();
    // An unresolved binding drops this marker but lets the evaluation go on to the next.
    if (!target) return true;
    const auto& components = target->Components();
    // Fixed before the loop, so a component that a receiver appends is not told of this marker.
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        auto* receiver = dynamic_cast<NotificationReceiver*>(components[i].get());
        if (!receiver || !components[i]->IsActiveAndEnabled()) continue;
        receiver->OnNotify(*this, *ref.marker);
        // Ends delivery to the remaining receivers too, and the false result makes EvaluateRange
        // drop the later markers.
        if (gen != generation_ || jumps != jumps_) return false;
    }
    return true;
}

}  // namespace vek::engine
