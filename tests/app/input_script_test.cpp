/*
 * Feeds script text to ParseInputScript and checks the events, seed or error messages that come
 * back, then does the same for a file on disk through LoadInputScript. A result carries either a
 * script or a list of errors: the failing cases that look at the script expect it to hold no
 * events, even when other lines were good. The expected messages are compared word for word, so
 * rewording one in the parser means changing the tables here too.
 */
#include "app/input_script.h"
#include "support/scratch_dir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::app {
namespace {

using engine::Key;

// One accepted script line with the frame and the action it must parse to.
struct GoodLine {
    const char* line;
    int64_t frame;
    ScriptAction action;
};

// Beside one line per event form, the table pins what the parser lets pass: a lower-case key name,
// a leading plus sign, a frame number beyond 32 bits, and tabs, repeated spaces, a trailing
// comment and a carriage return around an event.
TEST(InputScript, ParsesEveryEventKind) {
    const GoodLine cases[] = {
        {"0 key J down", 0, KeyEvent{Key::J, true}},
        {"12 key j up", 12, KeyEvent{Key::J, false}},
        {"3 key Escape down", 3, KeyEvent{Key::Escape, true}},
        {"4 key 1 down", 4, KeyEvent{Key::Num1, true}},
        {"5 stick 0.5 -1", 5, StickEvent{0.5f, -1.0f}},
        {"5 stick +1 0", 5, StickEvent{1.0f, 0.0f}},
        {"6 button attack down", 6, ButtonEvent{ScriptButton::Attack, true}},
        {"6 button dodge up", 6, ButtonEvent{ScriptButton::Dodge, false}},
        {"6 button qte down", 6, ButtonEvent{ScriptButton::Qte, true}},
        {"7 click 主菜单开始游戏", 7, ClickEvent{"主菜单开始游戏"}},
        {"9000000000 quit", 9000000000, QuitEvent{}},
        {"\t8   key   K  down  # with a comment\r", 8, KeyEvent{Key::K, true}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        InputScriptResult result = ParseInputScript(c.line, "input.txt");
        // The streamed errors.front() is evaluated only when the assertion fails, so it never
        // touches an empty list.
        ASSERT_TRUE(result.Ok()) << result.errors.front();
        ASSERT_EQ(result.script.events.size(), 1u);
        EXPECT_EQ(result.script.events[0].frame, c.frame);
        // Line numbers count from 1, and each case is a single line.
        EXPECT_EQ(result.script.events[0].line, 1);
        EXPECT_TRUE(result.script.events[0].action == c.action);
    }
}

// Each text yields exactly one error, so the parser must stop at the first problem of a line.
// Columns in the UTF-8 messages count bytes from 1: "7 click " is 8 bytes, so the bad byte after
// it is at column 9. The caf\xe9 case shows that bytes inside a comment are checked as well, and
// the last case that a repeated seed is refused even with the same value.
TEST(InputScript, RejectsBadLinesNamingFileLineAndProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"3 key Q1 down", "input.txt:1: unknown key 'Q1'"},
        {"x key J down", "input.txt:1: bad frame number 'x' (expected a whole number >= 0)"},
        {"-1 key J down", "input.txt:1: bad frame number '-1' (expected a whole number >= 0)"},
        {"99999999999999999999 quit",
         "input.txt:1: bad frame number '99999999999999999999' (expected a whole number >= 0)"},
        {"4", "input.txt:1: missing event after frame 4"},
        {"4 jump", "input.txt:1: unknown event 'jump' (expected key, stick, button, click or quit)"},
        {"4 key", "input.txt:1: missing key name after 'key'"},
        {"4 key J", "input.txt:1: expected 'down' or 'up' after key J"},
        {"4 key J pressed", "input.txt:1: expected 'down' or 'up' after key J, got 'pressed'"},
        {"4 key J down now", "input.txt:1: unexpected 'now' after the key event"},
        {"4 stick 1", "input.txt:1: stick needs two axes: FRAME stick X Y"},
        {"4 stick 1.5 0", "input.txt:1: stick x '1.5' is not a number in -1..1"},
        {"4 stick 0 nan", "input.txt:1: stick y 'nan' is not a number in -1..1"},
        {"4 stick 0 0.5x", "input.txt:1: stick y '0.5x' is not a number in -1..1"},
        {"4 button jump down", "input.txt:1: unknown button 'jump' (expected attack, dodge or qte)"},
        {"4 button attack", "input.txt:1: expected 'down' or 'up' after button attack"},
        {"4 click", "input.txt:1: missing operation after 'click'"},
        {"4 click Pause Now", "input.txt:1: unexpected 'Now' after the click event"},
        {"4 quit now", "input.txt:1: unexpected 'now' after the quit event"},
        {"7 click \xff\xfe", "input.txt:1: not valid UTF-8 (byte 0xFF at column 9): scripts are UTF-8 text"},
        {"7 click \xe4\xb8", "input.txt:1: not valid UTF-8 (byte 0xE4 at column 9): scripts are UTF-8 text"},
        {"7 quit # caf\xe9", "input.txt:1: not valid UTF-8 (byte 0xE9 at column 13): scripts are UTF-8 text"},
        {"seed", "input.txt:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed -1", "input.txt:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed 4294967296", "input.txt:1: seed '4294967296' is not a whole number from 0 to 4294967295"},
        {"seed 7 8", "input.txt:1: unexpected '8' after the seed"},
        {"seed 7\nseed 7", "input.txt:2: a second seed line (a script has at most one)"},
    };
    for (const auto& [line, error] : cases) {
        SCOPED_TRACE(line);
        InputScriptResult result = ParseInputScript(line, "input.txt");
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0], error);
        EXPECT_TRUE(result.script.events.empty());
    }
}

