/*
 * Loads the player's settings from the persistent store, keeps them in memory and passes each
 * change on to the mixer, the window or the rumble queue. The constructor validates what it reads.
 * After that the setters clamp, store through `Keep`, then apply, while bindings go through `Bind`
 * and `SaveBindings`. Input runs the other way: a pressed key or button is first offered to a
 * waiting capture, and held keys reach the game through `GameKey`. A revision counter rises with
 * these changes so that a view can tell when to redraw.
 */
#include "game/settings/player_settings.h"

#include "engine/audio/audio_system.h"
#include "engine/core/prefs.h"
#include "game/flow/resolution.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vek::game {

namespace {

using engine::Key;

// Indexed by `Action`, as are the two arrays below, so the orders must match the enum: J is
// Attack, O is Dodge, Escape is Pause. The entries must also stay distinct, because `LoadBindings`
// falls back to them without checking them.
constexpr std::array<Key, kActions> kDefaultKeys{Key::J, Key::O, Key::K, Key::W, Key::A, Key::S, Key::D, Key::Escape};
constexpr std::array<PadButton, kActions> kDefaultPads{PadButton::A,         PadButton::B,        PadButton::Y,
                                                       PadButton::DpadUp,    PadButton::DpadLeft, PadButton::DpadDown,
                                                       PadButton::DpadRight, PadButton::Start};
// The persistent keys' names per action (suffixes of "settings.key." and "settings.pad.").
constexpr std::array<const char*, kActions> kActionKeys{"attack", "dodge", "qte",   "up",
                                                        "left",   "down",  "right", "pause"};

constexpr const char* kMusicVolume = "settings.music_volume";
constexpr const char* kEffectsVolume = "settings.effects_volume";
constexpr const char* kFullScreen = "settings.fullscreen";
constexpr const char* kWindowSize = "settings.window_size";
constexpr const char* kRumble = "settings.rumble";

/// The stored value of `key` when it is present and in lo..hi, else `fallback`.
int Stored(const engine::Prefs& prefs, const std::string& key, int lo, int hi, int fallback) {
    // An out-of-range value is replaced, not clamped: a stored window size of 7 gives the fallback
    // 0, where clamping would give 3.
    if (!prefs.HasKey(key)) return fallback;
    const int value = prefs.GetInt(key);
    return value >= lo && value <= hi ? value : fallback;
}

std::string BindingKey(Device device, size_t action) {
    return std::string(device == Device::Keyboard ? "settings.key." : "settings.pad.") + kActionKeys[action];
}

/// Reads one device's bindings; a set that binds one input twice is not a set of bindings.
template <typename T>
void LoadBindings(const engine::Prefs& prefs, Device device, int count, const std::array<T, kActions>& defaults,
                  std::array<T, kActions>& out) {
    // Each action falls back on its own first, which can itself create a clash: if Attack is
    // stored as O and Dodge has no stored key, Dodge takes its default O as well.
    for (size_t a = 0; a < kActions; ++a)
        out[a] = static_cast<T>(Stored(prefs, BindingKey(device, a), 0, count - 1, static_cast<int>(defaults[a])));
    // Runs only once the whole set is read, since a clash may involve a later action. One
    // duplicate discards the device's whole set, so lookups by input find at most one action.
    for (size_t a = 0; a < kActions; ++a)
        if (std::count(out.begin(), out.end(), out[a]) > 1) {
            out = defaults;
            return;
        }
}

/// Binds `action` to `input` in `bindings`, swapping with the action that held it.
template <typename T>
bool Bind(std::array<T, kActions>& bindings, size_t action, T input) {
    // False tells the caller that nothing changed and nothing needs saving.
    if (bindings[action] == input) return false;
    const auto holder = std::find(bindings.begin(), bindings.end(), input);
    // The previous holder must get this action's old input before that is overwritten below. With
    // Attack on J and Dodge on O, binding Attack to O leaves Attack on O and Dodge on J, so the
    // set stays free of duplicates.
    if (holder != bindings.end()) *holder = bindings[action];
    bindings[action] = input;
    return true;
}

}  // namespace

