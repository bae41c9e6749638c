// The player's settings: volumes, window mode and size, rumble and the controls' bindings, kept
// in the persistent keys under "settings.*" (never the game's own keys).
//
// Contract:
// - One per world (`World::System<PlayerSettings>()`). It reads its keys through engine::Prefs
//   when first used, so the store must be attached before (the session does so before the scene
//   loads). An absent key, or a stored value out of range (a damaged store), gives the default;
//   stored bindings that name one key for two actions fall back to the defaults of that device.
// - Every setter clamps, writes its key at once and applies what it can itself: the volumes
//   become the mixer's music and effects gains, the window mode and size a screen resolution
//   (and the rendering cap, flow/resolution.h, follows the chosen size so it does not undo it).
//   The window is applied by `ApplyAll`, which a window run calls once it is open.
// - Bindings: each action (attack, dodge, QTE, the four stick directions, pause) has one
//   keyboard key and one gamepad button; the game itself reads the default keys (J O K W A S D
//   Escape). `GameKey` translates a key the player pressed into the key the game reads: the key
//   bound to an action stands for that action's default key, a default key whose action is
//   bound elsewhere stands for nothing, and every other key for itself. Binding a key or button
//   that another action holds swaps the two.
// - Capture ("press a key"): `BeginCapture` arms it for one action and device; the next key (or
//   pad button) offered through `OfferKey` (`OfferPadButton`) is bound and swallowed. Any key
//   binds, Escape included; `CancelCapture` leaves the bindings as they were.
// - Rumble: `Rumble` logs a `rumble` event (strength 0..1, duration in real seconds) and queues it
//   for the gamepad when rumble is on; it does nothing when it is off. The game rumbles on a hit
//   the player lands (0.35, 0.12 s) or takes (0.8, 0.3 s), a perfect dodge (0.5, 0.2 s) and the
//   QTE strike (1, 0.45 s).
#pragma once

#include "engine/core/input_state.h"
#include "engine/core/world.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vek::game {

enum class Action : uint8_t { Attack, Dodge, Qte, Up, Left, Down, Right, Pause, Count };
inline constexpr size_t kActions = static_cast<size_t>(Action::Count);

/// Gamepad buttons, in SDL's game-controller order.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class Device : uint8_t { Keyboard, Pad };

/// The key the game reads for `action`.
engine::Key DefaultKey(Action action);
PadButton DefaultPadButton(Action action);
const char* PadButtonName(PadButton button);

/// A window size the player can choose, in pixels.
struct WindowSize {
    int width, height;
};
inline constexpr std::array<WindowSize, 4> kWindowSizes{{{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}}};

/// What the gamepad rumbles for, each with its strength and length (player_settings.cpp).
enum class RumbleKind : uint8_t { HitLanded, HitTaken, PerfectDodge, QteStrike };

struct RumbleRequest {
    float strength;  // 0..1
    float seconds;   // real time
};

class PlayerSettings final : public engine::WorldSystem {
public:
    static constexpr int kVolumeSteps = 10;  // a volume is 0..kVolumeSteps

    explicit PlayerSettings(engine::World& world);

    int MusicVolume() const { return musicVolume_; }
    int EffectsVolume() const { return effectsVolume_; }
    bool FullScreen() const { return fullScreen_; }
    int WindowSizeIndex() const { return windowSize_; }
    bool RumbleOn() const { return rumble_; }
    void SetMusicVolume(int steps);
    void SetEffectsVolume(int steps);
    void SetFullScreen(bool on);
    void SetWindowSizeIndex(int index);
    void SetRumble(bool on);

    engine::Key KeyOf(Action action) const { return keys_[Index(action)]; }
    PadButton PadOf(Action action) const { return pads_[Index(action)]; }
    void BindKey(Action action, engine::Key key);
    void BindPad(Action action, PadButton button);
    /// The key the game reads when the player holds `pressed`; nullopt for none.
    std::optional<engine::Key> GameKey(engine::Key pressed) const;
    /// The action bound to a gamepad button, if any.
    std::optional<Action> PadAction(PadButton button) const;

    void BeginCapture(Action action, Device device) {
        capture_ = Capture{action, device};
        ++revision_;
    }
    void CancelCapture() {
        if (capture_) ++revision_;
        capture_.reset();
    }
    bool Capturing(Action action, Device device) const {
        return capture_ && capture_->action == action && capture_->device == device;
    }
    bool CapturingAny() const { return capture_.has_value(); }
    /// A key went down: true when a capture took it (the game must not see it).
    bool OfferKey(engine::Key key);
    bool OfferPadButton(PadButton button);
    /// Changes with every setting, binding and capture (to redraw what shows them).
    uint32_t Revision() const { return revision_; }

    void Rumble(float strength, float seconds);
    void Rumble(RumbleKind kind);
    /// The rumble queued since the last call (the strongest), for the gamepad.
    std::optional<RumbleRequest> TakeRumble();

    /// Applies the volumes and the window to the world (done on creation, and by each setter).
    void ApplyAll();

private:
    struct Capture {
        Action action;
        Device device;
    };
    static size_t Index(Action action) { return static_cast<size_t>(action); }
    /// Ends the capture waiting for `device` and gives its action; nullopt (and nothing ended)
    /// when no capture waits for that device.
    std::optional<Action> TakeCapture(Device device);
    /// Writes one setting's key; returns `value`.
    int Keep(const char* key, int value);
    void ApplyVolumes();
    void ApplyWindow();
    void SaveBindings(Device device);

    engine::World& world_;
    int musicVolume_ = kVolumeSteps;
    int effectsVolume_ = kVolumeSteps;
    bool fullScreen_ = false;
    int windowSize_ = 0;
    bool rumble_ = true;
    std::array<engine::Key, kActions> keys_{};
    std::array<PadButton, kActions> pads_{};
    std::optional<Capture> capture_;
    uint32_t revision_ = 0;
    std::optional<RumbleRequest> rumbleQueued_;
};

inline constexpr size_t kKeyCount = static_cast<size_t>(engine::Key::Count);
/// Which keys of the keyboard are down, by engine::Key.
using HeldKeys = std::array<bool, kKeyCount>;

/// Writes the keys the game reads for the keys `held` on the keyboard into `state` (every key of
/// it), through `GameKey`. The window and the input scripts both drive the game through it.
void WriteGameKeys(const PlayerSettings& settings, const HeldKeys& held, engine::InputState& state);

}  // namespace vek::game
