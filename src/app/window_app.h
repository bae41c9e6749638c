// `vek` with graphics: play in a window in real time, or render frames offscreen for a screenshot.
//
// Contract:
// - OpenGameWindow opens the 960 x 540 window "Vek" (hidden for screenshots) with its OpenGL
//   context, on whatever video driver SDL finds (SDL_VIDEODRIVER chooses one); nullptr and the
//   reason when it cannot.
// - PlayInWindow runs a started session in real time: each frame the world steps by the real time
//   since the previous one, is drawn, and shown; frames are paced to the world's target frame rate
//   when it is set, and by vertical sync where the driver has it. It ends when the window closes or the world quits and
//   emits the `quit` event (reason "quit").
// - TakeScreenshot steps a started session at the fixed frame step `dt` with `input`, draws frame
//   `atFrame` (0 is the first frame) offscreen, writes it to `file` as a PNG and ends with the
//   `quit` event (reason "frames"); it prints where the picture went on `out`. A run that quits
//   before that frame writes nothing and exits 2, as does a file that cannot be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace vek::engine {
class GlWindow;
class InputSource;
}  // namespace vek::engine

namespace vek::app {

class GameSession;

std::unique_ptr<engine::GlWindow> OpenGameWindow(bool visible, std::string& error);

int PlayInWindow(GameSession& session, engine::GlWindow& window, const std::filesystem::path& contentRoot,
                 std::ostream& err);

struct ScreenshotRun {
    std::filesystem::path file;
    int64_t atFrame = 0;
    double dt = 1.0 / 60.0;  // seconds per frame
};

int TakeScreenshot(GameSession& session, engine::GlWindow& window, engine::InputSource& input, const ScreenshotRun& run,
                   const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err);

}  // namespace vek::app
