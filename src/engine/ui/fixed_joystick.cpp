/*
 * Turns pointer positions into a stick vector kept in input_. Pointer events and HoldAt change
 * only the grab and this vector; LateUpdate carries it to the knob rectangle.
 */
#include "engine/ui/fixed_joystick.h"

#include "engine/ui/rect_transform.h"

#include <cmath>

namespace vek::engine {

void FixedJoystick::OnPointerDown(const Vec2& screenPosition) {
    grabbed_ = true;
    MoveKnob(screenPosition);
}

void FixedJoystick::OnDrag(const Vec2& screenPosition) {
    if (grabbed_) MoveKnob(screenPosition);
}

void FixedJoystick::OnPointerUp() {
    grabbed_ = false;
    input_ = Vec2(0.0f);
}

void FixedJoystick::OnDisable() {
    OnPointerUp();
    // Centres the drawn knob now, without waiting for a late callback.
    LateUpdate();
}

void FixedJoystick::LateUpdate() {
    if (RectTransform* rect = knob.Get()) rect->anchoredPosition = input_ * knobTravel;
}

void FixedJoystick::HoldAt(const Vec2& axes) {
    if (axes == Vec2(0.0f))
        OnPointerUp();
    else
        OnPointerDown(center + axes * radius);
}

void FixedJoystick::MoveKnob(const Vec2& screenPosition) {
    if (!(radius > 0.0f)) {
        input_ = Vec2(0.0f);
        return;
    }
    Vec2 offset = (screenPosition - center) / radius;
    float length = glm::length(offset);
    if (!std::isfinite(length)) {
        input_ = Vec2(0.0f);
        return;
    }
    // With radius 100, a pointer (300, 400) pixels from the centre gives (3, 4), length 5, which
    // is cut to (0.6, 0.8).
    input_ = length > 1.0f ? offset / length : offset;
}

}  // namespace vek::engine
