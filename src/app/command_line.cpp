/*
 * Turns the program's arguments into either an Options value to run with or an exit code to stop
 * with. CLI11 does the parsing: ParseCommandLine registers the arguments, ties them together with
 * needs and excludes rules, and attaches validators that check the raw text before it is
 * converted. Numbers land straight in the Options object, while paths and the start point pass
 * through local strings that are copied over only when their option was given. A combination the
 * rules refuse ends in the catch block, so it does not reach the choice of mode.
 */
#include "app/command_line.h"

#include "game/flow/level_state.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#ifndef VEK_VERSION
#error "VEK_VERSION must be defined by the build"
#endif

namespace vek::app {

namespace {

// Printed at the end of --help. It restates the search order of ResolveContentRoot and the kExit
// constants by hand, so a change to either has to be repeated here.
constexpr const char* kFooter = R"(Content root, in this order: --content DIR, then $VEK_CONTENT_DIR, then
<folder of the vek binary>/../content, then <folder of the vek binary>/content.
Persistent keys, in this order: --data-dir DIR, then $VEK_DATA_DIR, then the user's data folder
($XDG_DATA_HOME/vek, else ~/.local/share/vek).

Input script (--input), one event per line, '#' starts a comment:
  FRAME key KEY down|up     FRAME stick X Y     FRAME button attack|dodge|qte down|up
  FRAME click OPERATION     FRAME quit          seed N (the seed of a run without --seed)
Start points (--leveltest): None 0 (the keys decide), 从头开始 1 (the main menu), 第一阶段 2 to
第五阶段 6 (phases 1 to 5).
Window: J attack, K QTE, O dodge, WASD stick, Escape pause, F1 debug overlay, F5 reload content;
mouse or touch on the on-screen joystick and buttons; a gamepad (left stick, A attack, B dodge,
Y QTE, Start pause). A window run steps the world by --dt per frame, paced to real time, takes
--input as well as the devices, and records what is played (--record FILE, else last-run.input in
the data folder) as an input script with its seed: `vek --headless --frames N --input FILE`
replays it.
--screenshot also works without a display (SDL_VIDEODRIVER=offscreen).
Event log (--events): JSON Lines, {"f":frame,"t":game_time,"ev":KIND,...}.

Exit codes: 0 success, 1 invalid content, 2 bad arguments, input script or output file,
3 internal error.)";

// Accepts text only if all of it is one number that fits Int. from_chars would take a leading
// minus for int64_t, hence the sign test first. "12x" fails because parsing stops before the end,
// and 4294967296 fails for uint32_t with an out-of-range error.
template <typename Int>
bool ParseWhole(const std::string& text, Int& value) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// CLI11 takes an empty string from a validator as acceptance and any other as the error message.
// The parsed value serves the check only and is dropped.
const CLI::Validator kFrameCount(
    [](std::string& text) -> std::string {
        int64_t value = 0;
        return ParseWhole(text, value) ? "" : "must be a whole number of frames >= 0, got '" + text + "'";
    },
    "");  // the type name says it already

const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        uint32_t value = 0;
        return ParseWhole(text, value) ? "" : "must be a whole number from 0 to 4294967295, got '" + text + "'";
    },
    "");  // the type name says it already

const CLI::Validator kFrameStep(
    [](std::string& text) -> std::string {
        double value = 0.0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars also reads "inf" and "nan", which isfinite turns away. "1/60" is refused
        // because parsing stops at the slash, so a step has to be written as a decimal.
        bool ok = ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0.0;
        return ok ? "" : "must be a number of seconds > 0, got '" + text + "'";
    },
    "");  // the type name says it already

