// Frame time.
//
// Contract (units in the names' comments):
// - `DeltaTime()` is the scaled frame delta in seconds of game time; inside a fixed step it is the
//   fixed-step length (seconds of game time), so code reads one value in both callbacks.
// - `UnscaledDeltaTime()` is seconds of real time since the previous frame.
// - `GameTime()` is the game clock (seconds of game time); inside a fixed step it is the fixed clock.
// - `RealTime()` is the real clock (seconds of real time since start).
// - `FrameCount()` counts rendered frames, starting at 0 for the first frame stepped.
// - The time scale is never negative; 0 freezes game time (no fixed steps run).
#pragma once

#include <cstdint>
#include <functional>

namespace vek::engine {

class Time {
public:
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    double GameTime() const { return inFixedStep_ ? fixedTime_ : time_; }
    double RealTime() const { return unscaledTime_; }
    int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }
    /// Longest real frame delta taken into account, in seconds of real time.
    double MaximumDeltaTime() const { return maximumDeltaTime_; }

    /// Sets the global time scale (negative values clamp to 0); observers hear every change.
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0f ? seconds : fixedDeltaTime_; }
    void SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }
    /// Called with the new scale whenever it changes.
    void SetTimeScaleObserver(std::function<void(float)> observer) { timeScaleObserver_ = std::move(observer); }

private:
    friend class World;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    double maximumDeltaTime_ = 1.0 / 3.0;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    int64_t frameCount_ = -1;
    bool inFixedStep_ = false;
    std::function<void(float)> timeScaleObserver_;
};

}  // namespace vek::engine
