// Draws a world's particle systems: camera-facing quads, instanced, one draw per system.
//
// Contract:
// - Needs a current GL context for its whole life (created and destroyed by the renderer).
// - `Draw` runs after the opaque meshes, into the bound target: depth tested against them, never
//   writing depth. Alpha-blended systems draw first, then additive ones, each in scene order.
// - A particle is a quad facing the camera, of its size in units, tinted by its colour (alpha as
//   opacity) through a soft dot generated at start; a system with `stretch` above 0 draws its
//   particles as quads stretched along their velocity (sparks, slashes).
// - Colours are linear; the shader writes display colours (gamma 2.2), as the material shaders do.
// - Buffers grow only past their largest size so far, so a steady frame allocates nothing.
#pragma once

#include "engine/math/math.h"

#include <memory>
#include <string>

namespace vek::engine {

class ParticleScene;

struct ParticleView {
    Mat4 viewProj;
    Vec3 cameraPosition;
    Vec3 cameraRight;
    Vec3 cameraUp;
};

class ParticleRenderer {
public:
    /// Compiles the shader and generates the dot texture; nullptr with `error` on failure.
    static std::unique_ptr<ParticleRenderer> Create(std::string& error);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    void Draw(const ParticleScene& scene, const ParticleView& view);
    /// Draw calls of the last Draw (one per system with live particles).
    int LastDrawCalls() const { return drawCalls_; }

private:
    ParticleRenderer() = default;
    struct Gl;
    std::unique_ptr<Gl> gl_;
    int drawCalls_ = 0;
};

}  // namespace vek::engine
