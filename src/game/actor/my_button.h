// One action button: edge flags and two time windows from a raw pressed/released sample.
//
// Contract:
// - Tick(input) is called exactly once per fixed step with the button's current raw state.
// - OnPressed / OnReleased are true only on the tick of the press / release edge.
// - IsDelaying (the press window the game acts on) opens on the tick of a press edge and stays
//   open for `delayingDuration` seconds of game time, held or not; only a new press edge
//   restarts it. IsExtending is the same window opened by a release edge, `extendingDuration`.
// - Nothing is latched between ticks: a press and release that both fall between two ticks are
//   never seen.
#pragma once

#include "game/actor/my_timer.h"

namespace vek::game {

class MyButton {
public:
    explicit MyButton(const engine::Time& time) : exTimer(time), delayTimer(time) {}

    /// The latest sample.
    bool IsPressing = false;
    bool OnPressed = false;
    bool OnReleased = false;
    /// True while the release window runs.
    bool IsExtending = false;
    /// True while the press window runs.
    bool IsDelaying = false;
    /// Length of the release window, in seconds of game time.
    float extendingDuration = 0.2f;
    /// Length of the press window, in seconds of game time.
    float delayingDuration = 0.2f;

    /// Feeds one sample.
    void Tick(bool input);

private:
    bool curState = false;
    bool lastState = false;
    MyTimer exTimer;
    MyTimer delayTimer;
};

}  // namespace vek::game
