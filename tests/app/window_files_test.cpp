// The window's pure helpers: where the 16:9 image sits in a window of any size and how a window
// point maps onto it, and the names F12 screenshots get.
#include "app/letterbox.h"
#include "app/screenshot_path.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::app {
namespace {

using engine::Vec2;

TEST(Letterbox, TheImageFitsCentredAtItsAspectWithBarsOnTheSidesLeftOver) {
    const struct {
        int w, h;
        Letterbox expected;
    } cases[] = {
        {960, 540, {0, 0, 960, 540}},        // the image's own size
        {1920, 1080, {0, 0, 1920, 1080}},    // the same aspect, larger
        {1200, 900, {0, 112, 1200, 675}},    // taller: bars above and below
        {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
        {0, 540, {0, 0, 0, 0}},              // a minimised window
    };
    for (const auto& c : cases) {
        const Letterbox box = Letterbox::Fit(c.w, c.h, 960, 540);
        EXPECT_EQ(box.x, c.expected.x) << c.w << 'x' << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << 'x' << c.h;
        EXPECT_EQ(box.width, c.expected.width) << c.w << 'x' << c.h;
        EXPECT_EQ(box.height, c.expected.height) << c.w << 'x' << c.h;
    }
}

TEST(Letterbox, WindowPointsMapOntoTheImageThroughTheSameRectangle) {
    const Vec2 image(960.0f, 540.0f);
    const Letterbox wide = Letterbox::Fit(2560, 1080, 960, 540);
    // SDL's points: origin top-left, y down. The image's corners, its centre and a bar.
    EXPECT_EQ(wide.ToImage({320.0f, 1080.0f}, {2560.0f, 1080.0f}, {2560.0f, 1080.0f}, image), Vec2(0.0f, 0.0f));
    EXPECT_EQ(wide.ToImage({2240.0f, 0.0f}, {2560.0f, 1080.0f}, {2560.0f, 1080.0f}, image), Vec2(960.0f, 540.0f));
    EXPECT_EQ(wide.ToImage({1280.0f, 540.0f}, {2560.0f, 1080.0f}, {2560.0f, 1080.0f}, image), Vec2(480.0f, 270.0f));
    EXPECT_LT(wide.ToImage({100.0f, 540.0f}, {2560.0f, 1080.0f}, {2560.0f, 1080.0f}, image).x, 0.0f);
    // A high-density display: points in screen units, the drawable twice as large.
    const Letterbox dense = Letterbox::Fit(1920, 1080, 960, 540);
    EXPECT_EQ(dense.ToImage({480.0f, 270.0f}, {960.0f, 540.0f}, {1920.0f, 1080.0f}, image), Vec2(480.0f, 270.0f));
}

TEST(ScreenshotPath, NamesCarryTheDateAndACounterAndNeverTakeAnExistingFile) {
    const std::filesystem::path folder = TestScratchDir("vek_screenshot_path_test");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::tm moment{};
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 11;
    moment.tm_mday = 24;
    moment.tm_hour = 8;
    moment.tm_min = 30;
    moment.tm_sec = 5;
    moment.tm_isdst = -1;
    const std::time_t now = std::mktime(&moment);
    const std::filesystem::path first = NextScreenshotPath(folder, now);
    EXPECT_EQ(first.filename(), "vek-2026-12-24_08-30-05-1.png");
    std::ofstream(first) << "taken";
    const std::filesystem::path second = NextScreenshotPath(folder, now);
    EXPECT_EQ(second.filename(), "vek-2026-12-24_08-30-05-2.png");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vek::app
