// The on-screen fixed joystick: a round base that does not move and a knob dragged inside it.
//
// Contract:
// - Geometry: `center` and `radius` of the base, in screen pixels (ui.h).
// - `OnPointerDown` grabs the knob and moves it to the pointer; `OnDrag` moves it while grabbed
//   (a drag without a grab is ignored); `OnPointerUp`, or disabling the component, releases it
//   and centres it.
// - The axes are the knob's offset from the centre divided by the radius, so each lies in -1 .. 1;
//   a pointer beyond the radius puts the knob on the rim in the pointer's direction.
// - `HoldAt(axes)` is a pointer held at the matching point of the base (the road input scripts and
//   gamepads take); at (0, 0) it lets go.
// - A non-positive radius reads as a centred stick.
// - With a `knob` rectangle, each frame (late callbacks) sets its anchored position to the axes
//   times `knobTravel` units, so the drawn knob follows the stick.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace vek::engine {

class RectTransform;

class FixedJoystick : public Component {
public:
    /// Centre of the base, in screen pixels.
    Vec2 center{0.0f};
    /// Radius of the base (and of the knob's travel), in screen pixels.
    float radius = 100.0f;
    /// The knob's interface rectangle, moved with the stick; may be empty.
    Weak<RectTransform> knob;
    /// Units the knob's rectangle moves at full deflection.
    float knobTravel = 90.0f;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    /// (Horizontal, Vertical); its length is at most 1.
    const Vec2& Direction() const { return input_; }
    /// Where the knob is drawn, in screen pixels.
    Vec2 KnobPosition() const { return center + input_ * radius; }
    bool Grabbed() const { return grabbed_; }

    void OnPointerDown(const Vec2& screenPosition);
    void OnDrag(const Vec2& screenPosition);
    void OnPointerUp();
    /// Grabs the knob at `axes` (each in -1 .. 1) or, at (0, 0), lets go.
    void HoldAt(const Vec2& axes);

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void MoveKnob(const Vec2& screenPosition);

    Vec2 input_{0.0f};
    bool grabbed_ = false;
};

}  // namespace vek::engine
