/*
 * Runs coroutines kept in one list, where each entry owns its coroutine frame until Sweep destroys
 * it. Resume lets one run to its next wait, and Suspended copies that wait from the promise into
 * the entry for the two passes to test. Stopping only marks an entry; Sweep removes the marked
 * ones once no pass is walking the list and no routine is running.
 */
#include "engine/core/routine.h"

#include "engine/core/time.h"

#include <algorithm>

namespace vek::engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    entries_.push_back({h, &owner, id, WaitKind::NextFrame, 0.0, 0, false, false});
    size_t index = entries_.size() - 1;
    // A routine that ends before its first wait leaves a stopped entry, which a later Sweep
    // removes.
    if (!Resume(index, false)) return 0;
    if (!inPass_) Sweep();
    return id;
}

void RoutineScheduler::Suspended(Entry& e, bool inEndPass) {
    auto& p = e.handle.promise();
    e.kind = p.kind;
    e.suspendFrame = time_.FrameCount();
    e.suspendedInEndPass = inEndPass;
    // Waiting 0.5 s from game time 2.0 sets wakeAt to 2.5, and the first frame pass at or past
    // that resumes it.
    if (p.kind == WaitKind::Scaled) e.wakeAt = time_.GameTime() + p.seconds;
    if (p.kind == WaitKind::Real) e.wakeAt = time_.RealTime() + p.seconds;
}

bool RoutineScheduler::Resume(size_t index, bool inEndPass) {
    // A running routine may start another, so the outer id is put back afterwards and keeps Sweep
    // blocked.
    RoutineId previous = running_;
    running_ = entries_[index].id;
    Routine::Handle h = entries_[index].handle;
    h.resume();
    running_ = previous;
    // The vector may have grown while the routine ran; look the entry up again.
    Entry& e = entries_[index];
    if (h.done() || e.stopped) {
        e.stopped = true;
        return false;
    }
    Suspended(e, inEndPass);
    return true;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    if (!inPass_) Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e.owner == &owner && !e.stopped) e.stopped = any = true;
    if (any && !inPass_) Sweep();
}

void RoutineScheduler::ResumeFramePass() {
    inPass_ = true;
    const int64_t frame = time_.FrameCount();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        // A routine suspended in frame 7 is first considered in frame 8, even for a wait of 0
        // seconds.
        if (e.stopped || e.suspendFrame >= frame) continue;
        bool due = false;
        switch (e.kind) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Scaled: due = time_.GameTime() >= e.wakeAt; break;
            case WaitKind::Real: due = time_.RealTime() >= e.wakeAt; break;
            case WaitKind::EndOfFrame: break;
        }
        if (due) Resume(i, false);
    }
    inPass_ = false;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFramePass() {
    inPass_ = true;
    const int64_t frame = time_.FrameCount();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped || e.kind != WaitKind::EndOfFrame) continue;
        // A wait begun earlier in this frame is due now; one begun inside this frame's end pass
        // must wait for the next frame's.
        if (e.suspendedInEndPass && e.suspendFrame >= frame) continue;
        Resume(i, true);
    }
    inPass_ = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Erasing now would also shift the indices that Resume uses once the routine suspends.
    if (running_ != 0) return;  // never destroy a frame that is executing
    std::erase_if(entries_, [](Entry& e) {
        if (!e.stopped) return false;
        e.handle.destroy();
        return true;
    });
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace vek::engine
