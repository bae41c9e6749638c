// PlayerSettings: bindings with swaps and the keys the game reads, the "press a key" capture,
// what survives in the persistent keys (and what a damaged store falls back to), volumes as
// mixer gains, and rumble.
#include "game/settings/player_settings.h"

#include "engine/audio/audio_system.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using engine::Key;

// Fixture with a fresh world per test. The settings are a system of that world and read the stored
// keys when first asked for, so a test that prepares the store must write it before its first call
// of Settings().
class PlayerSettingsTest : public testing::Test {
protected:
    PlayerSettingsTest() {
        // Collects the world's event lines, which the rumble test counts and searches.
        world->Events().AddListener([this](const std::string& line) { events.push_back(line); });
    }
    PlayerSettings& Settings() { return world->System<PlayerSettings>(); }
    engine::Prefs& Prefs() { return world->System<engine::Prefs>(); }
    /// A fresh world reading the keys this one wrote, as the next start of the program would.
    std::unique_ptr<engine::World> Restart() {
        // Copies the listed keys as ints, and just those that are present: an absent key stays
        // absent, so the next world takes its default. A test that restarts after changing a
        // setting not listed here must add its key, or the change is lost on the way.
        auto next = std::make_unique<engine::World>();
        for (const char* key :
             {"settings.key.attack", "settings.key.dodge", "settings.key.qte", "settings.key.up", "settings.key.left",
              "settings.key.down", "settings.key.right", "settings.key.pause", "settings.pad.attack",
              "settings.pad.dodge", "settings.music_volume", "settings.effects_volume", "settings.rumble",
              "settings.window_size", "settings.fullscreen"})
            if (Prefs().HasKey(key)) next->System<engine::Prefs>().SetInt(key, Prefs().GetInt(key));
        return next;
    }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::vector<std::string> events;
};

TEST_F(PlayerSettingsTest, DefaultsAreTheGamesOwnKeysAndTheyStandForThemselves) {
    // The first eight are default bindings; L and F1 belong to no action and pass through as
    // themselves.
    for (Key key : {Key::J, Key::K, Key::O, Key::W, Key::A, Key::S, Key::D, Key::Escape, Key::L, Key::F1})
        EXPECT_EQ(Settings().GameKey(key), key) << engine::KeyName(key);
    EXPECT_EQ(Settings().PadAction(PadButton::A), Action::Attack);
    EXPECT_EQ(Settings().PadAction(PadButton::Start), Action::Pause);
    // Unlike a free key, a pad button without an action has nothing to stand for.
    EXPECT_EQ(Settings().PadAction(PadButton::X), std::nullopt);
}

TEST_F(PlayerSettingsTest, ABoundKeyStandsForItsActionAndTheOldKeyForNothing) {
    Settings().BindKey(Action::Attack, Key::L);
    // GameKey() turns the pressed key into the default key of its action, so game code can go on
    // asking for J whatever the player has bound.
    EXPECT_EQ(Settings().GameKey(Key::L), Key::J);
    // J is still the attack's default but no longer bound to it. Returning J here would leave two
    // keys attacking.
    EXPECT_EQ(Settings().GameKey(Key::J), std::nullopt);
    EXPECT_EQ(Settings().GameKey(Key::K), Key::K);  // the others are untouched
}

TEST_F(PlayerSettingsTest, BindingAKeyAnotherActionHoldsSwapsTheTwo) {
    // Attack held J, so the swap hands J to the QTE. No action is left without a key and no key
    // serves two actions.
    Settings().BindKey(Action::Attack, Key::K);  // K is the QTE's
    EXPECT_EQ(Settings().KeyOf(Action::Attack), Key::K);
    EXPECT_EQ(Settings().KeyOf(Action::Qte), Key::J);
    EXPECT_EQ(Settings().GameKey(Key::K), Key::J);
    // Read through the swap: pressing J now means the QTE, whose default key is K.
    EXPECT_EQ(Settings().GameKey(Key::J), Key::K);

    Settings().BindPad(Action::Pause, PadButton::A);  // A is the attack's
    EXPECT_EQ(Settings().PadAction(PadButton::A), Action::Pause);
    EXPECT_EQ(Settings().PadAction(PadButton::Start), Action::Attack);
}

