// The interface end to end: its animators announce their states, and a script's click reaches
// the operation of the button it presses.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"
#include "e2e/picture.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

using Interface = VekTest;

bool HasUi(const std::vector<EventLine>& events, const std::string& animator, const std::string& state, int frame) {
    return std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "ui" && e.Field("animator") == animator && e.Field("state") == state && e.frame == frame;
    });
}

TEST_F(Interface, EveryAnimatorAnnouncesItsDefaultStateOnTheFirstFrame) {
    const std::vector<EventLine> events = Fight(3, "");
    for (const char* animator :
         {"菜单", "边框", "操控", "星星血量", "QTE按钮", "成就", "结束语", "上震动边框", "摇杆提示"})
        EXPECT_TRUE(HasUi(events, animator, "Idle", 0)) << animator;
}

TEST_F(Interface, AClickedButtonRunsItsOperationAndTheAnimationItPlays) {
    // A copy of the content whose menu rests on the main screen, with egg 1 under the boss's feet:
    // the first run finds it, so the second run's title screen offers the easter-egg entry.
    fs::copy(VEK_CONTENT_DIR, Path("content"), fs::copy_options::recursive);
    auto patch = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = Read(Path("content") / file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << ": " << from;
        text.replace(at, from.size(), to);
        Write("content/" + file, text);
    };
    patch("templates/props.yaml", "  - name: 彩蛋1\n    position: [-9.5, 0, 4]\n",
          "  - name: 彩蛋1\n    position: [-16, 0, 14]\n");
    patch("ui/animators/菜单.yaml", "{path: 主界面, property: active, curve: [[0, 0]]}",
          "{path: 主界面, property: active, curve: [[0, 1]]}");

    ASSERT_EQ(Vek({"--headless", "--frames", "10", "--content", Path("content").string()}).exitCode, 0);
    const std::vector<std::string> args{"--headless",
                                        "--frames",
                                        "40",
                                        "--content",
                                        Path("content").string(),
                                        "--events",
                                        Path("events.jsonl").string(),
                                        "--input",
                                        Write("input.txt", "5 click 进入彩蛋\n30 click 退出彩蛋\n").string()};
    const ProcessResult run = Vek(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    const std::vector<EventLine> events = ParseEventLog(Read(Path("events.jsonl")), error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(HasUi(events, "成就", "彩蛋展开", 5));
    // The panel's own button, shown by the opening, closes it.
    EXPECT_TRUE(HasUi(events, "成就", "彩蛋退出", 30));
}

TEST_F(Interface, AClickOnAButtonWhoseOperationTheGameLacksIsAWarning) {
    // A copy of the content whose pause button names an operation the game does not offer.
    fs::copy(VEK_CONTENT_DIR, Path("content"), fs::copy_options::recursive);
    std::string text = Read(Path("content/templates/interface.yaml"));
    const std::string from = "operation: 玩家主动暂停}";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    Write("content/templates/interface.yaml", text.replace(at, from.size(), "operation: 没有的操作}"));
    content_ = Path("content");

    const std::vector<EventLine> events = Headless(10, "3 click 没有的操作\n");
    auto warning = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "log" && e.Field("msg") == "interface: no operation '没有的操作' to run";
    });
    ASSERT_NE(warning, events.end());
    EXPECT_EQ(warning->frame, 3);
}

TEST_F(Interface, TheHudsChineseLabelIsDrawnOnItsPanel) {
    const fs::path file = Path("hud.png");
    // The panel slides in as the finale's rise roars (3.6 s into phase 5) and is in place 0.5 s later.
    const ProcessResult run =
        Screenshot(file, 250, {"--leveltest", "第五阶段", "--input", Write("agree.txt", "1 click 同意\n").string()});
    if (run.exitCode == 3) GTEST_SKIP() << "no OpenGL context: " << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Picture picture = LoadPicture(file);
    ASSERT_TRUE(picture) << picture.error;
    // The star-HP panel's label "血量" (top-left, rows from the top): light strokes on dark ink.
    int light = 0, dark = 0;
    for (int y = 30; y < 64; ++y)
        for (int x = 40; x < 100; ++x) {
            const unsigned char* p = picture.At(x, y);
            light += p[0] > 180 && p[1] > 180 && p[2] > 170;
            dark += p[0] < 40 && p[1] < 40 && p[2] < 50;
        }
    EXPECT_GT(light, 60) << "the label's strokes";
    EXPECT_GT(dark, 800) << "the panel behind it";
}

}  // namespace
}  // namespace vek::e2e
