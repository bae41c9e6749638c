// One offscreen OpenGL context and 960 x 540 renderer (with the content's shaders) for every GPU
// benchmark of the run: they are entered several times, and the driver outlives main's return, so it
// is made once and kept.
#pragma once

#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"

#include <memory>
#include <string>

namespace vek::bench {

struct Gpu {
    std::unique_ptr<engine::GlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;  // why there is no renderer
};

inline Gpu& SharedGpu() {
    static Gpu* gpu = [] {
        auto* g = new Gpu();  // never destroyed: the driver outlives main's return
        g->window = engine::GlWindow::Open({"vek_bench", 960, 540, false, false}, g->error);
        if (g->window) g->renderer = engine::Renderer::Create({960, 540, VEK_CONTENT_DIR}, g->error);
        return g;
    }();
    return *gpu;
}

}  // namespace vek::bench
