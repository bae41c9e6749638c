// The window's input layer on a real SDL window (the offscreen video driver, no display needed)
// with a virtual gamepad (no hardware needed): the pad, the mouse and the keys reach the shipped
// player's intents, and no device lets go of what another one holds.
#include "app/sdl_input.h"
#include "app/game_session.h"
#include "app/letterbox.h"
#include "app/replay_recorder.h"
#include "app/window_app.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "game/actor/input_manager.h"
#include "game/flow/level_state.h"
#include "game/settings/player_settings.h"
#include "support/scratch_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vek::app {
namespace {

// The duel of phase 4: the player's intents come from the devices alone, no scripted walk.
constexpr int kPhase4 = static_cast<int>(game::LevelTest::第四阶段);

using engine::Vec2;

// The largest Sint16. Its negative fits too, so both ends of an axis can be written with it.
constexpr Sint16 kFull = 32767;

// Starts the shipped game in a hidden window for each test. A test pushes SDL events or sets the
// virtual pad's state, steps some frames, then reads the player's fields. OpenInput and AttachPad
// are left to the test because the order of the two is itself under test.
class WindowInput : public testing::Test {
protected:
    void SetUp() override {
        // Has to be set before OpenGameWindow, as SDL picks its video driver when the video
        // subsystem starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The hidden window never has the focus, and SDL keeps a pad's state from a window without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        dataDir_ = TestScratchDir("vek_window_input");
        // Clears what an earlier run may have left, so the game begins with no saved settings or
        // choices.
        std::filesystem::remove_all(dataDir_);
        session_ = std::make_unique<GameSession>(GameSession::Settings{VEK_CONTENT_DIR, dataDir_, 0, kPhase4});
        std::ostringstream err;
        ASSERT_TRUE(session_->Start(err)) << err.str();
        std::string error;
        window_ = OpenGameWindow(false, error);
        ASSERT_NE(window_, nullptr) << error;
        World().Events().AddListener([this](const std::string& line) {
            // Keeps an intent event only from its "field" part on, so that comparisons do not
            // depend on what comes before it.
            if (line.find("\"ev\":\"intent\"") != std::string::npos)
                intents_.push_back(line.substr(line.find("\"field\"")));
        });
        player_ = World().FindObjectOfType<game::InputManager>();
        ASSERT_NE(player_, nullptr);
    }
    /// The window's input layer starts reading SDL.
    void OpenInput() {
        // 960 x 540 is the space in which the tests give the positions of the on-screen controls.
        input_ = std::make_unique<SdlInput>(*session_, window_->Handle(), Vec2(960.0f, 540.0f));
        World().SetInputSource(input_.get());
        Frames(1);
    }
    // Runs even when SetUp stopped at a failed assertion, so the members may be empty here. The
    // order matters: the world drops its raw pointer to the input layer before that is destroyed,
    // and the input layer goes before the window and the session it was built on.
    void TearDown() override {
        DetachPad();
        if (session_) World().SetInputSource(nullptr);
        input_.reset();
        window_.reset();
        session_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    engine::World& World() { return session_->GetWorld(); }
    // Events pushed and pad values set before this call are picked up by the frames it steps.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) World().Step(1.0 / 60.0);
    }

    /// A virtual game controller with every standard axis and button; the window sees it connect.
    void AttachPad() {
        // SDL counts the starts of a subsystem. joystickSubsystem_ remembers this one, so that
        // DetachPad gives back exactly one.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        joystickSubsystem_ = true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One axis and one button for each controller constant, which lets PadStick and PadButton
        // use those constants as joystick indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Vek test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
        // The device index may shift as devices come and go, while the instance ID stays with the
        // pad. DeviceIndex uses it to find the pad again.
        padId_ = SDL_JoystickInstanceID(pad_);
        // With the input layer already open, one frame lets it see the pad connect. Otherwise the
        // first frame in OpenInput does that.
        if (input_) Frames(1);
    }
    // May be called twice, by a test and again by TearDown; the second call finds pad_ null and
    // the flag cleared, and does nothing.
    void DetachPad() {
        if (pad_) {
            // Looked up while the pad is still open, because detaching takes a device index and
            // not the handle that is closed next.
            const int index = DeviceIndex();
            SDL_JoystickClose(pad_);
            pad_ = nullptr;
            if (index >= 0) SDL_JoystickDetachVirtual(index);
        }
        if (joystickSubsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joystickSubsystem_ = false;
    }
    int DeviceIndex() const {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == padId_) return i;
        // No connected device has the pad's ID; DetachPad then skips the detaching.
        return -1;
    }
    // Takes raw SDL values, with y growing downwards. SDL applies them at its next joystick
    // update, so a frame has to run before they show.
    void PadStick(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, y);
    }
    void PadButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    /// A left mouse button event at (x, y) of a window `height` high (SDL's coordinates: origin
    /// top-left), given bottom-up.
    static void Mouse(Uint32 type, int x, int y, int height = 540) {
        SDL_Event event{};
        event.type = type;
        // Motion and button events keep their position in different members of the SDL_Event
        // union, so the type decides which one is filled.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = height - y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            // Turns the bottom-up y into SDL's: 120 in a window 540 high becomes 420.
            event.button.y = height - y;
        }
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&event);
    }
    static void Key(Uint32 type, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        // Only the scancode is set, so these keys are known by their place on the keyboard; the
        // keycode stays 0.
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // The steering the player ends up with, whichever device it came from. Up is positive.
    Vec2 Target() const { return {player_->TargetX, player_->TargetY}; }

    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<SdlInput> input_;
    // Owned by the world and valid only as long as the session.
    game::InputManager* player_ = nullptr;
    std::vector<std::string> intents_;
    SDL_Joystick* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    bool joystickSubsystem_ = false;
};

