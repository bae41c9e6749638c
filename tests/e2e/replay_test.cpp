// Replays of window runs: a window run (under Xvfb when it is installed, else on SDL's offscreen
// driver) records what is played as an input script; the script, replayed headless, gives the
// same event log byte for byte. Real device input cannot be injected into the window from here,
// so the window run plays an --input script, which reaches the recorder as the devices do.
#include "e2e/e2e_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

// The menu, then keys (a tap, a held walk), on-screen buttons, F1 and F5, and a quit.
constexpr const char* kPlay = R"(
  5 click 主菜单开始游戏
 40 key J down
 44 key J up
 50 key F1 down
 51 key F1 up
 60 key D down
 60 button attack down
 70 button attack up
 90 key D up
100 key F5 down
101 key F5 up
120 quit
)";

class Replay : public VekTest {
protected:
    /// A window run of `args` with its own data folder `data`.
    ProcessResult Window(const std::vector<std::string>& args, const std::string& data) const {
        std::vector<std::string> all{"--content", VEK_CONTENT_DIR};
        all.insert(all.end(), args.begin(), args.end());
        ProcessOptions options{{{"VEK_DATA_DIR", Path(data).string()}, {"SDL_AUDIODRIVER", "dummy"}},
                               {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "VEK_CONTENT_DIR"}};
        const std::string xvfbRun = OnPath("xvfb-run");
        if (xvfbRun.empty()) {
            options.setEnv.emplace_back("SDL_VIDEODRIVER", "offscreen");
            return RunProcess(VEK_BINARY, all, options);
        }
        all.insert(all.begin(), {"-a", VEK_BINARY});
        return RunProcess(xvfbRun, all, options);
    }
};

TEST_F(Replay, AWindowRunRecordedAndReplayedHeadlessGivesTheSameEventLog) {
    const fs::path script = Write("play.txt", kPlay);
    const fs::path record = Path("run.input");
    ProcessResult window = Window({"--input", script.string(), "--seed", "7", "--record", record.string(), "--events",
                                   Path("window.jsonl").string()},
                                  "window-data");
    ASSERT_EQ(window.exitCode, 0) << window.out << window.err;

    const std::string recorded = Read(record);
    EXPECT_NE(recorded.find("\nseed 7\n"), std::string::npos) << recorded;
    for (const char* line : {"5 click 主菜单开始游戏\n", "40 key J down\n", "44 key J up\n", "60 button attack down\n",
                             "90 key D up\n", "100 key F5 down\n", "120 quit\n", "# the run ended after 120 frames"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;

    // No --seed: the recording's seed line gives it.
    ProcessResult replay =
        Vek({"--headless", "--frames", "1000", "--content", VEK_CONTENT_DIR, "--input", record.string(), "--events",
             Path("replay.jsonl").string(), "--data-dir", Path("replay-data").string()});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const std::string windowLog = Read(Path("window.jsonl"));
    EXPECT_EQ(Read(Path("replay.jsonl")), windowLog);
    EXPECT_NE(windowLog.find("\"msg\":\"reloaded 0 files\""), std::string::npos) << "F5 reloads in the window";
}

TEST_F(Replay, AWindowRunReloadsContentChangedWhileItPlays) {
    const std::string xvfbRun = OnPath("xvfb-run");
    if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::copy(VEK_CONTENT_DIR, Path("content"), fs::copy_options::recursive);
    const fs::path skill = Path("content") / "skills/player/A1.yaml";
    const std::string good = Read(skill);
    Write("bad.yaml", good + "actorMR: [\n");
    Write("good.yaml", good + "# edited\n");
    // The run marks frames 20 and 80 in its recording (flushed at once); the editor waits for each
    // mark and then saves the skill, bad first, then good. F5 at 60 and 120 reloads whatever the
    // watch has not reloaded yet, so the outcome does not depend on when the watch sees the save.
    const fs::path script = Write("play.txt",
                                  "20 key F2 down\n21 key F2 up\n60 key F5 down\n61 key F5 up\n"
                                  "80 key F3 down\n81 key F3 up\n120 key F5 down\n121 key F5 up\n"
                                  "130 quit\n");
    const fs::path record = Path("run.input");
    const std::string editor = "wait_for() { while ! grep -q \"$1\" '" + record.string() +
                               "' 2>/dev/null; do sleep 0.05; done; }; "
                               "(wait_for '^20 key F2 down'; cp '" +
                               Path("bad.yaml").string() + "' '" + skill.string() +
                               "'; "
                               "wait_for '^80 key F3 down'; cp '" +
                               Path("good.yaml").string() + "' '" + skill.string() +
                               "') & "
                               "exec \"$0\" \"$@\"";
    ProcessOptions options{{{"VEK_DATA_DIR", Path("data").string()}, {"SDL_AUDIODRIVER", "dummy"}},
                           {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "VEK_CONTENT_DIR"}};
    ProcessResult run =
        RunProcess(xvfbRun,
                   {"-a", "sh", "-c", editor, VEK_BINARY, "--content", Path("content").string(), "--input",
                    script.string(), "--record", record.string(), "--events", Path("events.jsonl").string()},
                   options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string error;
    std::vector<EventLine> events = ParseEventLog(Read(Path("events.jsonl")), error);
    ASSERT_EQ(error, "");
    int64_t refused = -1, note = -1, reloaded = -1;
    for (const EventLine& e : events) {
        if (e.kind != "log") continue;
        const std::string msg = e.Field("msg");
        if (refused < 0 && msg.starts_with("reload refused: skills/player/A1.yaml:")) refused = e.frame;
        if (note < 0 && msg == "the replay of this run is " + record.string()) note = e.frame;
        if (reloaded < 0 && msg == "reloaded 1 file") reloaded = e.frame;
    }
    EXPECT_GE(refused, 20);
    EXPECT_LE(refused, 60);
    EXPECT_EQ(note, refused) << "a refused reload says where the replay is";
    EXPECT_GE(reloaded, 80);
    EXPECT_LE(reloaded, 120);
}

TEST_F(Replay, WithoutRecordTheWindowRunRecordsIntoTheDataFolderAndACrashSaysWhere) {
    const std::string timeout = OnPath("timeout");
    if (timeout.empty()) GTEST_SKIP() << "timeout is not installed";
    // A run that plays on until a fatal signal ends it.
    const fs::path script = Write("play.txt", "5 click 主菜单开始游戏\n");
    ProcessOptions options{{{"VEK_DATA_DIR", Path("data").string()},
                            {"SDL_VIDEODRIVER", "offscreen"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "handle_segv=0"}},
                           {"DISPLAY", "WAYLAND_DISPLAY", "VEK_CONTENT_DIR"}};
    ProcessResult run = RunProcess(
        timeout, {"-s", "SEGV", "10", VEK_BINARY, "--content", VEK_CONTENT_DIR, "--input", script.string()}, options);
    EXPECT_NE(run.exitCode, 0);
    const fs::path lastRun = Path("data") / "last-run.input";
    EXPECT_NE(run.err.find("vek: crashed; the replay of this run is " + lastRun.string()), std::string::npos)
        << run.err;
    const std::string recorded = Read(lastRun);
    EXPECT_NE(recorded.find("\nseed 0\n"), std::string::npos) << recorded;
}

}  // namespace
}  // namespace vek::e2e