const CLI::Validator kLevelTest(
    [](std::string& text) -> std::string {
        if (game::LevelTestFromName(text)) return "";
        std::string names;
        // The separator is added only once names holds something, so the list has no leading
        // comma.
        for (std::string_view name : game::kLevelTestNames) names += (names.empty() ? "" : ", ") + std::string(name);
        return "must be a start point (" + names + ") or its number 0 to 6, got '" + text + "'";
    },
    "");  // the type name says it already

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Vek: a 3D action game. Plays in a window, or headless at a fixed frame step.", "vek"};
    app.footer(kFooter);
    app.set_version_flag("--version", "vek " VEK_VERSION, "Print the version and exit");

    // CLI11 keeps references to these variables and writes to them during parse, so they must
    // outlive that call. An absent argument leaves the initial value, such as 1/60 for dt.
    Options options;
    bool headless = false;
    bool validate = false;
    std::string input, events, dataDir, content, screenshot, audioOut, leveltest, record;

    auto* validateFlag = app.add_flag("--validate", validate, "Check all content, print every error, exit 1 if any");
    auto* headlessFlag = app.add_flag("--headless", headless, "Run without a window at a fixed frame step");
    auto* frames = app.add_option("--frames", options.frames, "Frames to run headless (the run ends earlier on quit)")
                       ->type_name("N")
                       ->check(kFrameCount);
    auto* dt = app.add_option("--dt", options.dt, "Seconds per frame (default 1/60); a window paces each frame to it")
                   ->type_name("S")
                   ->check(kFrameStep);
    auto* inputOption = app.add_option("--input", input, "Input script to play")
                            ->type_name("FILE")
                            ->check(CLI::ExistingFile.description(""));
    auto* eventsOption =
        app.add_option("--events", events, "Write the event log (JSON Lines) to FILE")->type_name("FILE");
    auto* seed =
        app.add_option("--seed", options.seed, "Seed of the random source (default 0)")->type_name("N")->check(kSeed);
    auto* dataOption = app.add_option("--data-dir", dataDir, "Folder of the persistent keys")->type_name("DIR");
    auto* contentOption = app.add_option("--content", content, "Content root")
                              ->type_name("DIR")
                              ->check(CLI::ExistingDirectory.description(""));
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot, "Render offscreen and write frame --at-frame as a PNG to FILE")
            ->type_name("FILE");
    auto* atFrame = app.add_option("--at-frame", options.atFrame, "Frame --screenshot captures (0 is the first)")
                        ->type_name("N")
                        ->check(kFrameCount);

    auto* audioOption =
        app.add_option("--audio-out", audioOut, "Write the mixed sound of a headless run to FILE (48 kHz 16-bit WAV)")
            ->type_name("FILE");

    auto* recordOption =
        app.add_option("--record", record,
                       "Window: write what is played as an input script to FILE (default: last-run.input in the "
                       "data folder)")
            ->type_name("FILE");

    auto* leveltestOption =
        app.add_option("--leveltest", leveltest, "Start point of every load of the scene, whatever the keys say")
            ->type_name("NAME")
            ->check(kLevelTest);

    // needs works in one direction only, so the pairs --headless with --frames and --screenshot
    // with --at-frame are each declared both ways. excludes applies to both sides from a single
    // call.
    headlessFlag->needs(frames);
    audioOption->needs(headlessFlag);
    frames->needs(headlessFlag);
    screenshotOption->needs(atFrame)->excludes(headlessFlag);
    atFrame->needs(screenshotOption);
    recordOption->excludes(headlessFlag)->excludes(screenshotOption);
    // --frames, --audio-out and --at-frame are not listed because each needs --headless or
    // --screenshot, which are excluded here. --content stays allowed, since validation also has to
    // find a content root.
    validateFlag->excludes(headlessFlag)
        ->excludes(recordOption)
        ->excludes(dt)
        ->excludes(inputOption)
        ->excludes(eventsOption)
        ->excludes(seed)
        ->excludes(dataOption)
        ->excludes(screenshotOption)
        ->excludes(leveltestOption);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints help or version text to out and errors to err. CLI11 has its own nonzero
        // code for each kind of error, and all of them are folded into kExitUsage.
        const int code = app.exit(e, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitUsage};
    }

    // The excludes rules leave at most one of these three set, so the order of the tests does not
    // matter; with none set the run is Play.
    options.mode = validate            ? RunMode::Validate
                   : headless          ? RunMode::Headless
                   : *screenshotOption ? RunMode::Screenshot
                                       : RunMode::Play;
    if (*screenshotOption) options.screenshot = screenshot;
    if (*inputOption) options.input = input;
    if (*recordOption) options.record = record;
    // The value alone cannot tell an explicit --seed 0 from the default 0. With a script that says
    // "seed 7", WithScriptSeed picks 7 when --seed is absent but keeps 0 when --seed 0 was given.
    options.seedGiven = seed->count() > 0;
    if (*eventsOption) options.events = events;
    if (*audioOption) options.audioOut = audioOut;
    if (*dataOption) options.dataDir = dataDir;
    if (*contentOption) options.content = content;
    // Dereferencing without a test relies on kLevelTest having already refused any text for which
    // LevelTestFromName gives no value.
    if (*leveltestOption) options.leveltest = static_cast<int>(*game::LevelTestFromName(leveltest));
    return {options, kExitOk};
}

}  // namespace vek::app
