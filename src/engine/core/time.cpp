/*
 * Clamps a negative time scale to 0 and tells the observer of actual changes.
 */
#include "engine/core/time.h"

namespace vek::engine {

void Time::SetTimeScale(float scale) {
    if (scale < 0.0f) scale = 0.0f;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    if (timeScaleObserver_) timeScaleObserver_(scale);
}

}  // namespace vek::engine
