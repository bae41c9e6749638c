// The `vek` command line.
//
// Contract: ParseCommandLine either returns the options of a run, or an exit code after it has
// printed what was asked (--help, --version: code 0, on `out`) or what is wrong (code 2, on
// `err`, naming the argument). Files and folders named by arguments are checked here: an input
// script and a content folder must exist.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace vek::app {

enum class RunMode { Play, Headless, Validate, Screenshot };

struct Options {
    RunMode mode = RunMode::Play;
    int64_t frames = 0;      // rendered frames of a headless run
    double dt = 1.0 / 60.0;  // seconds per frame of every run but validation
    uint32_t seed = 0;
    bool seedGiven = false;                           // --seed was given (else an input script's seed line decides)
    std::optional<std::filesystem::path> input;       // input script
    std::optional<std::filesystem::path> record;      // window: where what is played is recorded
    std::optional<std::filesystem::path> events;      // event log (JSON Lines) to write
    std::optional<std::filesystem::path> dataDir;     // persistent keys
    std::optional<std::filesystem::path> content;     // content root
    std::optional<std::filesystem::path> screenshot;  // PNG to write (with --at-frame)
    std::optional<std::filesystem::path> audioOut;    // WAV of the mixed sound of a headless run
    int64_t atFrame = 0;                              // frame a screenshot captures, 0 is the first
    std::optional<int> leveltest;                     // start-point override (a LevelTest value)
};

/// Exit codes of the command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInvalidContent = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInternal = 3;  // a fault of the program itself

struct CommandLine {
    std::optional<Options> options;  // set when the program should run
    int exitCode = kExitOk;          // otherwise: exit with this code
};

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vek::app
