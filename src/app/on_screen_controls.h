// The on-screen controls of the window: the scene's fixed joystick and three round buttons
// (attack, dodge, QTE), driven by mouse and touch pointers and drawn on the screen overlay.
//
// Contract:
// - Positions are pixels of the rendered image, origin bottom-left, y up (as engine/ui/ui.h).
// - A pointer going down on a pressable interface button (engine/ui) presses it and nothing else.
// - A pointer going down on a control captures it until that pointer goes up, wherever it moves:
//   on the joystick (within 1.3 times its radius) it calls the joystick's pointer operations; on a
//   button it presses that button through the ScriptTarget (the same path as input scripts), which
//   stays down until the last pointer holding it goes up. Several pointers work at once.
// - A gamepad is one more holder of the same controls: its buttons hold the on-screen buttons as
//   a pointer would (a button stays down while the pad or any pointer holds it); its stick moves
//   the joystick while no pointer holds it (a pointer going down takes it over) and lets go when
//   it comes back to rest. So no device lets go of what another one holds.
// - The joystick is the scene's first active FixedJoystick, looked up once and again only after
//   it has gone (a scene load).
// - `Draw` submits the joystick (base and knob) and the buttons (brighter while pressed) to the
//   world's ScreenOverlay, unless the scene has an interface canvas (which draws the controls
//   itself); it never allocates in a steady frame.
#pragma once

#include "app/input_script.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/ui/fixed_joystick.h"

#include <array>
#include <cstdint>

namespace vek::engine {
class World;
}

namespace vek::app {

class ScriptTarget;

class OnScreenControls {
public:
    /// `screen` is the size of the rendered image in pixels; the buttons sit in its bottom-right.
    OnScreenControls(ScriptTarget& target, engine::Vec2 screen);

    void PointerDown(engine::World& world, int64_t pointer, engine::Vec2 position);
    void PointerMove(int64_t pointer, engine::Vec2 position);
    void PointerUp(int64_t pointer);
    /// A gamepad button going down or up.
    void PadButton(ScriptButton button, bool down);
    /// The gamepad's stick, each axis in -1..1, (0, 0) at rest; call it once per frame.
    void PadStick(engine::World& world, engine::Vec2 axes);
    /// Lets go of everything pointers and gamepad buttons hold (the window lost focus).
    void ReleaseAll();

    void Draw(engine::World& world);

private:
    struct Button {
        ScriptButton button;
        engine::Vec2 center;  // pixels
        float radius;         // pixels
        engine::Vec4 color;
        int holders = 0;   // pointers and the gamepad pressing it
        bool pad = false;  // the gamepad is one of them
    };
    struct Capture {
        int64_t pointer = 0;
        int8_t control = -1;  // -1 none, 0..2 a button, 3 the joystick
    };

    engine::FixedJoystick* Joystick(engine::World& world);
    Capture* Find(int64_t pointer);
    bool PointerOnJoystick() const;
    void Press(Button& button);
    void Unpress(Button& button);
    void Release(Capture& capture);

    ScriptTarget& target_;
    engine::Vec2 screen_;
    std::array<Button, 3> buttons_;
    std::array<Capture, 10> captures_{};
    engine::Weak<engine::FixedJoystick> joystick_;
    bool padSteers_ = false;  // the gamepad's stick holds the joystick
};

}  // namespace vek::app
