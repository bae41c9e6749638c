/*
 * Runs a started session with graphics, live in a window or up to one captured frame. Both ways
 * attach a renderer to the session's world and give the world an input source; its Step then polls
 * and draws, and the code here presents or saves the picture. WindowScreen carries resolution
 * requests to the window and the window's real size back. The world outlives the renderer, so it
 * is detached before returning.
 */
#include "app/window_app.h"

#include "app/command_line.h"
#include "app/debug_overlay.h"
#include "app/game_session.h"
#include "app/hot_reload.h"
#include "app/letterbox.h"
#include "app/replay_recorder.h"
#include "app/screenshot_path.h"
#include "app/sdl_input.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "game/settings/player_settings.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <ostream>

namespace vek::app {

namespace {

// The rendered image keeps this size whatever the window's; the letterbox and the mouse mapping
// both work from it.
constexpr int kWidth = 960;
constexpr int kHeight = 540;  // 16:9

std::unique_ptr<engine::Renderer> MakeRenderer(const std::filesystem::path& contentRoot, std::ostream& err) {
    std::string error;
    auto renderer = engine::Renderer::Create({kWidth, kHeight, contentRoot}, error);
    if (!renderer) err << "vek: cannot set up the renderer: " << error << '\n';
    return renderer;
}

/// Writes the last rendered frame into `folder` under a new name and logs where (or why not).
void SaveScreenshot(const engine::Renderer& renderer, const std::filesystem::path& folder, engine::World& world) {
    // A folder that cannot be made shows up as WritePng's error below, so this error code is not
    // needed.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path file = NextScreenshotPath(folder, std::time(nullptr));
    std::string error;
    if (engine::WritePng(file, renderer.ReadPixels(), error))
        world.GetLog().Info("screenshot written to {}", file.string());
    else
        world.GetLog().Error("screenshot not written: {}", error);
}

}  // namespace

std::unique_ptr<engine::GlWindow> OpenGameWindow(bool visible, std::string& error) {
    std::unique_ptr<engine::GlWindow> window = engine::GlWindow::Open({"Vek", kWidth, kHeight, visible, true}, error);
    if (window) SDL_SetWindowResizable(window->Handle(), SDL_TRUE);  // the image keeps 16:9 in it
    return window;
}

// applied_ starts at the current revision, so this first Sync reports the size without touching
// the window.
WindowScreen::WindowScreen(engine::GlWindow& window, engine::Screen& screen)
    : window_(window), screen_(screen), applied_(screen.Revision()) {
    Sync();
}

void WindowScreen::Sync() {
    SDL_Window* handle = window_.Handle();
    if (screen_.Revision() != applied_) {
        applied_ = screen_.Revision();
        SDL_SetWindowFullscreen(handle, screen_.FullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!screen_.FullScreen()) {
            // Window sizes are in screen coordinates; a high-density display has more pixels.
            int w = 0, h = 0;
            SDL_GetWindowSize(handle, &w, &h);
            // Asking for 1280 x 720 pixels where a 960 wide window has 1920 pixels across gives
            // scale 2 and a window of 640 x 360. A width of 0 falls back to scale 1, which avoids
            // dividing by zero.
            const double scale = w > 0 ? static_cast<double>(window_.DrawableWidth()) / w : 1.0;
            SDL_SetWindowSize(handle, std::max(1, static_cast<int>(screen_.Width() / scale)),
                              std::max(1, static_cast<int>(screen_.Height() / scale)));
        }
    }
    // Reads the window's own flags, not the mode asked for; SDL_WINDOW_FULLSCREEN is also a bit of
    // the desktop variant.
    const bool full = (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN) != 0;
    screen_.SetSize(window_.DrawableWidth(), window_.DrawableHeight(), full);
}

int PlayInWindow(GameSession& session, engine::GlWindow& window, const WindowPlay& play,
                 const std::filesystem::path& contentRoot, std::ostream& err) {
    std::unique_ptr<engine::Renderer> renderer = MakeRenderer(contentRoot, err);
    if (!renderer) return kExitInternal;
    engine::World& world = session.GetWorld();
    SdlInput input(play.recorder, window.Handle(), {static_cast<float>(kWidth), static_cast<float>(kHeight)});
    play.recorder.AddSource(input);
    if (play.script) play.recorder.AddSource(*play.script);
    world.SetInputSource(&play.recorder);
    if (HotReload* reload = session.ContentReload()) reload->Watch();
    renderer->Attach(world);
    WindowScreen screen(window, world.GetScreen());

    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    // Must follow WindowScreen's constructor: a revision made before it would count as applied
    // already, and the first Sync would skip it.
    world.System<game::PlayerSettings>().ApplyAll();  // the window the player chose last time
    while (!world.QuitRequested()) {
        screen.Sync();
        world.Step(play.dt);
        // Step has polled the input and drawn the frame, so the picture is of the very frame F12
        // went down in.
        if (input.TakeScreenshotRequest()) SaveScreenshot(*renderer, session.DataDir(), world);
        const Letterbox box = Letterbox::Fit(window.DrawableWidth(), window.DrawableHeight(), kWidth, kHeight);
        renderer->PresentTo(box.x, box.y, box.width, box.height);
        window.Present();
        const int fps = world.TargetFrameRate();
        // With dt at 1/60, a target of 30 gives a budget of 1/30 second, while 144 stays at 1/60,
        // since the longer time counts. A late frame gets no wait, and the clock restarts below,
        // so lost time is not caught up.
        const double budget = fps > 0 ? std::max(play.dt, 1.0 / fps) : play.dt;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - previous) / ticks;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        previous = SDL_GetPerformanceCounter();
    }
    world.Events().Emit("quit", {{"reason", world.QuitReason()}});
    renderer->Detach();
    world.SetInputSource(nullptr);
    return kExitOk;
}

