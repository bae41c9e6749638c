// What `vek` does once its command line is parsed: validate content, run headless, or play.
//
// Contract:
// - Exit codes as in command_line.h: 0 success, 1 invalid content, 2 bad arguments, input script
//   or output file. An output file counts as bad when any write or its close fails (a full disk):
//   the --events log and the screenshot are checked to the end, standard output in main.
// - A headless run writes its events to --events (if given) and warnings and errors of the log
//   to `err`; the same options, script and seed give the same event log, byte for byte.
// - Play opens the game window when there is a display (window_app.h); without one, or when the
//   window cannot be opened, it prints why and runs a short headless demo whose events go to `out`.
// - A screenshot run is a fixed-step run like a headless one that draws one frame offscreen
//   (window_app.h); without an OpenGL context it exits 3.
#pragma once

#include "app/command_line.h"

#include <filesystem>
#include <iosfwd>

namespace vek::app {

struct Environment {
    std::filesystem::path exeDir;         // folder of the vek binary
    const char* contentDirVar = nullptr;  // $VEK_CONTENT_DIR
    bool hasDisplay = false;              // $DISPLAY, $WAYLAND_DISPLAY or $SDL_VIDEODRIVER set
};

Environment ReadEnvironment(const char* argv0);

int RunApp(const Options& options, const Environment& environment, std::ostream& out, std::ostream& err);

}  // namespace vek::app
