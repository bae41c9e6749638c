/*
 * Picks one of eight clip names by rounding the direction's clockwise angle to the nearest
 * 45-degree sector.
 */
#include "engine/anim/directional_set.h"

#include <cmath>

namespace vek::engine {

const std::string& DirectionalAnimationSet8::GetClip(const Vec2& direction) const {
    const std::string* clockwise[8] = {&up, &upRight, &right, &downRight, &down, &downLeft, &left, &upLeft};
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || (direction.x == 0.0f && direction.y == 0.0f))
        return up;
    float degrees = glm::degrees(std::atan2(direction.x, direction.y));  // clockwise from up, (-180, 180]
    if (degrees < 0.0f) degrees += 360.0f;
    // For 350 degrees, 350 / 45 + 0.5 is about 8.28, floored to 8, which the modulo wraps to 0,
    // up.
    int sector = static_cast<int>(std::floor(degrees / 45.0f + 0.5f)) % 8;
    return *clockwise[sector];
}

}  // namespace vek::engine
