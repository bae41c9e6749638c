// Eight clips by direction (running or dodging one way or another). Plain authored data.
//
// Contract of GetClip(direction), x to the right and y up:
// - The direction's angle is measured clockwise from up (+y); the clip is the one of the nearest
//   of the eight directions, 45 degrees apart in the order up, up-right, right, down-right, down,
//   down-left, left, up-left.
// - A direction exactly between two of them takes the later one in that order (clockwise), and
//   between up-left and up it takes up. (Exact halves are not reachable from float inputs except
//   through rounding of the angle; the rule only makes the result well defined.)
// - A zero vector, or one with a non-finite component, gives `up`.
// - The returned name is a reference into this set.
#pragma once

#include "engine/math/math.h"

#include <string>

namespace vek::engine {

struct DirectionalAnimationSet8 {
    std::string up;
    std::string upRight;
    std::string right;
    std::string downRight;
    std::string down;
    std::string downLeft;
    std::string left;
    std::string upLeft;

    const std::string& GetClip(const Vec2& direction) const;
};

}  // namespace vek::engine
