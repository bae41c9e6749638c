// An SDL window with a current OpenGL 3.3 core context (through libepoxy).
//
// Contract:
// - `Open` initialises SDL's video, creates the window (hidden when asked: screenshots and tests)
//   and its context and makes the context current; on failure it returns nullptr and says why.
//   It works with any video driver SDL has: x11 and wayland with a display, "offscreen" (EGL on
//   Mesa) without one.
// - The context lives as long as the window object; GL objects must be released before it goes.
// - `Present` shows the back buffer (waiting for vertical sync when it is on).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace vek::engine {

struct GlWindowSettings {
    std::string title = "Vek";
    int width = 960;   // pixels
    int height = 540;  // pixels
    bool visible = true;
    bool vsync = true;
};

class GlWindow {
public:
    static std::unique_ptr<GlWindow> Open(const GlWindowSettings& settings, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    /// Size of the window's framebuffer, in pixels.
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// SDL's name of the video driver in use ("x11", "wayland", "offscreen"...).
    const char* VideoDriver() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ...".
    std::string Description() const;

    void Present();

private:
    GlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace vek::engine