TEST_F(WindowInput, TheGamepadsStickAndButtonsReachThePlayersIntents) {
    OpenInput();
    AttachPad();
    PadStick(kFull, 0);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(1, 0));
    PadStick(-kFull / 2, -kFull);  // SDL's y points down: up and to the left
    Frames(3);
    // Half deflection to the left still gives a full -1: each axis of the target ends at -1, 0 or
    // 1.
    EXPECT_EQ(Target(), Vec2(-1, 1));
    // About 0.06 and 0.09 of the full range.
    PadStick(2000, -3000);  // within the dead zone: at rest
    Frames(3);
    EXPECT_EQ(Target(), Vec2(0, 0));

    // A pad button, the player's flag that follows it while it is held, and the one intent its
    // press must log.
    struct Case {
        SDL_GameControllerButton button;
        const bool* raw;
        const char* intent;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, &player_->PhoneAttackA, R"("field":"attackA","value":true})"},
        {SDL_CONTROLLER_BUTTON_B, &player_->PhoneDash, R"("field":"dash","value":true})"},
        {SDL_CONTROLLER_BUTTON_Y, &player_->PhoneAttackB, R"("field":"attackB","value":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        // Drops what the previous button logged, its release included, so that the comparison
        // below sees this press alone.
        intents_.clear();
        PadButton(c.button, true);
        Frames(2);
        EXPECT_TRUE(*c.raw);
        // The whole list is compared: holding the button over two frames must not log a second
        // intent.
        EXPECT_EQ(intents_, std::vector<std::string>{c.intent});
        PadButton(c.button, false);
        Frames(1);
        EXPECT_FALSE(*c.raw);
        Frames(15);  // the press window closes
    }

    // Start acts as the Escape key in the world's input state and follows the button both ways.
    PadButton(SDL_CONTROLLER_BUTTON_START, true);
    Frames(1);
    EXPECT_TRUE(World().Input().Held(engine::Key::Escape));
    PadButton(SDL_CONTROLLER_BUTTON_START, false);
    Frames(1);
    EXPECT_FALSE(World().Input().Held(engine::Key::Escape));
}

TEST_F(WindowInput, ThePadTheMouseAndTheKeysNeverLetGoOfWhatAnotherHolds) {
    OpenInput();
    AttachPad();
    // The attack button: held by the pad, then the mouse as well; the pad lets go first.
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    // The attack button's centre is at (840, 120), measured from the bottom left.
    Mouse(SDL_MOUSEBUTTONDOWN, 960 - 120, 120);
    Frames(1);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    // The mouse still holds the button, so the pad's release must not clear the flag.
    EXPECT_TRUE(player_->PhoneAttackA);
    Mouse(SDL_MOUSEBUTTONUP, 960 - 120, 120);
    Frames(1);
    EXPECT_FALSE(player_->PhoneAttackA);

    // The joystick (centre (150, 150), radius 90): the mouse drags it right and leads while it
    // holds it; the pad pushed left takes over once the mouse lets go, and lets go at rest.
    Mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    // 240 is 90 to the right of the centre, the full radius, and so a full push.
    Mouse(SDL_MOUSEMOTION, 240, 150);
    PadStick(-kFull, 0);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(1, 0));
    Mouse(SDL_MOUSEBUTTONUP, 240, 150);
    Frames(3);
    // The pad has been held left since before the mouse let go, so its direction counts without a
    // new movement.
    EXPECT_EQ(Target(), Vec2(-1, 0));

    // A key steers while held (the keys lead the shipped player) and, released, leaves the pad steering.
    Key(SDL_KEYDOWN, SDL_SCANCODE_D);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(1, 0));
    Key(SDL_KEYUP, SDL_SCANCODE_D);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(-1, 0));

    PadStick(0, 0);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(0, 0));
    // With the pad at rest, the on-screen joystick must not stay grabbed, or it would look held by
    // nobody.
    EXPECT_FALSE(World().FindObjectOfType<engine::FixedJoystick>()->Grabbed());
}

