// A minimal countdown timer, ticked by its owner once per fixed step.
//
// Contract:
// - IDLE until the first Go; Go (re)starts it in RUN; Tick in RUN adds the frame delta time
//   (inside a fixed step the fixed-step length, in seconds of game time) and moves to FINISHED
//   once the elapsed time reaches `duration`. FINISHED stays until the next Go; it never returns
//   to IDLE.
// - "Reaches" allows 0.1 ms of rounding, so ten 0.02 s steps fill a 0.2 s timer (their float sum
//   falls just short of 0.2).
#pragma once

#include "engine/core/time.h"

#include <cstdint>

namespace vek::game {

class MyTimer {
public:
    enum class STATE : int32_t { IDLE = 0, RUN = 1, FINISHED = 2 };

    explicit MyTimer(const engine::Time& time) : time_(&time) {}

    STATE state = STATE::IDLE;
    /// Seconds of game time.
    float duration = 1.0f;

    /// Sets `duration`, restarts the count from 0 and enters RUN.
    void Go(float newDuration);
    /// Advances a running timer by the frame delta time; does nothing in IDLE and FINISHED.
    void Tick();

private:
    const engine::Time* time_;
    /// Seconds of game time counted since the last Go.
    float elapsedTime = 0.0f;
};

}  // namespace vek::game
