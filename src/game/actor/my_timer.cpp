/*
 * Counts game time only while running and stops at the duration; calling Go mid-run discards the
 * time counted so far.
 */
#include "game/actor/my_timer.h"

namespace vek::game {

namespace {
constexpr float kRounding = 1e-4f;  // seconds
}

void MyTimer::Go(float newDuration) {
    duration = newDuration;
    elapsedTime = 0.0f;
    state = STATE::RUN;
}

void MyTimer::Tick() {
    if (state != STATE::RUN) return;
    elapsedTime += time_->DeltaTime();
    if (elapsedTime + kRounding >= duration) state = STATE::FINISHED;
}

}  // namespace vek::game