TEST_F(WindowInput, APadPluggedInBeforeTheGameStartsWorksAndLetsGoWhenItGoesAway) {
    // Here the pad is there before the input layer exists, so it has to be found at opening.
    AttachPad();
    OpenInput();
    PadStick(0, kFull);
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    Frames(3);
    // SDL's positive y is down, the target's is up, hence -1.
    EXPECT_EQ(Target(), Vec2(0, -1));
    EXPECT_TRUE(player_->PhoneDash);
    // The stick and the button are still pressed when the pad goes, and no release is sent. The
    // input layer has to let go of both on its own.
    DetachPad();
    Frames(3);
    EXPECT_EQ(Target(), Vec2(0, 0));
    EXPECT_FALSE(player_->PhoneDash);
}

TEST_F(WindowInput, FocusAndBackgroundEventsPauseAndResumeTheApplication) {
    // Writes down each pause call, so repeated calls show up as well as wrong ones.
    struct Listener final : engine::Component {
        std::vector<bool> heard;
        void OnApplicationPause(bool paused) override { heard.push_back(paused); }
    };
    Listener& listener = World().CreateObject("Listener").AddComponent<Listener>();
    OpenInput();
    // Sends one event and steps one frame, so that each is handled before the next. The window
    // event code has a meaning only for SDL_WINDOWEVENT; the application events pass 0.
    auto push = [&](Uint32 type, Uint8 windowEvent) {
        SDL_Event event{};
        event.type = type;
        event.window.windowID = SDL_GetWindowID(window_->Handle());
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
        Frames(1);
    };
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(World().ApplicationPaused());
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_APP_WILLENTERBACKGROUND, 0);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);  // already paused
    push(SDL_APP_DIDENTERFOREGROUND, 0);
    // Five events, four calls: losing the focus while already in the background changes nothing
    // and must not be heard.
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(World().ApplicationPaused());
}

TEST_F(WindowInput, TheScreenReadsTheWindowAndAResolutionTheGameAsksForResizesIt) {
    engine::Screen& screen = World().GetScreen();
    // The screen already has the window's size after construction, before the first call to Sync.
    WindowScreen sync(*window_, screen);
    EXPECT_EQ(screen.Width(), window_->DrawableWidth());
    EXPECT_EQ(screen.Height(), window_->DrawableHeight());

    // The size the game asks for reaches the window through Sync, which also brings the result
    // back to the screen.
    screen.SetResolution(640, 360, false);
    sync.Sync();
    EXPECT_EQ(window_->DrawableWidth(), 640);
    EXPECT_EQ(window_->DrawableHeight(), 360);
    EXPECT_EQ(screen.Width(), 640);
    EXPECT_FALSE(screen.FullScreen());

    // A size the player gives the window is what the screen reads next; no request is pending.
    SDL_SetWindowSize(window_->Handle(), 800, 450);
    sync.Sync();
    EXPECT_EQ(screen.Width(), window_->DrawableWidth());
    EXPECT_EQ(screen.Height(), window_->DrawableHeight());
    // Guards against the earlier request for 640 being applied a second time over the player's
    // size.
    EXPECT_NE(screen.Width(), 640);
}

