/*
 * Runs ParseCommandLine on argument lists held in memory and checks what it returns and prints. A
 * usable command line yields options. Help, version and bad arguments yield none, and the exit
 * code then tells success from misuse, with the text on the output stream for the first two and on
 * the error stream for the last.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vek::app {
namespace {

// Keeps the result together with both streams' text, so a failed check can print the parser's own
// message.
struct Parsed {
    CommandLine result;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<std::string> args) {
    // The first element stands for the program name, so the tests list only real arguments. It
    // must be inserted before the pointers are taken, because inserting moves the strings that
    // argv points to.
    args.insert(args.begin(), "vek");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    CommandLine result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {result, out.str(), err.str()};
}

TEST(CommandLine, ReadsAHeadlessRun) {
    // The script and content paths exist on disk, since a missing one is refused, as the
    // bad-argument cases below show. The events file and data folder are plain relative names.
    Parsed p =
        Parse({"--headless", "--frames", "60", "--dt", "0.02", "--input", VEK_SOURCE_DIR "/CMakeLists.txt", "--events",
               "out.jsonl", "--seed", "4294967295", "--data-dir", "keys", "--content", VEK_CONTENT_DIR});
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(p.result.options) << p.err;
    const Options& o = *p.result.options;
    EXPECT_EQ(o.mode, RunMode::Headless);
    EXPECT_EQ(o.frames, 60);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    // 4294967295 is the largest 32-bit unsigned value, so this is the top of the accepted range;
    // one more is refused below.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.input, std::filesystem::path(VEK_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_EQ(o.events, std::filesystem::path("out.jsonl"));
    EXPECT_EQ(o.dataDir, std::filesystem::path("keys"));
    EXPECT_EQ(o.content, std::filesystem::path(VEK_CONTENT_DIR));
    EXPECT_TRUE(o.seedGiven);
}

TEST(CommandLine, ReadsAWindowRunThatRecordsAndPlaysAScript) {
    Parsed p = Parse({"--record", "run.input", "--input", VEK_SOURCE_DIR "/CMakeLists.txt", "--dt", "0.02"});
    ASSERT_TRUE(p.result.options) << p.err;
    const Options& o = *p.result.options;
    EXPECT_EQ(o.mode, RunMode::Play);
    EXPECT_EQ(o.record, std::filesystem::path("run.input"));
    EXPECT_EQ(o.input, std::filesystem::path(VEK_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    // No seed was passed here, and the flag lets a caller tell that from a seed given explicitly.
    EXPECT_FALSE(o.seedGiven);
}

TEST(CommandLine, DefaultsToPlayAtSixtyFramesPerSecond) {
    Parsed p = Parse({});
    ASSERT_TRUE(p.result.options);
    EXPECT_EQ(p.result.options->mode, RunMode::Play);
    EXPECT_DOUBLE_EQ(p.result.options->dt, 1.0 / 60.0);
    EXPECT_FALSE(p.result.options->events);

    Parsed v = Parse({"--validate"});
    ASSERT_TRUE(v.result.options);
    EXPECT_EQ(v.result.options->mode, RunMode::Validate);
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
    Parsed help = Parse({"--help"});
    // Success without options means there is nothing to run, so a caller has to look at the
    // options before it starts anything.
    EXPECT_FALSE(help.result.options);
    EXPECT_EQ(help.result.exitCode, kExitOk);
    for (const char* text : {"--headless", "--frames", "--validate", "--content", "VEK_CONTENT_DIR", "../content",
                             "VEK_DATA_DIR", "FRAME key KEY down|up"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    Parsed version = Parse({"--version"});
    EXPECT_FALSE(version.result.options);
    EXPECT_EQ(version.result.exitCode, kExitOk);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(version.out.rfind("vek ", 0), 0u) << version.out;
}

TEST(CommandLine, BadArgumentsExitTwoNamingTheArgument) {
    // Each case pairs the arguments with text the error must contain. That text may name an
    // argument that was not passed: "--headless" alone has to ask for "--frames", and "--frames"
    // alone for "--headless". The "nan" case matters because NaN compares false with everything,
    // so a plain test for dt <= 0 would let it through.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--headless"}, "--frames"},
        {{"--frames", "10"}, "--headless"},
        {{"--headless", "--frames", "-5"}, "--frames: must be a whole number of frames >= 0, got '-5'"},
        {{"--headless", "--frames", "abc"}, "--frames: must be a whole number of frames >= 0, got 'abc'"},
        {{"--headless", "--frames", "1.5"}, "--frames"},
        {{"--headless", "--frames"}, "--frames"},
        {{"--headless", "--frames", "5", "--dt", "0"}, "--dt: must be a number of seconds > 0, got '0'"},
        {{"--headless", "--frames", "5", "--dt", "-0.1"}, "--dt: must be a number of seconds > 0"},
        {{"--headless", "--frames", "5", "--dt", "nan"}, "--dt: must be a number of seconds > 0, got 'nan'"},
        {{"--headless", "--frames", "5", "--seed", "-1"}, "--seed: must be a whole number from 0 to 4294967295"},
        {{"--headless", "--frames", "5", "--seed", "4294967296"}, "--seed"},
        {{"--headless", "--frames", "5", "--input", "/no/such/script.txt"}, "--input"},
        {{"--content", "/no/such/content"}, "--content"},
        {{"--validate", "--headless", "--frames", "5"}, "--validate"},
        {{"--validate", "--events", "e.jsonl"}, "--events"},
        {{"--headless", "--frames", "5", "--record", "r.input"}, "--record"},
        {{"--screenshot", "s.png", "--at-frame", "1", "--record", "r.input"}, "--record"},
        {{"--validate", "--record", "r.input"}, "--record"},
    };
    for (const auto& [args, fragment] : cases) {
        Parsed p = Parse(args);
        SCOPED_TRACE(args.front());
        EXPECT_FALSE(p.result.options);
        EXPECT_EQ(p.result.exitCode, kExitUsage);
        // A substring match leaves the rest of the message free to change.
        EXPECT_NE(p.err.find(fragment), std::string::npos) << p.err;
    }
}

}  // namespace
}  // namespace vek::app
