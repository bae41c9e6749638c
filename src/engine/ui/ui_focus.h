// Keyboard and gamepad focus over the interface's buttons.
//
// Contract:
// - A `UiScreen` marks the root of one screen (a menu, a panel). It is open while it is active
//   and enabled. The front screen is the open one of the highest `layer`, the latest opened among
//   equals; only its pressable buttons take the focus, so buttons outside every screen (the
//   fight's own) never do.
// - `UiNavigation::Step` runs once per frame after the input poll, with the frame's keys as the
//   game reads them (after the player's bindings) and the pad's stick and confirm button.
//   When a screen comes to the front, and until the player first moves, the focus is its first
//   pressable button named in `first`, else its first pressable button in child order; a focused
//   button that stops being pressable gives the focus back the same way.
// - Up/Down/Left/Right (the arrows, W S A D, the stick beyond half its travel) move the focus to
//   the nearest button on screen in that direction, once on the press and then, while held,
//   after `kRepeatDelay` every `kRepeatInterval` seconds of real time; nothing in that direction
//   keeps it; a direction already held when a screen comes to the front waits for its release.
//   Return, Space or the pad's confirm going down press the focused button through
//   `UiButton::Press`, the path of a click. The keys still reach the game as they are. The
//   keyboard's attack (J) presses nothing: a player still hammering it as a screen comes up (the
//   closing words, the title after them, the death screen) must not press a button unawares.
// - The interface layer draws an outline of the front screen's `highlight` colour around the
//   focused button, `highlightMargin` units outside it.
// - A steady frame allocates nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

#include <string>
#include <vector>

namespace vek::engine {

class UiButton;

class UiScreen : public Component {
public:
    std::vector<std::string> first;  // operations, in order of preference, for the first focus
    int layer = 0;                   // a higher layer is in front of a lower one
    Vec4 highlight{1.0f, 1.0f, 1.0f, 1.0f};
    float highlightBorder = 10.0f;  // units
    float highlightMargin = 4.0f;   // units

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class UiNavigation final : public WorldSystem {
public:
    static constexpr float kRepeatDelay = 0.4f;      // seconds a direction is held before it repeats
    static constexpr float kRepeatInterval = 0.12f;  // seconds between repeats
    static constexpr float kStickThreshold = 0.5f;   // of the stick's travel

    explicit UiNavigation(World& world) : world_(world) {}

    /// One frame of navigation: `keys` as the game reads them, `padStick` in -1..1 (y up),
    /// `padConfirm` whether the pad's confirm button is held.
    void Step(const InputState& keys, float realDeltaSeconds, Vec2 padStick, bool padConfirm);
    /// The focused button, or nullptr when no screen is open.
    UiButton* Focused() const { return focused_.Get(); }
    /// The screen in front, or nullptr.
    const UiScreen* FrontScreen() const { return Front(); }

private:
    friend class UiScreen;
    // Blocked: a direction held as the screen came to the front, ignored until let go.
    enum class Direction : uint8_t { None, Up, Down, Left, Right, Blocked };

    UiScreen* Front() const;
    UiButton* DefaultButton(const UiScreen& screen);
    void Move(Direction direction);
    void CollectButtons(const UiScreen& screen);

    World& world_;
    std::vector<UiScreen*> open_;  // opening order
    std::vector<UiButton*> buttons_;
    Weak<UiButton> focused_;
    Weak<UiScreen> focusScreen_;
    bool moved_ = false;  // the player moved the focus on this screen
    Direction held_ = Direction::None;
    float repeatIn_ = 0.0f;
    bool padConfirmHeld_ = false;
};

}  // namespace vek::engine