TEST_F(WindowInput, RemappedKeysAndPadButtonsDriveThePlayerAndTheOldOnesDoNot) {
    OpenInput();
    AttachPad();
    game::PlayerSettings& settings = World().System<game::PlayerSettings>();
    // Bound while the game runs: the input layer must follow the new bindings without being opened
    // again.
    settings.BindKey(game::Action::Attack, engine::Key::L);
    settings.BindPad(game::Action::Attack, game::PadButton::X);
    settings.BindPad(game::Action::Pause, game::PadButton::Back);

    // The old key and the old pad button are pressed together, so one check covers both being
    // without effect.
    Key(SDL_KEYDOWN, SDL_SCANCODE_J);  // no longer the attack
    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frames(2);
    EXPECT_FALSE(player_->AttackHeld());
    EXPECT_FALSE(player_->attackA);
    Key(SDL_KEYUP, SDL_SCANCODE_J);
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
    // Long enough for a press to run out, so nothing left from here can pass for the presses
    // below.
    Frames(15);

    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad X" : "key L");
        // Gives both devices the same press and release, so one body tests the key and the pad
        // button.
        const auto press = [&](bool down) {
            if (pad)
                PadButton(SDL_CONTROLLER_BUTTON_X, down);
            else
                Key(down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_L);
        };
        press(true);
        Frames(2);
        // AttackHeld follows the button itself, attackA is the intent made from the press; both
        // must react to the new binding.
        EXPECT_TRUE(player_->AttackHeld());
        EXPECT_TRUE(player_->attackA);
        press(false);
        Frames(15);
    }

    // The D-pad is the stick's four directions; the pause moved from Start to Back.
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(-1, 0));
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(0, 0));
    PadButton(SDL_CONTROLLER_BUTTON_START, true);
    Frames(1);
    // Start was replaced as the pause, so pressing it must leave Escape alone.
    EXPECT_FALSE(World().Input().Held(engine::Key::Escape));
    PadButton(SDL_CONTROLLER_BUTTON_START, false);
    PadButton(SDL_CONTROLLER_BUTTON_BACK, true);
    Frames(1);
    EXPECT_TRUE(World().Input().Held(engine::Key::Escape));
}

TEST_F(WindowInput, ThePadsStickMovesTheFocusOfAScreenAndItsAttackButtonPressesIt) {
    OpenInput();
    AttachPad();
    engine::UiNavigation& navigation = World().System<engine::UiNavigation>();
    // The operation of the focused button, or "none" when nothing has the focus.
    const auto focused = [&] { return navigation.Focused() ? navigation.Focused()->operation : "none"; };
    ASSERT_EQ(focused(), "同意") << "the consent panel of a first start, up over the duel";
    PadStick(kFull, 0);
    Frames(2);
    EXPECT_EQ(focused(), "拒绝");
    // Back to rest between pushes, so that the next one counts as a new move of the focus.
    PadStick(0, 0);
    Frames(1);

    game::PlayerSettings& settings = World().System<game::PlayerSettings>();
    // From here the settings wait for a pad button. The push to the left below would otherwise
    // move the focus back to 同意.
    settings.BeginCapture(game::Action::Dodge, game::Device::Pad);
    PadStick(-kFull, 0);
    Frames(2);
    EXPECT_EQ(focused(), "拒绝") << "a binding waiting for its button takes no moves";
    settings.CancelCapture();
    // The stick was still held left when the capture ended. It goes to rest first, so the move
    // that follows comes from a fresh push.
    PadStick(0, 0);
    Frames(1);
    PadStick(-kFull, 0);
    Frames(2);
    EXPECT_EQ(focused(), "同意");
    PadStick(0, 0);

    PadButton(SDL_CONTROLLER_BUTTON_A, true);
    Frames(2);
    // The stored 1 shows that the pad's attack button really ran the focused button's operation,
    // not just highlighted it.
    EXPECT_EQ(World().System<engine::Prefs>().GetInt("隐私条款"), 1) << "A pressed agree";
    PadButton(SDL_CONTROLLER_BUTTON_A, false);
}

TEST_F(WindowInput, AKeyOrPadButtonPressedToBindIsBoundAndNeverReachesTheGame) {
    OpenInput();
    game::PlayerSettings& settings = World().System<game::PlayerSettings>();
    // Until a key arrives, the next press is taken as the new binding for Dodge.
    settings.BeginCapture(game::Action::Dodge, game::Device::Keyboard);
    Key(SDL_KEYDOWN, SDL_SCANCODE_J);  // the attack's key: the two swap
    Frames(2);
    EXPECT_EQ(settings.KeyOf(game::Action::Dodge), engine::Key::J);
    // J is physically down, yet neither its old action nor its new one is held: the press that
    // binds is used up by the binding.
    EXPECT_FALSE(player_->AttackHeld());
    EXPECT_FALSE(player_->DashHeld());
    // Only a new press counts for the new binding, so the key is released and pressed again.
    Key(SDL_KEYUP, SDL_SCANCODE_J);
    Key(SDL_KEYDOWN, SDL_SCANCODE_J);
    Frames(2);
    EXPECT_TRUE(player_->DashHeld());
    Key(SDL_KEYUP, SDL_SCANCODE_J);

    // The same for a pad button: X becomes the QTE's and is not pressed meanwhile.
    AttachPad();
    settings.BeginCapture(game::Action::Qte, game::Device::Pad);
    PadButton(SDL_CONTROLLER_BUTTON_X, true);
    Frames(2);
    EXPECT_EQ(settings.PadOf(game::Action::Qte), game::PadButton::X);
    // PhoneAttackB is the flag behind the QTE button. It stays false through the binding press and
    // is set by the next one below.
    EXPECT_FALSE(player_->PhoneAttackB);
    PadButton(SDL_CONTROLLER_BUTTON_X, false);
    // A frame between release and press, so that the input layer sees the button up.
    Frames(1);
    PadButton(SDL_CONTROLLER_BUTTON_X, true);
    Frames(2);
    EXPECT_TRUE(player_->PhoneAttackB);
}

