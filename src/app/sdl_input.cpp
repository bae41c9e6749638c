#include "app/sdl_input.h"

#include "app/script_input.h"
#include "engine/core/world.h"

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

std::optional<ScriptButton> PadButtonOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return ScriptButton::Attack;
        case SDL_CONTROLLER_BUTTON_B: return ScriptButton::Dodge;
        case SDL_CONTROLLER_BUTTON_Y: return ScriptButton::Qte;
        default: return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput(ScriptTarget& target, SDL_Window* window, Vec2 screen)
    : window_(window), screen_(screen), controls_(target, screen) {
    // Without a gamepad subsystem the keyboard, mouse and touch still work.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    ClosePad();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::Poll(engine::World& world, engine::InputState& state) {
    for (size_t k = 0; k < kKeys; ++k) {
        if (releaseLater_[k]) keyboard_[k] = false;
        releaseLater_[k] = wentDown_[k] = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, world);
    controls_.PadStick(world, PadStick());
    for (size_t k = 0; k < kKeys; ++k) {
        const bool pad = padEscape_ && static_cast<Key>(k) == Key::Escape;
        state.SetHeld(static_cast<Key>(k), keyboard_[k] || pad);
    }
    controls_.Draw(world);
}

void SdlInput::Handle(const SDL_Event& event, engine::World& world) {
    switch (event.type) {
        case SDL_QUIT: world.Quit(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard_.fill(false);
                controls_.ReleaseAll();
                world.SetApplicationPaused(true);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                world.SetApplicationPaused(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: world.SetApplicationPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: world.SetApplicationPaused(false); break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) SetKey(event.key.keysym.scancode, true);
            break;
        case SDL_KEYUP: SetKey(event.key.keysym.scancode, false); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                controls_.PointerDown(world, kMousePointer, FromWindow(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                controls_.PointerMove(kMousePointer, FromWindow(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                controls_.PointerUp(kMousePointer);
            break;
        case SDL_FINGERDOWN:
            controls_.PointerDown(world, event.tfinger.fingerId,
                                  {event.tfinger.x * screen_.x, (1.0f - event.tfinger.y) * screen_.y});
            break;
        case SDL_FINGERMOTION:
            controls_.PointerMove(event.tfinger.fingerId,
                                  {event.tfinger.x * screen_.x, (1.0f - event.tfinger.y) * screen_.y});
            break;
        case SDL_FINGERUP: controls_.PointerUp(event.tfinger.fingerId); break;
        case SDL_CONTROLLERDEVICEADDED:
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
                PadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

void SdlInput::SetKey(int scancode, bool down) {
    const std::optional<Key> key = KeyOf(scancode);
    if (!key) return;
    const auto k = static_cast<size_t>(*key);
    if (down) {
        keyboard_[k] = true;
        wentDown_[k] = true;
    } else if (wentDown_[k]) {
        releaseLater_[k] = true;  // the frame still sees it down
    } else {
        keyboard_[k] = false;
    }
}

Vec2 SdlInput::FromWindow(int x, int y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return Vec2(0.0f);
    return {static_cast<float>(x) * screen_.x / static_cast<float>(width),
            static_cast<float>(height - y) * screen_.y / static_cast<float>(height)};
}

void SdlInput::OpenPad(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (pad_) padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
}

void SdlInput::ClosePad() {
    if (!pad_) return;
    for (int b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y}) PadButton(b, false);
    padEscape_ = false;
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

void SdlInput::PadButton(int button, bool down) {
    if (button == SDL_CONTROLLER_BUTTON_START) {
        padEscape_ = down;
        return;
    }
    if (const std::optional<ScriptButton> mapped = PadButtonOf(button)) controls_.PadButton(*mapped, down);
}

Vec2 SdlInput::PadStick() const {
    if (!pad_) return Vec2(0.0f);  // a pad that went away lets go of the joystick
    Vec2 stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
               -SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);  // SDL's y points down
    const float length = glm::length(stick);
    if (length < kStickDeadZone) return Vec2(0.0f);
    return length > 1.0f ? stick / length : stick;
}

}  // namespace vek::app