int TakeScreenshot(GameSession& session, engine::GlWindow& window, engine::InputSource& input, const ScreenshotRun& run,
                   const std::filesystem::path& contentRoot, std::ostream& out, std::ostream& err) {
    std::unique_ptr<engine::Renderer> renderer = MakeRenderer(contentRoot, err);
    if (!renderer) return kExitInternal;
    engine::World& world = session.GetWorld();
    world.SetInputSource(&input);
    // Only the captured frame is drawn: nothing drawn carries over from one frame to the next.
    int64_t stepped = 0;
    // For atFrame 2 this steps frames 0 and 1 undrawn and leaves frame 2 to the attached step
    // below; for 0 it does not run.
    for (; stepped < run.atFrame && !world.QuitRequested(); ++stepped) world.Step(run.dt);
    // Noted before the captured step, so a quit during that step still saves the picture, with the
    // world's own reason in the event.
    const bool reached = !world.QuitRequested();
    if (reached) {
        if (const DebugOverlay* overlay = session.Overlay()) renderer->SetDebugView(overlay->Visible());
        renderer->Attach(world);
        world.Step(run.dt);
        renderer->Detach();
    }
    world.SetInputSource(nullptr);
    world.Events().Emit("quit", {{"reason", world.QuitRequested() ? world.QuitReason() : std::string("frames")}});
    if (!reached) {
        err << "vek: --screenshot: the run quit after " << stepped << " frames, before frame " << run.atFrame << '\n';
        return kExitUsage;
    }
    std::string error;
    if (!engine::WritePng(run.file, renderer->ReadPixels(), error)) {
        err << "vek: --screenshot: " << error << '\n';
        return kExitUsage;
    }
    out << "vek: frame " << run.atFrame << " written to " << run.file.string() << " (" << renderer->Width() << 'x'
        << renderer->Height() << ", video driver " << window.VideoDriver() << ", " << window.Description() << ")\n";
    return kExitOk;
}

}  // namespace vek::app