TEST_F(WindowInput, UnderAResizedWindowTheImageKeepsItsAspectAndTheControlsStillHit) {
    OpenInput();
    // 960 x 1080: the 16:9 image keeps 960 x 540, between bars of 270 above and below it.
    constexpr int kHeight = 1080, kBar = 270;
    SDL_SetWindowSize(window_->Handle(), 960, kHeight);
    ASSERT_EQ(window_->DrawableHeight(), kHeight);
    // The width limits the scale to 1, so the image stays 540 high and (1080 - 540) / 2 = 270 is
    // left on either side.
    const Letterbox box = Letterbox::Fit(960, kHeight, 960, 540);
    EXPECT_EQ(box.y, kBar);
    EXPECT_EQ(box.height, 540);

    // The bar is added to the y: 390 from the bottom, which Mouse turns into 690 from the top.
    Mouse(SDL_MOUSEBUTTONDOWN, 960 - 120, 120 + kBar, kHeight);  // the attack button's centre
    Frames(1);
    EXPECT_TRUE(player_->PhoneAttackA);
    Mouse(SDL_MOUSEBUTTONUP, 960 - 120, 120 + kBar, kHeight);
    Frames(1);
    EXPECT_FALSE(player_->PhoneAttackA);

    Mouse(SDL_MOUSEBUTTONDOWN, 150, 150 + kBar, kHeight);  // the joystick, dragged right
    Mouse(SDL_MOUSEMOTION, 240, 150 + kBar, kHeight);
    Frames(3);
    EXPECT_EQ(Target(), Vec2(1, 0));
    Mouse(SDL_MOUSEBUTTONUP, 240, 150 + kBar, kHeight);
    Frames(3);

    // The same point without the bar added. Taken as an image position it would hit the attack
    // button, so this fails if the bar is ignored.
    Mouse(SDL_MOUSEBUTTONDOWN, 960 - 120, 120, kHeight);  // on the bottom bar: nothing
    Frames(1);
    EXPECT_FALSE(player_->PhoneAttackA);
}

// OpenInput is not called: PlayInWindow drives the session itself. The key events and the quit are
// queued beforehand, so the run ends without anyone at the window, and the screenshot must be
// written although the quit is already waiting.
TEST_F(WindowInput, F12InAWindowRunWritesAScreenshotIntoTheDataFolderAndLogsWhere) {
    std::vector<std::string> logs;
    const int sink = World().GetLog().AddSink([&logs](engine::LogLevel, std::string_view line) {
        if (line.find("screenshot") != std::string::npos) logs.emplace_back(line);
    });
    Key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    Key(SDL_KEYUP, SDL_SCANCODE_F12);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::ostringstream err;
    std::string error;
    const std::unique_ptr<ReplayRecorder> recorder =
        ReplayRecorder::Open(dataDir_ / "replay.input", 0, 1.0 / 60.0, *session_, World(), error);
    ASSERT_TRUE(recorder) << error;
    const int played = PlayInWindow(*session_, *window_, {*recorder}, VEK_CONTENT_DIR, err);
    // The sink writes to a local list, so it is removed before the assertion below can leave the
    // test.
    World().GetLog().RemoveSink(sink);
    ASSERT_EQ(played, 0) << err.str();

    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].filename().string().rfind("vek-", 0), 0u) << shots[0];
    // A rough lower bound that rules out an empty or cut-off image.
    EXPECT_GT(std::filesystem::file_size(shots[0]), 1000u);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(shots[0].filename().string()), std::string::npos) << logs[0];
}

}  // namespace
}  // namespace vek::app
