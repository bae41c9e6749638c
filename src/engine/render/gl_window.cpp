#include "engine/render/gl_window.h"

#include "engine/render/driver_allocations.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace vek::engine {

std::unique_ptr<GlWindow> GlWindow::Open(const GlWindowSettings& settings, std::string& error) {
    [[maybe_unused]] DriverAllocations driver;
#if defined(__SANITIZE_ADDRESS__)
    // Mesa writes its disk cache of compiled shaders from a thread of its own, which the leak
    // checker's scan at the end of the process can meet half torn down and crash on: sanitizer
    // builds compile without that cache (an explicit setting in the environment still wins).
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlWindow> window(new GlWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own target
    Uint32 flags = SDL_WINDOW_OPENGL | (settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (!window->window_) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
        error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (got " + window->Description() + ")";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);  // no vsync on some drivers: fine
    return window;
}

GlWindow::~GlWindow() {
    [[maybe_unused]] DriverAllocations driver;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

const char* GlWindow::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "none";
}

std::string GlWindow::Description() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

void GlWindow::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace vek::engine
