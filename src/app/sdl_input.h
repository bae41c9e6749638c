// The game window's input, read from SDL once per frame at the world's input poll.
//
// Contract:
// - Keyboard: every key the engine names (J, K, O, W, A, S, D, Escape, F1...) is held in the
//   world's InputState while it is down. A key pressed and released within one frame still counts
//   as down for that frame and goes up in the next, so a quick tap is never lost. Keys are let go
//   when the window loses focus.
// - The keys reach the game through the player's bindings (game::PlayerSettings): the world sees
//   the keys the game reads for the keys held, and a key a binding being set takes never reaches
//   it. F12 asks for a screenshot (TakeScreenshotRequest).
// - Mouse and touch reach the OnScreenControls (joystick and three buttons); window coordinates
//   are mapped onto the rendered image through the letterbox (letterbox.h). Touch-emulated mouse
//   events are ignored (the finger events carry them).
// - Gamepad, through SDL's game-controller interface (the first one connected, also one attached
//   before the window opened): the left stick moves the on-screen joystick (beyond a dead zone of
//   0.25 of its travel); its buttons act as bound (by default A attack, B dodge, Y QTE, the D-pad
//   the four stick directions as W A S D, Start as Escape). It is one more holder of the on-screen
//   controls (see OnScreenControls), so the pad, the mouse, the fingers and the keys never let go
//   of what another device holds. Rumble the game asks for (PlayerSettings::Rumble) plays on it.
//   On a screen with buttons the keys, the left stick and the attack binding move and press the
//   focus (engine/ui/ui_focus.h), except while a binding waits for its key or button.
// - Closing the window asks the world to quit.
// - Losing the focus or going to the background pauses the application (World::
//   SetApplicationPaused(true)); regaining the focus or coming to the foreground resumes it.
#pragma once

#include "app/on_screen_controls.h"
#include "engine/core/input_state.h"

#include <array>
#include <cstdint>
#include <utility>

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace vek::app {

class SdlInput final : public engine::InputSource {
public:
    /// `screen` is the size of the rendered image, in pixels.
    SdlInput(ScriptTarget& target, SDL_Window* window, engine::Vec2 screen);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void Poll(engine::World& world, engine::InputState& state) override;
    /// True once after F12 went down.
    bool TakeScreenshotRequest() { return std::exchange(screenshot_, false); }

private:
    static constexpr size_t kKeys = static_cast<size_t>(engine::Key::Count);

    void Handle(const SDL_Event& event, engine::World& world);
    void SetKey(engine::World& world, int scancode, bool down);
    /// Image pixels of a window point (SDL's mouse coordinates) and of a finger (0..1 of the window).
    engine::Vec2 FromWindow(float x, float y) const;
    engine::Vec2 FromFinger(float x, float y) const;
    void OpenPad(int deviceIndex);
    void ClosePad();
    void PadButton(engine::World& world, int button, bool down);
    /// Applies the pad's buttons; whether the attack binding (the interface's confirm) is held.
    bool ApplyPad(engine::World& world, engine::InputState& state);
    engine::Vec2 PadStick() const;

    SDL_Window* window_;
    engine::Vec2 screen_;
    OnScreenControls controls_;
    std::array<bool, kKeys> keyboard_{};
    std::array<bool, kKeys> wentDown_{};      // pressed during the current poll
    std::array<bool, kKeys> releaseLater_{};  // released in the poll it was pressed in
    std::array<bool, 15> padHeld_{};          // by SDL game-controller button
    bool screenshot_ = false;
    _SDL_GameController* pad_ = nullptr;
    int32_t padId_ = -1;
};

}  // namespace vek::app
