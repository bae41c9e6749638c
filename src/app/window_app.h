// `vek` with graphics: play in a window in real time, or render frames offscreen for a screenshot.
//
// Contract:
// - OpenGameWindow opens the resizable 960 x 540 window "Vek" (hidden for screenshots) with its
//   OpenGL context, on whatever video driver SDL finds (SDL_VIDEODRIVER chooses one); nullptr and
//   the reason when it cannot.
// - PlayInWindow runs a started session in real time: each frame the world steps by the fixed
//   frame step `dt`, is drawn, and shown; frames are paced so that each takes at least `dt` of
//   real time (and the world's target frame rate, when it is set and lower), and by vertical sync
//   where the driver has it. A machine too slow for that plays slower rather than in bigger steps,
//   so the recorder's script replays the run exactly. Its input is the recorder, which polls the
//   window's devices and then `script` (when given). The content is watched for hot reload. The
//   world's Screen follows the window (WindowScreen). The 16:9 image fills the window as far as it
//   fits, centred between black bars (letterbox.h); mouse and touch map through the same
//   rectangle. It first applies the player's window settings (game::PlayerSettings). F12 writes
//   the frame as a PNG into the data folder under a new name (screenshot_path.h) and logs where.
//   It ends when the window closes or the world quits and emits the `quit` event with the world's
//   quit reason ("quit" when the window was closed).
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
class Screen;
}  // namespace vek::engine

namespace vek::app {

class GameSession;
class ReplayRecorder;

std::unique_ptr<engine::GlWindow> OpenGameWindow(bool visible, std::string& error);

/// Keeps a world's Screen and a window in step. Sync applies a resolution the game asked for
/// since the last Sync to the window (its drawable size in pixels, full screen or windowed) and
/// then reports the window's drawable size to the screen, so a window resized by the player is
/// seen too. The constructor reports the size at once.
class WindowScreen {
public:
    WindowScreen(engine::GlWindow& window, engine::Screen& screen);
    void Sync();

private:
    engine::GlWindow& window_;
    engine::Screen& screen_;
    uint32_t applied_;
};

struct WindowPlay {
    ReplayRecorder& recorder;
    engine::InputSource* script = nullptr;  // an --input script played with the devices
    double dt = 1.0 / 60.0;                 // seconds per frame
};

int PlayInWindow(GameSession& session, engine::GlWindow& window, const WindowPlay& play,
                 const std::filesystem::path& contentRoot, std::ostream& err);

struct ScreenshotRun {
    std::filesystem::path file;
    int64_t atFrame = 0;
    double dt = 1.0 / 60.0;  // seconds per frame
};

int TakeScreenshot(GameSession& session, engine::GlWindow& window, engine::InputSource& input, const ScreenshotRun& run,
                   const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err);

}  // namespace vek::app