TEST_F(PlayerSettingsTest, ACaptureBindsTheNextKeyOfItsDeviceOnlyAndSwallowsIt) {
    Settings().BeginCapture(Action::Dodge, Device::Keyboard);
    // A refused offer returns false and leaves the capture waiting, as the next line checks.
    EXPECT_FALSE(Settings().OfferPadButton(PadButton::X));  // the wrong device
    EXPECT_TRUE(Settings().Capturing(Action::Dodge, Device::Keyboard));
    // True tells the caller that the capture used the key, so the press should not act as input as
    // well.
    EXPECT_TRUE(Settings().OfferKey(Key::Escape));  // any key binds, Escape too (it swaps with pause)
    EXPECT_FALSE(Settings().CapturingAny());
    EXPECT_EQ(Settings().KeyOf(Action::Dodge), Key::Escape);
    // Dodge held O by default; taking Escape from pause gives O to pause in exchange.
    EXPECT_EQ(Settings().KeyOf(Action::Pause), Key::O);
    EXPECT_FALSE(Settings().OfferKey(Key::L));  // no capture: a key is just a key

    Settings().BeginCapture(Action::Up, Device::Pad);
    // Cancelling drops the capture without binding: the X offered next is refused and Up keeps its
    // default button.
    Settings().CancelCapture();
    EXPECT_FALSE(Settings().OfferPadButton(PadButton::X));
    EXPECT_EQ(Settings().PadOf(Action::Up), PadButton::DpadUp);
}

TEST_F(PlayerSettingsTest, EverySettingSurvivesARestartUnderItsOwnKeys) {
    Settings().BindKey(Action::Attack, Key::L);
    Settings().BindPad(Action::Dodge, PadButton::X);
    Settings().SetMusicVolume(3);
    Settings().SetEffectsVolume(12);  // clamped
    Settings().SetRumble(false);
    Settings().SetWindowSizeIndex(2);
    Settings().SetFullScreen(true);
    // A binding is stored as the number of its Key enumerator, so renumbering that enum would
    // change what saved bindings mean.
    EXPECT_EQ(Prefs().GetInt("settings.key.attack"), static_cast<int>(Key::L));
    EXPECT_FALSE(Prefs().HasKey("阶段"));  // never the game's keys

    std::unique_ptr<engine::World> next = Restart();
    // Nothing is set in the new world, so the values below can come from the copied keys alone.
    // The reference lives no longer than next.
    const PlayerSettings& again = next->System<PlayerSettings>();
    EXPECT_EQ(again.KeyOf(Action::Attack), Key::L);
    EXPECT_EQ(again.GameKey(Key::L), Key::J);
    EXPECT_EQ(again.PadOf(Action::Dodge), PadButton::X);
    EXPECT_EQ(again.MusicVolume(), 3);
    // The 12 was limited to the top step, and that is what comes back.
    EXPECT_EQ(again.EffectsVolume(), PlayerSettings::kVolumeSteps);
    EXPECT_FALSE(again.RumbleOn());
    EXPECT_EQ(again.WindowSizeIndex(), 2);
    EXPECT_TRUE(again.FullScreen());
}

