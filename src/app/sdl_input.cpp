/*
 * Turns a frame's SDL events into held keys, on-screen control input and interface navigation.
 * Poll drains the event queue through Handle, which records held keys and pad buttons in arrays
 * and passes pointer input straight to the on-screen controls. Once the queue is empty, Poll works
 * from those arrays: keyboard first, then the pad on top, then the interface's focus, which reads
 * the finished key state. Presses are offered to the player settings before they count, so a
 * binding being set can take them.
 */
#include "app/sdl_input.h"

#include "app/letterbox.h"
#include "app/script_input.h"
#include "engine/core/world.h"
#include "engine/ui/ui_focus.h"
#include "game/settings/player_settings.h"

#include <SDL.h>

#include <cmath>
#include <limits>
#include <optional>

namespace vek::app {

namespace {

using engine::Key;
using engine::Vec2;

constexpr int64_t kMousePointer = std::numeric_limits<int64_t>::min();
constexpr float kStickDeadZone = 0.25f;

// Scancodes name a key's place on the keyboard, not its letter, so W A S D stay together on other
// layouts. The ranges rely on both enums running without gaps: D is three after A, so it becomes
// Key::A + 3. SDL puts 0 after 9, hence its own case.
std::optional<Key> KeyOf(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_F1: return Key::F1;
        case SDL_SCANCODE_F2: return Key::F2;
        case SDL_SCANCODE_F3: return Key::F3;
        case SDL_SCANCODE_F4: return Key::F4;
        case SDL_SCANCODE_F5: return Key::F5;
        default: return std::nullopt;
    }
}

// The game's pad buttons are SDL's, in SDL's order.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(game::PadButton::A) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 == static_cast<int>(game::PadButton::Count));

/// The on-screen button an action holds, if it is one of them.
std::optional<ScriptButton> ScreenButtonOf(game::Action action) {
    switch (action) {
        case game::Action::Attack: return ScriptButton::Attack;
        case game::Action::Dodge: return ScriptButton::Dodge;
        case game::Action::Qte: return ScriptButton::Qte;
        default: return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput(ScriptTarget& target, SDL_Window* window, Vec2 screen)
    : window_(window), screen_(screen), controls_(target, screen) {
    // Without a gamepad subsystem the keyboard, mouse and touch still work.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pad must be closed while its subsystem still runs, and controls_ is still alive here to take
// the releases ClosePad sends.
SdlInput::~SdlInput() {
    ClosePad();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::Poll(engine::World& world, engine::InputState& state) {
    // Finishes the last poll's taps before any new event is read. A key tapped in poll 5 stays
    // true for that frame and turns false here in poll 6, where a fresh press can set it again.
    for (size_t k = 0; k < kKeys; ++k) {
        if (releaseLater_[k]) keyboard_[k] = false;
        releaseLater_[k] = wentDown_[k] = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, world);
    controls_.PadStick(world, PadStick());
    game::PlayerSettings& settings = world.System<game::PlayerSettings>();
    // Goes before ApplyPad, which only adds held keys and never releases one, so the pad cannot
    // undo what the keyboard holds.
    game::WriteGameKeys(settings, keyboard_, state);
    const bool padConfirm = ApplyPad(world, state);
    // A binding waiting for its key or button takes no navigation from the pad either.
    const bool capturing = settings.CapturingAny();
    world.System<engine::UiNavigation>().Step(state, world.GetTime().UnscaledDeltaTime(),
                                              capturing ? Vec2(0.0f) : PadStick(), padConfirm && !capturing);
    controls_.Draw(world);
}

void SdlInput::Handle(const SDL_Event& event, engine::World& world) {
    switch (event.type) {
        case SDL_QUIT: world.Quit(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The releases may go to another window and never arrive here, so all that is held
                // is dropped now.
                keyboard_.fill(false);
                padHeld_.fill(false);
                controls_.ReleaseAll();
                world.SetApplicationPaused(true);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                world.SetApplicationPaused(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: world.SetApplicationPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: world.SetApplicationPaused(false); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.scancode == SDL_SCANCODE_F12 && !event.key.repeat) screenshot_ = true;
            // Repeats must not count as presses: a key just taken by a binding would otherwise be
            // offered again while still held, refused, and pressed into the game.
            if (!event.key.repeat) SetKey(world, event.key.keysym.scancode, true);
            break;
        case SDL_KEYUP: SetKey(world, event.key.keysym.scancode, false); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                controls_.PointerDown(
                    world, kMousePointer,
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                controls_.PointerMove(
                    kMousePointer, FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                controls_.PointerUp(kMousePointer);
            break;
        case SDL_FINGERDOWN:
            controls_.PointerDown(world, event.tfinger.fingerId, FromFinger(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            controls_.PointerMove(event.tfinger.fingerId, FromFinger(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP: controls_.PointerUp(event.tfinger.fingerId); break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also sends this for pads attached before the subsystem started. Here `which` is
            // a device index, while in the removal and button events it is an instance id, the one
            // kept in padId_.
            if (!pad_) OpenPad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (!pad_ || event.cdevice.which != padId_) break;
            ClosePad();
            for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)  // another pad carries on
                if (SDL_IsGameController(i)) OpenPad(i);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (pad_ && event.cbutton.which == padId_)
                PadButton(world, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

void SdlInput::SetKey(engine::World& world, int scancode, bool down) {
    const std::optional<Key> key = KeyOf(scancode);
    if (!key) return;
    const auto k = static_cast<size_t>(*key);
    if (down && world.System<game::PlayerSettings>().OfferKey(*key)) return;  // bound, not pressed
    if (down) {
        keyboard_[k] = true;
        wentDown_[k] = true;
    } else if (wentDown_[k]) {
        releaseLater_[k] = true;  // the frame still sees it down
    } else {
        keyboard_[k] = false;
    }
}

Vec2 SdlInput::FromWindow(float x, float y) const {
    // SDL's mouse coordinates are in window units but the letterbox is in drawable pixels, so both
    // sizes are needed: on a high-density display a 960 x 540 window may have 1920 x 1080 pixels.
    // Reading them per event follows a resize at once.
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    const Letterbox box =
        Letterbox::Fit(drawableWidth, drawableHeight, static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    return box.ToImage({x, y}, {static_cast<float>(width), static_cast<float>(height)},
                       {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)}, screen_);
}

Vec2 SdlInput::FromFinger(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return FromWindow(x * static_cast<float>(width), y * static_cast<float>(height));
}

void SdlInput::OpenPad(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (pad_) padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
}

void SdlInput::ClosePad() {
    if (!pad_) return;
    padHeld_.fill(false);
    // ApplyPad would let these go at a later poll, but none follows when the destructor calls
    // this, so the pad's hold ends here.
    for (ScriptButton b : {ScriptButton::Attack, ScriptButton::Dodge, ScriptButton::Qte}) controls_.PadButton(b, false);
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

void SdlInput::PadButton(engine::World& world, int button, bool down) {
    // SDL can report buttons numbered past the D-pad's, such as paddles; they have no place in
    // padHeld_ and no game::PadButton, so they are dropped.
    if (button < 0 || static_cast<size_t>(button) >= padHeld_.size()) return;
    const auto bound = static_cast<game::PadButton>(button);
    if (down && world.System<game::PlayerSettings>().OfferPadButton(bound)) return;  // bound, not pressed
    padHeld_[static_cast<size_t>(button)] = down;
}

bool SdlInput::ApplyPad(engine::World& world, engine::InputState& state) {
    game::PlayerSettings& settings = world.System<game::PlayerSettings>();
    // Worked out from the buttons held each frame, so a binding changed while one is held never
    // leaves an action stuck.
    std::array<bool, game::kActions> actions{};
    // Two buttons bound to one action are joined here, so letting go of one keeps the action held
    // while the other is down.
    for (size_t b = 0; b < padHeld_.size(); ++b)
        if (padHeld_[b])
            if (const auto action = settings.PadAction(static_cast<game::PadButton>(b)))
                actions[static_cast<size_t>(*action)] = true;
    for (size_t a = 0; a < game::kActions; ++a) {
        const auto action = static_cast<game::Action>(a);
        // The on-screen actions are told both down and up each frame, so the controls learn when
        // the pad lets go; the other actions are keys that are only ever set here.
        if (const std::optional<ScriptButton> button = ScreenButtonOf(action))
            controls_.PadButton(*button, actions[a]);
        else if (actions[a])
            state.SetHeld(game::DefaultKey(action), true);
    }
    if (const std::optional<game::RumbleRequest> rumble = settings.TakeRumble(); rumble && pad_) {
        // Scales to SDL's 16-bit motor range and to milliseconds: strength 0.5 for 0.25 seconds
        // becomes 32767 for 250 ms.
        const auto motor = static_cast<Uint16>(rumble->strength * 65535.0f);
        SDL_GameControllerRumble(pad_, motor, motor, static_cast<Uint32>(rumble->seconds * 1000.0f));
    }
    return actions[static_cast<size_t>(game::Action::Attack)];
}

Vec2 SdlInput::PadStick() const {
    if (!pad_) return Vec2(0.0f);  // a pad that went away lets go of the joystick
    Vec2 stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
               -SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);  // SDL's y points down
    const float length = glm::length(stick);
    // Nothing is rescaled past the dead zone: (0.2, 0.1) is about 0.22 long and gives zero, while
    // (0.3, 0) passes unchanged. A diagonal of (1, 1) is about 1.41 long and shrinks to about
    // (0.71, 0.71), so no direction exceeds length 1.
    if (length < kStickDeadZone) return Vec2(0.0f);
    return length > 1.0f ? stick / length : stick;
}

}  // namespace vek::app
