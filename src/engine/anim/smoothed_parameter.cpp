/*
 * Eases up to two entries of a parameter table toward a target; the table holds the current
 * values, while this object keeps the ids, the target and the velocities between updates.
 */
#include "engine/anim/smoothed_parameter.h"

namespace vek::engine {

namespace {
// An empty name yields no id, and the other methods skip that axis.
std::optional<AnimParameterId> Bind(AnimParameters& parameters, std::string_view name) {
    if (name.empty()) return std::nullopt;
    return parameters.GetOrAdd(name);
}
}  // namespace

SmoothedVector2Parameter::SmoothedVector2Parameter(AnimParameters& parameters, std::string_view nameX,
                                                   std::string_view nameY, float smoothTime, float maxSpeed)
    : parameters_(parameters),
      x_(Bind(parameters, nameX)),
      y_(Bind(parameters, nameY)),
      smoothTime_(smoothTime),
      maxSpeed_(maxSpeed) {}

Vec2 SmoothedVector2Parameter::CurrentValue() const {
    return {x_ ? parameters_.Get(*x_) : 0.0f, y_ ? parameters_.Get(*y_) : 0.0f};
}

// The velocities carry over from call to call and survive a new target, so the motion bends toward
// it instead of restarting.
void SmoothedVector2Parameter::Update(float deltaTime) {
    if (x_)
        parameters_.Set(*x_,
                        SmoothDamp(parameters_.Get(*x_), target_.x, velocity_.x, smoothTime_, deltaTime, maxSpeed_));
    if (y_)
        parameters_.Set(*y_,
                        SmoothDamp(parameters_.Get(*y_), target_.y, velocity_.y, smoothTime_, deltaTime, maxSpeed_));
}

}  // namespace vek::engine
