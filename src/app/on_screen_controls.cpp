/*
 * Turns pointer and gamepad input into button presses on a ScriptTarget and into calls on the
 * scene's joystick, and draws both. A pointer that lands on a control takes a slot in captures_;
 * later moves and ups find the slot by pointer id, and Release frees it. Buttons count their
 * holders, pointers and pad alike, so the target hears only the first press and the last release.
 * The joystick has one leader at a time, and a pointer goes before the pad.
 */
#include "app/on_screen_controls.h"

#include "app/script_input.h"
#include "engine/core/world.h"
#include "engine/render/screen_overlay.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layer.h"

namespace vek::app {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr float kJoystickReach = 1.3f;  // grab distance, in joystick radii
constexpr int8_t kNone = -1;
// Controls 0 to 2 are indices into buttons_, so this value must stay clear of them if a button is
// added.
constexpr int8_t kJoystick = 3;

}  // namespace

OnScreenControls::OnScreenControls(ScriptTarget& target, Vec2 screen)
    : target_(target),
      screen_(screen),
      buttons_{{{ScriptButton::Attack, {screen.x - 120.0f, 120.0f}, 64.0f, {0.95f, 0.35f, 0.3f, 1.0f}},
                {ScriptButton::Dodge, {screen.x - 255.0f, 80.0f}, 46.0f, {0.35f, 0.65f, 1.0f, 1.0f}},
                {ScriptButton::Qte, {screen.x - 95.0f, 255.0f}, 42.0f, {1.0f, 0.85f, 0.3f, 1.0f}}}} {}

engine::FixedJoystick* OnScreenControls::Joystick(engine::World& world) {
    if (!joystick_) joystick_ = world.FindObjectOfType<engine::FixedJoystick>();
    return joystick_.Get();
}

// A freed slot keeps its old pointer id and an unused one holds id 0, so the kNone test is what
// stops a stale match.
OnScreenControls::Capture* OnScreenControls::Find(int64_t pointer) {
    for (Capture& c : captures_)
        if (c.control != kNone && c.pointer == pointer) return &c;
    return nullptr;
}

bool OnScreenControls::PointerOnJoystick() const {
    for (const Capture& c : captures_)
        if (c.control == kJoystick) return true;
    return false;
}

// Must be paired with Unpress. With a finger and the pad on one button, holders goes 0, 1, 2, 1,
// 0, and the target is told only at the first and last step.
void OnScreenControls::Press(Button& b) {
    if (b.holders++ == 0) target_.Button(b.button, true);
}

void OnScreenControls::Unpress(Button& b) {
    if (--b.holders == 0) target_.Button(b.button, false);
}

void OnScreenControls::PointerDown(engine::World& world, int64_t pointer, Vec2 position) {
    if (Capture* old = Find(pointer)) Release(*old);  // a down without its up: start over
    // The interface lies over the controls: its buttons take the press first.
    if (engine::UiButton* button = world.System<engine::UiLayer>().ButtonAt(position, screen_)) {
        // No slot is taken, so this pointer's later move and up find nothing and are ignored.
        button->Press();
        return;
    }
    Capture* free = nullptr;
    for (Capture& c : captures_)
        if (c.control == kNone) {
            free = &c;
            break;
        }
    if (!free) return;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Button& b = buttons_[i];
        // The rim counts as inside, and where buttons overlap the first in array order wins.
        if (glm::length(position - b.center) > b.radius) continue;
        *free = {pointer, static_cast<int8_t>(i)};
        Press(b);
        return;
    }
    engine::FixedJoystick* joystick = Joystick(world);
    if (!joystick || !joystick->IsActiveAndEnabled() || PointerOnJoystick()) return;
    if (glm::length(position - joystick->center) > joystick->radius * kJoystickReach) return;
    *free = {pointer, kJoystick};
    // Without this, a pad already back at rest would still send its (0, 0) once the pointer has
    // let go.
    padSteers_ = false;
    joystick->OnPointerDown(position);
}

void OnScreenControls::PointerMove(int64_t pointer, Vec2 position) {
    Capture* c = Find(pointer);
    if (c && c->control == kJoystick)
        if (engine::FixedJoystick* joystick = joystick_.Get()) joystick->OnDrag(position);
}

void OnScreenControls::PointerUp(int64_t pointer) {
    if (Capture* c = Find(pointer)) Release(*c);
}

void OnScreenControls::PadButton(ScriptButton button, bool down) {
    for (Button& b : buttons_) {
        // Repeated reports of the same state stop here, so the pad counts as one holder at most.
        if (b.button != button || b.pad == down) continue;
        b.pad = down;
        down ? Press(b) : Unpress(b);
    }
}

void OnScreenControls::PadStick(engine::World& world, Vec2 axes) {
    engine::FixedJoystick* joystick = Joystick(world);
    if (!joystick || !joystick->IsActiveAndEnabled() || PointerOnJoystick()) return;  // a pointer leads
    // For axes 0.5, 0, 0 along x the first two calls reach HoldAt, the second to centre the
    // joystick, and the third returns here.
    if (axes == Vec2(0.0f) && !padSteers_) return;  // a resting pad leaves the joystick alone
    padSteers_ = axes != Vec2(0.0f);
    joystick->HoldAt(axes);
}

void OnScreenControls::ReleaseAll() {
    for (Capture& c : captures_)
        if (c.control != kNone) Release(c);
    for (Button& b : buttons_) PadButton(b.button, false);
}

void OnScreenControls::Release(Capture& capture) {
    if (capture.control == kJoystick) {
        if (engine::FixedJoystick* joystick = joystick_.Get()) joystick->OnPointerUp();
    } else {
        Unpress(buttons_[static_cast<size_t>(capture.control)]);
    }
    capture.control = kNone;
}

void OnScreenControls::Draw(engine::World& world) {
    engine::ScreenOverlay& overlay = world.System<engine::ScreenOverlay>();
    if (!overlay.Enabled() || world.System<engine::UiLayer>().HasCanvas()) return;
    if (engine::FixedJoystick* joystick = Joystick(world); joystick && joystick->IsActiveAndEnabled()) {
        overlay.Disc(joystick->center, joystick->radius, {0.0f, 0.0f, 0.0f, 0.22f});
        overlay.Ring(joystick->center, joystick->radius, 3.0f, {1.0f, 1.0f, 1.0f, 0.55f});
        overlay.Disc(joystick->KnobPosition(), joystick->radius * 0.42f,
                     {1.0f, 1.0f, 1.0f, joystick->Grabbed() ? 0.8f : 0.55f});
    }
    for (const Button& b : buttons_) {
        const bool pressed = b.holders > 0;
        // The alpha is chosen here; the one stored in b.color is dropped.
        overlay.Disc(b.center, b.radius, Vec4(engine::Vec3(b.color), pressed ? 0.75f : 0.35f));
        overlay.Ring(b.center, b.radius, 3.0f, Vec4(engine::Vec3(b.color), 0.9f));
    }
}

}  // namespace vek::app