TEST_F(PlayerSettingsTest, ADamagedStoreFallsBackToTheDefaults) {
    // Each row spoils its setting in its own way: a value too high, one below zero, a flag that is
    // neither 0 nor 1, a number that is no key, and a key used twice.
    const struct {
        const char* key;
        int value;
    } damage[] = {{"settings.music_volume", 99},
                  {"settings.window_size", -1},
                  {"settings.rumble", 7},
                  {"settings.key.attack", 9999},
                  {"settings.key.dodge", static_cast<int>(Key::K)}};  // K twice
    // Written before the first Settings() call, because the settings read the store at that point.
    for (const auto& d : damage) Prefs().SetInt(d.key, d.value);
    const PlayerSettings& s = Settings();
    EXPECT_EQ(s.MusicVolume(), PlayerSettings::kVolumeSteps);
    EXPECT_EQ(s.WindowSizeIndex(), 0);
    EXPECT_TRUE(s.RumbleOn());
    EXPECT_EQ(s.KeyOf(Action::Attack), Key::J);
    // K is a valid key by itself, but the QTE has no stored key and so holds K by default. The
    // clash is found over the whole set, not per key.
    EXPECT_EQ(s.KeyOf(Action::Dodge), Key::O);  // a set binding K twice is no set: all defaults
    EXPECT_EQ(s.KeyOf(Action::Qte), Key::K);
}

TEST_F(PlayerSettingsTest, VolumesAreTheMixersMusicAndEffectsGains) {
    // Step 4 becomes a gain of 0.4 and step 0 silences the group.
    Settings().SetMusicVolume(4);
    Settings().SetEffectsVolume(0);
    engine::AudioSystem& audio = engine::AudioSystem::Of(*world);
    EXPECT_FLOAT_EQ(audio.GroupGain(engine::AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(audio.GroupGain(engine::AudioGroup::Effects), 0.0f);
    std::unique_ptr<engine::World> next = Restart();
    // Fetching the system is enough to set the gains; without this line the new world's mixer
    // would not have heard of the stored volume.
    next->System<PlayerSettings>();  // applied as soon as the settings are read
    EXPECT_FLOAT_EQ(engine::AudioSystem::Of(*next).GroupGain(engine::AudioGroup::Music), 0.4f);
}

TEST_F(PlayerSettingsTest, RumbleIsLoggedAndQueuedOnlyWhileItIsOn) {
    // Two requests before one TakeRumble(): both are logged, but a single one is queued, and the
    // stronger 0.8 wins over 0.3.
    Settings().Rumble(0.3f, 0.1f);
    Settings().Rumble(0.8f, 0.25f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find(R"("ev":"rumble","strength":0.8,"duration":0.25)"), std::string::npos) << events[1];
    const std::optional<RumbleRequest> queued = Settings().TakeRumble();
    ASSERT_TRUE(queued);
    EXPECT_FLOAT_EQ(queued->strength, 0.8f);  // the strongest of the frame
    // Taking the request empties the queue, so one rumble is not handed out twice.
    EXPECT_FALSE(Settings().TakeRumble());

    Settings().SetRumble(false);
    // Cleared after the switch, so a line that the switch itself may log is not mistaken for a
    // rumble.
    events.clear();
    Settings().Rumble(1.0f, 0.5f);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                             [](const std::string& e) { return e.find("rumble") != std::string::npos; }));
    EXPECT_FALSE(Settings().TakeRumble());
}

TEST_F(PlayerSettingsTest, HeldKeysReachTheGameThroughTheBindings) {
    Settings().BindKey(Action::Attack, Key::L);
    // Indexed by the Key enumerator; the braces set every entry to false.
    HeldKeys held{};
    held[static_cast<size_t>(Key::J)] = true;
    held[static_cast<size_t>(Key::L)] = true;
    held[static_cast<size_t>(Key::F1)] = true;
    engine::InputState state;
    state.SetHeld(Key::Escape, true);  // a stale key goes
    // Rewrites the state from the held keys instead of adding to it. Escape was set in the state
    // but is not in held, so it must come out released.
    WriteGameKeys(Settings(), held, state);
    EXPECT_TRUE(state.Held(Key::J));   // from L
    EXPECT_FALSE(state.Held(Key::L));  // stands for J, not itself
    EXPECT_TRUE(state.Held(Key::F1));
    EXPECT_FALSE(state.Held(Key::Escape));
}

}  // namespace
}  // namespace vek::game
