/*
 * Turns rings into outer and inner radii, held until cleared or disabled.
 */
#include "engine/render/screen_overlay.h"

#include <algorithm>

namespace vek::engine {

void ScreenOverlay::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) discs_.clear();
}

void ScreenOverlay::Ring(const Vec2& center, float radius, float width, const Vec4& color) {
    // Written negated so that a NaN radius is dropped too.
    if (!enabled_ || !(radius > 0.0f)) return;
    discs_.push_back({center, radius, std::max(0.0f, radius - width), color});
}

}  // namespace vek::engine
