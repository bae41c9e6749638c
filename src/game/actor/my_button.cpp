#include "game/actor/my_button.h"

namespace vek::game {

void MyButton::Tick(bool input) {
    // Timers advance before the edge test, so a window opened on this tick is not advanced now.
    exTimer.Tick();
    delayTimer.Tick();

    curState = input;
    IsPressing = input;
    OnPressed = false;
    OnReleased = false;

    if (curState != lastState) {
        if (curState) {
            OnPressed = true;
            delayTimer.Go(delayingDuration);
        } else {
            OnReleased = true;
            exTimer.Go(extendingDuration);
        }
    }
    lastState = curState;

    IsExtending = exTimer.state == MyTimer::STATE::RUN;
    IsDelaying = delayTimer.state == MyTimer::STATE::RUN;
}

}  // namespace vek::game
