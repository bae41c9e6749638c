// Two animation parameters eased together toward a 2-vector target.
//
// Contract:
// - Binds the parameters named `nameX` and `nameY` of a table (adding them when absent); an empty
//   name binds nothing, and that axis is left alone.
// - Each `Update(dt)` moves every bound parameter one critically damped spring step (SmoothDamp,
//   math.h) from its current value in the table toward the target's matching component, so a
//   value written into the table by someone else is eased on from where it is.
// - Changing the target does not jump: the parameters keep easing from where they are.
// - The table must outlive this object. Update does not allocate.
#pragma once

#include "engine/anim/anim_parameters.h"
#include "engine/math/math.h"

#include <optional>
#include <string_view>

namespace vek::engine {

class SmoothedVector2Parameter {
public:
    /// `smoothTime` in seconds of game time; `maxSpeed` in units per second, < 0 means no limit.
    SmoothedVector2Parameter(AnimParameters& parameters, std::string_view nameX, std::string_view nameY,
                             float smoothTime, float maxSpeed = -1.0f);

    const Vec2& TargetValue() const { return target_; }
    void SetTargetValue(const Vec2& target) { target_ = target; }
    /// The bound parameters' values (0 for an unbound axis).
    Vec2 CurrentValue() const;
    /// The bound parameter ids (nothing for an unbound axis).
    std::optional<AnimParameterId> ParameterX() const { return x_; }
    std::optional<AnimParameterId> ParameterY() const { return y_; }

    /// One easing step of `deltaTime` seconds of game time.
    void Update(float deltaTime);

private:
    AnimParameters& parameters_;
    std::optional<AnimParameterId> x_;
    std::optional<AnimParameterId> y_;
    float smoothTime_;
    float maxSpeed_;
    Vec2 target_{0.0f};
    Vec2 velocity_{0.0f};
};

}  // namespace vek::engine
