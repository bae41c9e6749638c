// Routines: C++20 coroutines started on a component, resumed by the frame loop.
//
// Contract:
// - A routine runs synchronously from StartRoutine to its first co_await.
// - `co_await NextFrame{}` resumes in the next frame's routine pass (after per-frame callbacks and
//   behaviour trees); `co_await WaitSeconds{s}` once the game clock has advanced by s (never at
//   time scale 0); `co_await WaitRealSeconds{s}` once the real clock has; `co_await EndOfFrame{}`
//   after rendering of the current frame. Every wait lasts at least until the next pass.
// - Routines resume in the order they were started.
// - A routine ends when its body returns, when stopped, when its component is destroyed or when
//   the component's object is deactivated. Stopping a routine from inside itself is safe: it is
//   destroyed as soon as it suspends.
// - Resuming never allocates; only starting a routine does (its coroutine frame).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

namespace vek::engine {

class Component;
class Time;

using RoutineId = uint64_t;

struct NextFrame {};
struct WaitSeconds {
    double seconds;  // seconds of game time
};
struct WaitRealSeconds {
    double seconds;  // seconds of real time
};
struct EndOfFrame {};

enum class WaitKind : uint8_t { NextFrame, Scaled, Real, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        double seconds = 0.0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame, 0.0); }
        std::suspend_always await_transform(WaitSeconds w) { return Set(WaitKind::Scaled, w.seconds); }
        std::suspend_always await_transform(WaitRealSeconds w) { return Set(WaitKind::Real, w.seconds); }
        std::suspend_always await_transform(EndOfFrame) { return Set(WaitKind::EndOfFrame, 0.0); }

    private:
        std::suspend_always Set(WaitKind k, double s) {
            kind = k;
            seconds = s;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over to the caller (the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` up to its first wait; returns 0 when it finished without waiting.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);

    /// Resumes routines waiting for the next frame, scaled or real seconds.
    void ResumeFramePass();
    /// Resumes routines waiting for the end of the frame.
    void ResumeEndOfFramePass();

    size_t Count() const;
    /// Room for `n` routines without growing (a steady frame never allocates).
    void Reserve(size_t n) { entries_.reserve(n); }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        RoutineId id;
        WaitKind kind;
        double wakeAt;
        int64_t suspendFrame;
        bool suspendedInEndPass;
        bool stopped;
    };
    void Suspended(Entry& entry, bool inEndPass);
    bool Resume(size_t index, bool inEndPass);  // false when the routine is gone
    void Sweep();

    const Time& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    RoutineId running_ = 0;
    bool inPass_ = false;
};

}  // namespace vek::engine