Key DefaultKey(Action action) { return kDefaultKeys[static_cast<size_t>(action)]; }
PadButton DefaultPadButton(Action action) { return kDefaultPads[static_cast<size_t>(action)]; }

const char* PadButtonName(PadButton button) {
    static constexpr std::array<const char*, static_cast<size_t>(PadButton::Count)> kNames{
        "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "↑", "↓", "←", "→"};
    // The names follow the enum's order; `Count` or anything above it gives "?" instead of reading
    // past the array.
    return button < PadButton::Count ? kNames[static_cast<size_t>(button)] : "?";
}

// Applies the volumes but not the window; the loaded mode and size wait for `ApplyAll` or a window
// setter.
PlayerSettings::PlayerSettings(engine::World& world) : world_(world) {
    const engine::Prefs& prefs = world.System<engine::Prefs>();
    musicVolume_ = Stored(prefs, kMusicVolume, 0, kVolumeSteps, kVolumeSteps);
    effectsVolume_ = Stored(prefs, kEffectsVolume, 0, kVolumeSteps, kVolumeSteps);
    fullScreen_ = Stored(prefs, kFullScreen, 0, 1, 0) == 1;
    windowSize_ = Stored(prefs, kWindowSize, 0, static_cast<int>(kWindowSizes.size()) - 1, 0);
    rumble_ = Stored(prefs, kRumble, 0, 1, 1) == 1;
    LoadBindings(prefs, Device::Keyboard, static_cast<int>(Key::Count), kDefaultKeys, keys_);
    LoadBindings(prefs, Device::Pad, static_cast<int>(PadButton::Count), kDefaultPads, pads_);
    ApplyVolumes();
}

// Expects a value already brought into range. The revision rises even when the value is the same
// as before, as when a volume at its maximum is raised again.
int PlayerSettings::Keep(const char* key, int value) {
    ++revision_;
    world_.System<engine::Prefs>().SetInt(key, value);
    return value;
}

void PlayerSettings::SetMusicVolume(int steps) {
    musicVolume_ = Keep(kMusicVolume, std::clamp(steps, 0, kVolumeSteps));
    ApplyVolumes();
}

void PlayerSettings::SetEffectsVolume(int steps) {
    effectsVolume_ = Keep(kEffectsVolume, std::clamp(steps, 0, kVolumeSteps));
    ApplyVolumes();
}

void PlayerSettings::SetFullScreen(bool on) {
    fullScreen_ = Keep(kFullScreen, on ? 1 : 0) == 1;
    ApplyWindow();
}

void PlayerSettings::SetWindowSizeIndex(int index) {
    windowSize_ = Keep(kWindowSize, std::clamp(index, 0, static_cast<int>(kWindowSizes.size()) - 1));
    ApplyWindow();
}

void PlayerSettings::SetRumble(bool on) {
    rumble_ = Keep(kRumble, on ? 1 : 0) == 1;
    // Drops a request queued while rumble was on, so that `TakeRumble` can't hand it out
    // afterwards.
    if (!on) rumbleQueued_.reset();
}

void PlayerSettings::ApplyAll() {
    ApplyVolumes();
    ApplyWindow();
}

void PlayerSettings::ApplyVolumes() {
    engine::AudioSystem& audio = engine::AudioSystem::Of(world_);
    // The cast keeps this from being an integer division: 7 steps give 0.7, where integers would
    // give 0 for every volume below the maximum.
    audio.SetGroupGain(engine::AudioGroup::Music, static_cast<float>(musicVolume_) / kVolumeSteps);
    audio.SetGroupGain(engine::AudioGroup::Effects, static_cast<float>(effectsVolume_) / kVolumeSteps);
}

void PlayerSettings::ApplyWindow() {
    // The index needs no check here because both the constructor and `SetWindowSizeIndex` keep it
    // within the table.
    const WindowSize size = kWindowSizes[static_cast<size_t>(windowSize_)];
    // The cap would shrink the window the player chose back to its own width on the next resume.
    if (Resolution* cap = Resolution::Instance(world_))
        cap->Width = fullScreen_ ? std::numeric_limits<float>::max() : static_cast<float>(size.width);
    world_.GetScreen().SetResolution(size.width, size.height, fullScreen_);
}

void PlayerSettings::BindKey(Action action, Key key) {
    if (Bind(keys_, Index(action), key)) SaveBindings(Device::Keyboard);
    // Rises even when the key was already bound to this action: `TakeCapture` ends a capture
    // without touching the revision, so this is what makes the waiting label redraw.
    ++revision_;
}

void PlayerSettings::BindPad(Action action, PadButton button) {
    if (Bind(pads_, Index(action), button)) SaveBindings(Device::Pad);
    ++revision_;
}

void PlayerSettings::SaveBindings(Device device) {
    engine::Prefs& prefs = world_.System<engine::Prefs>();
    // Writes the whole set, because a swap changes two actions.
    for (size_t a = 0; a < kActions; ++a)
        prefs.SetInt(BindingKey(device, a),
                     device == Device::Keyboard ? static_cast<int>(keys_[a]) : static_cast<int>(pads_[a]));
}

// The bound keys must be searched before the defaults. With Attack and Dodge swapped, O is a
// default key but is bound to Attack, so it has to give J; testing the defaults first would make
// it give nothing.
std::optional<Key> PlayerSettings::GameKey(Key pressed) const {
    if (const auto bound = std::find(keys_.begin(), keys_.end(), pressed); bound != keys_.end())
        return kDefaultKeys[static_cast<size_t>(bound - keys_.begin())];
    if (std::find(kDefaultKeys.begin(), kDefaultKeys.end(), pressed) != kDefaultKeys.end()) return std::nullopt;
    return pressed;
}

std::optional<Action> PlayerSettings::PadAction(PadButton button) const {
    const auto bound = std::find(pads_.begin(), pads_.end(), button);
    if (bound == pads_.end()) return std::nullopt;
    return static_cast<Action>(bound - pads_.begin());
}

std::optional<Action> PlayerSettings::TakeCapture(Device device) {
    // A capture waiting for the other device stays armed, and the offered input is reported as not
    // taken.
    if (!capture_ || capture_->device != device) return std::nullopt;
    const Action action = capture_->action;
    capture_.reset();
    return action;
}

bool PlayerSettings::OfferKey(Key key) {
    const std::optional<Action> action = TakeCapture(Device::Keyboard);
    if (action) BindKey(*action, key);
    return action.has_value();
}

bool PlayerSettings::OfferPadButton(PadButton button) {
    const std::optional<Action> action = TakeCapture(Device::Pad);
    if (action) BindPad(*action, button);
    return action.has_value();
}

void PlayerSettings::Rumble(float strength, float seconds) {
    if (!rumble_) return;
    strength = std::clamp(strength, 0.0f, 1.0f);
    world_.Events().Emit("rumble", {{"strength", strength}, {"duration", seconds}});
    // The event above is emitted for every call, but only one request is queued. After 0.35 and
    // then 0.8 the queue holds 0.8; a following 0.5 or an equal 0.8 leaves it and its duration
    // alone.
    if (!rumbleQueued_ || rumbleQueued_->strength < strength) rumbleQueued_ = RumbleRequest{strength, seconds};
}

void PlayerSettings::Rumble(RumbleKind kind) {
    // In the order of `RumbleKind`, which indexes it.
    static constexpr RumbleRequest kRumbles[] = {{0.35f, 0.12f}, {0.8f, 0.3f}, {0.5f, 0.2f}, {1.0f, 0.45f}};
    const RumbleRequest& r = kRumbles[static_cast<size_t>(kind)];
    Rumble(r.strength, r.seconds);
}

std::optional<RumbleRequest> PlayerSettings::TakeRumble() {
    std::optional<RumbleRequest> taken = rumbleQueued_;
    rumbleQueued_.reset();
    return taken;
}

void WriteGameKeys(const PlayerSettings& settings, const HeldKeys& held, engine::InputState& state) {
    // The state is rebuilt from nothing on each call, so a key that was let go, or rebound while
    // held, doesn't leave its former game key down.
    state.ReleaseAll();
    for (size_t k = 0; k < held.size(); ++k)
        if (held[k])
            if (const std::optional<Key> game = settings.GameKey(static_cast<Key>(k))) state.SetHeld(*game, true);
}

}  // namespace vek::game