TEST(InputScript, ReportsEveryBadLineWithItsNumberAndKeepsNoEvents) {
    InputScriptResult result =
        ParseInputScript("# header\n\n1 key J down\n2 key Q1 down\n   \n3 quit please\n", "s.txt");
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0], "s.txt:4: unknown key 'Q1'");
    EXPECT_EQ(result.errors[1], "s.txt:6: unexpected 'please' after the quit event");
    EXPECT_TRUE(result.script.events.empty());
}

TEST(InputScript, RefusesAHugeScriptOrALongLineAtItsLine) {
    std::string lines;
    while (lines.size() <= kMaxScriptBytes) lines += "1 key J down\n";  // 13 bytes a line
    // In the first case "0 click " adds 8 bytes to an argument that already fills the line limit.
    // In the second, 10 MiB of '#' follow the line that passes the size limit and must add no
    // error of their own.
    const struct {
        std::string text, error;
    } cases[] = {
        {"0 quit\n0 click " + std::string(kMaxScriptLineBytes, 'x') + "\n",
         fmt::format("s.txt:2: a line longer than {} bytes", kMaxScriptLineBytes)},
        {lines + std::string(10 << 20, '#'),
         fmt::format("s.txt:{}: the script passes {} bytes here", kMaxScriptBytes / 13 + 1, kMaxScriptBytes)},
    };
    for (const auto& c : cases) {
        InputScriptResult result = ParseInputScript(c.text, "s.txt");
        ASSERT_EQ(result.errors.size(), 1u);
        // Only the start is compared, so the message may go on after the limit it names.
        EXPECT_THAT(result.errors[0], testing::StartsWith(c.error));
        EXPECT_TRUE(result.script.events.empty());
    }
}

TEST(InputScript, OrdersEventsByFrameThenFileOrder) {
    InputScriptResult result =
        ParseInputScript("5 key J up\n2 key J down\n5 quit\n2 stick 1 0\n0 click Pause\n", "s.txt");
    ASSERT_TRUE(result.Ok());
    std::vector<std::pair<int64_t, int>> order;  // (frame, line)
    for (const ScriptEvent& e : result.script.events) order.emplace_back(e.frame, e.line);
    EXPECT_EQ(order, (std::vector<std::pair<int64_t, int>>{{0, 5}, {2, 2}, {2, 4}, {5, 1}, {5, 3}}));
}

// 4294967295 is the largest value of 32 unsigned bits and must come through whole. The seed line
// is no event, so only the quit is counted.
TEST(InputScript, ASeedLineGivesTheRunsSeed) {
    InputScriptResult result = ParseInputScript("# a replay\nseed 4294967295  # the seed\n3 quit\n", "r.txt");
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    EXPECT_EQ(result.script.seed, 4294967295u);
    ASSERT_EQ(result.script.events.size(), 1u);
    // Without a seed line the seed tests as false, and so it does when a later line is bad,
    // although the seed line itself was good.
    EXPECT_FALSE(ParseInputScript("3 quit\n", "r.txt").script.seed);
    EXPECT_FALSE(ParseInputScript("seed 1\n3 jump\n", "r.txt").script.seed) << "a bad script keeps nothing";
}

TEST(InputScript, LoadsAFileAndNamesAMissingOne) {
    const auto dir = TestScratchDir("vek_input_script_test");
    std::filesystem::create_directories(dir);
    const auto file = dir / "input.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << "1 key J down\n2 key ZZ up\n";

    InputScriptResult loaded = LoadInputScript(file);
    ASSERT_EQ(loaded.errors.size(), 1u);
    // Errors from a loaded file start with its path, where ParseInputScript uses the name it was
    // handed.
    EXPECT_EQ(loaded.errors[0], file.string() + ":2: unknown key 'ZZ'");

    InputScriptResult missing = LoadInputScript(dir / "absent.txt");
    ASSERT_EQ(missing.errors.size(), 1u);
    // A file that cannot be read gives one error without a line number, not an empty script that
    // would pass as good.
    EXPECT_EQ(missing.errors[0], (dir / "absent.txt").string() + ": cannot read the input script");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vek::app
