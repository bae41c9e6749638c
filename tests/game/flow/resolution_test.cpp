/*
 * Checks that the component limits the screen to 960 wide in proportion, when it is added and
 * again on resume, and that one instance lasts across scene loads. The screen size is set before
 * the component is added, because adding it applies the cap.
 */
#include "game/flow/resolution.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

// The height follows the width: 1080 * 960 / 2340 is 443.08, kept as 443. A width of 960 or less
// is left as it is, full screen included.
TEST(Resolution, CapsTheWidthKeepingTheAspectAndAgainOnEveryResume) {
    struct Case {
        int width, height;
        int cappedWidth, cappedHeight;
    } cases[] = {{1920, 1080, 960, 540}, {2340, 1080, 960, 443}, {960, 540, 960, 540}, {800, 600, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        engine::World world;
        world.GetScreen().SetSize(c.width, c.height, true);
        world.CreateObject("Resolution").AddComponent<Resolution>();
        EXPECT_EQ(world.GetScreen().Width(), c.cappedWidth);
        EXPECT_EQ(world.GetScreen().Height(), c.cappedHeight);
        EXPECT_EQ(world.GetScreen().FullScreen(), c.cappedWidth == c.width) << "a capped screen is windowed";

        world.GetScreen().SetSize(c.width, c.height, true);  // the platform gave the window back
        world.SetApplicationPaused(true);
        EXPECT_EQ(world.GetScreen().Width(), c.width) << "pausing applies nothing";
        world.SetApplicationPaused(false);
        EXPECT_EQ(world.GetScreen().Width(), c.cappedWidth);
        EXPECT_EQ(world.GetScreen().Height(), c.cappedHeight);
    }
}

TEST(Resolution, TheFirstSurvivesLoadsAndALaterCopyRemovesItself) {
    engine::World world;
    // The copy asks for a width of 100, so a cap applied by it would show in the screen width
    // below.
    world.SetSceneLoader([](engine::World& w, const std::string&) {
        w.CreateObject("Resolution").AddComponent<Resolution>().Width = 100.0f;
        return true;
    });
    Resolution& first = world.CreateObject("Resolution").AddComponent<Resolution>();
    ASSERT_TRUE(world.LoadSceneNow("Vek"));
    // The copy's removal is checked only after a full frame.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Resolution::Instance(world), &first);
    EXPECT_EQ(world.GetScreen().Width(), 960) << "the copy applied no cap of its own";
    size_t resolutions = 0;
    for (engine::Object* root : world.Roots()) resolutions += root->GetComponent<Resolution>() != nullptr;
    EXPECT_EQ(resolutions, 1u);
}

}  // namespace
}  // namespace vek::game
