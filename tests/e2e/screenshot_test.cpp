// `vek --screenshot FILE --at-frame N`: a PNG of the shipped scene, offscreen without any X server
// (SDL's offscreen video driver, EGL on Mesa) and under Xvfb. And `vek` itself: the window loop.
#include "e2e/e2e_fixture.h"
#include "e2e/picture.h"

#include <cstdlib>
#include <unordered_map>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class Screenshot : public VekTest {
protected:
    std::vector<std::string> Args(const fs::path& file) const {
        return {"--content", VEK_CONTENT_DIR, "--screenshot", file.string(), "--at-frame",
                "10",        "--leveltest",   "第三阶段"};
    }

    /// The picture is the expected size and shows a scene, not a blank: many colours, none
    /// covering nearly everything, and the ground at the bottom differing from the top.
    static void ExpectAScene(const fs::path& file) {
        const Picture picture = LoadPicture(file);
        ASSERT_TRUE(picture) << picture.error;
        const int width = picture.width, height = picture.height;
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        std::unordered_map<uint32_t, int> colours;
        auto at = [&](int x, int y) {
            const unsigned char* p = picture.At(x, y);
            return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ++colours[at(x, y)];
        int most = 0;
        for (const auto& [colour, count] : colours) most = std::max(most, count);
        EXPECT_GE(colours.size(), 16u);
        EXPECT_LT(most, width * height * 8 / 10);
        EXPECT_NE(at(width / 2, 0), at(width / 2, height - 1));
    }
};

TEST_F(Screenshot, OffscreenDriverWritesAPngOfTheArenaWithoutAnyDisplay) {
    const fs::path file = Path("arena.png");
    ProcessResult run = Vek(Args(file), {{{"SDL_VIDEODRIVER", "offscreen"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("video driver offscreen"), std::string::npos) << run.out;
    ExpectAScene(file);
}

TEST_F(Screenshot, XvfbWritesTheSamePicture) {
    const std::string xvfbRun = OnPath("xvfb-run");
    if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path file = Path("arena.png");
    std::vector<std::string> args{"-a", VEK_BINARY};
    for (const std::string& a : Args(file)) args.push_back(a);
    ProcessOptions options{{{"VEK_DATA_DIR", Path("data").string()}},
                           {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "VEK_CONTENT_DIR"}};
    ProcessResult run = RunProcess(xvfbRun, args, options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("video driver x11"), std::string::npos) << run.out;
    ExpectAScene(file);
}

TEST_F(Screenshot, AFileThatCannotBeWrittenExitsTwoNamingIt) {
    const fs::path file = Path("no/such/folder/arena.png");
    ProcessResult run = Vek(Args(file), {{{"SDL_VIDEODRIVER", "offscreen"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Screenshot, AFullDiskExitsTwoAndLeavesTheDeviceAlone) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ProcessResult run = Vek(Args("/dev/full"), {{{"SDL_VIDEODRIVER", "offscreen"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(Screenshot, TheWindowPlaysInRealTimeUntilTheProcessIsAskedToEnd) {
    // The offscreen driver gives a window without a display; SIGTERM reaches SDL as a quit request.
    const std::string timeout = OnPath("timeout");
    if (timeout.empty()) GTEST_SKIP() << "timeout is not installed";
    // An audio driver that does not exist: the game warns once and plays on silently.
    ProcessOptions options{
        {{"VEK_DATA_DIR", Path("data").string()}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "none"}},
        {"DISPLAY", "WAYLAND_DISPLAY", "VEK_CONTENT_DIR"}};
    ProcessResult run = RunProcess(timeout,
                                   {"--preserve-status", "-s", "TERM", "6", VEK_BINARY, "--content", VEK_CONTENT_DIR,
                                    "--events", Path("events.jsonl").string()},
                                   options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("headless demo"), std::string::npos) << run.out;
    std::string error;
    std::vector<EventLine> events = ParseEventLog(Read(Path("events.jsonl")), error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "quit");
    EXPECT_EQ(events.back().Field("reason"), "quit");
    // Game time goes on by the frame step, paced to the clock; a slow machine (a sanitizer build on
    // two cores) spends most of the six seconds starting up, so only require that frames ran and
    // time went on.
    EXPECT_GT(events.back().frame, 1);
    EXPECT_GT(events.back().time, 0.0);
    int soundWarnings = 0;
    for (const EventLine& e : events)
        soundWarnings += e.kind == "log" && e.Field("msg").find("no sound device") != std::string::npos;
    EXPECT_EQ(soundWarnings, 1);
}

}  // namespace
}  // namespace vek::e2e
