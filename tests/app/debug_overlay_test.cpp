// The debug overlay on the shipped game in phase 3: F1 shows and hides it, its panel lists the
// fight, and the hot reload's message shows whether it is shown or not.
#include "app/debug_overlay.h"
#include "app/game_session.h"
#include "app/hot_reload.h"
#include "app/input_script.h"
#include "app/script_input.h"

#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace vek::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPhase3 = 4;  // LevelTest 第三阶段

// The script presses F1 at frames 10 and 40. The checks come after 10, 30 and 50 steps: before the
// first press, between the two, and after the second.
TEST(DebugOverlay, F1ShowsThePanelOfTheFightAndHidesItAgain) {
    const auto data = TestScratchDir("vek_debug_overlay");
    std::filesystem::remove_all(data);
    auto owned = std::make_unique<GameSession>(GameSession::Settings{VEK_CONTENT_DIR, data, 0, kPhase3});
    // This reference, like the world and overlay taken from it below, is valid only until owned is
    // reset at the end.
    GameSession& session = *owned;
    std::ostringstream err;
    ASSERT_TRUE(session.Start(err)) << err.str();
    InputScriptResult script = ParseInputScript("10 key F1 down\n11 key F1 up\n40 key F1 down\n41 key F1 up\n", "s");
    ASSERT_TRUE(script.Ok());
    ScriptInputSource input(std::move(script.script), session);
    engine::World& world = session.GetWorld();
    // The world gets a pointer to a local object, so the source must outlive its use or be
    // detached first.
    world.SetInputSource(&input);
    const DebugOverlay& overlay = *session.Overlay();

    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_FALSE(overlay.Visible());
    EXPECT_EQ(world.Find("DebugOverlay"), nullptr) << "nothing is made before it is needed";

    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    // Stops the test here if the panel never opened, as the text checks below would then say
    // nothing useful.
    ASSERT_TRUE(overlay.Visible());
    const std::string& panel = overlay.PanelText();
    for (const char* part : {"frame ", "time scale 1.00", "Player: ", "Boss: ", "tree ", "camera ", "pools: "})
        EXPECT_NE(panel.find(part), std::string::npos) << part << " in\n" << panel;
    // The overlay's objects are ordinary world objects, so the text on screen can be compared with
    // what PanelText reports.
    const engine::Object* lines = world.Find("DebugOverlay/Panel/Lines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetComponent<engine::UiText>()->text, panel);

    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_FALSE(overlay.Visible());
    // Hiding deactivates the panel and keeps the object, so it can still be found by path.
    EXPECT_FALSE(world.Find("DebugOverlay/Panel")->ActiveSelf());

    // Hidden, the overlay still shows the reload's notice.
    session.ContentReload()->ReloadNow();
    // One step lets the overlay put the reload's message into its text object.
    world.Step(kFrame);
    const engine::Object* message = world.Find("DebugOverlay/Message/Text");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<engine::UiText>()->text, "reloaded 0 files");
    EXPECT_TRUE(world.Find("DebugOverlay/Message")->ActiveSelf());
    world.SetInputSource(nullptr);
    // The session goes before its data folder is deleted, so nothing in it is still using the
    // files.
    owned.reset();
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vek::app
