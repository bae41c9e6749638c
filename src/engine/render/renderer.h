// The renderer: draws a world's RenderScene with OpenGL 3.3 core into an offscreen target.
//
// Contract:
// - Needs a current GL context (gl_window.h) for its whole life; create it after the context and
//   destroy it before. `Create` compiles every built-in shader and returns nullptr with the
//   driver's error when one fails.
// - Every frame draws into its own target of the settings' size (a framebuffer object): the
//   window shows it with `PresentTo`, a screenshot reads it with `ReadPixels`.
// - Attached to a world, it draws in FramePhase::Render of every frame: the shadow map of the
//   first DirectionalLight (cast by every opaque part of a solid kind: flat kinds are ground and
//   decals and cast none), then every MeshRenderer from the first RenderCamera (clear colour or
//   sky, lit or unlit materials, "_Dissolve"; surfaces of opacity below 1 blended after the
//   opaque ones, farthest first, without depth or normals, and at opacity 0 not at all), then
//   the particle systems, then the active ColorGrading
//   filter on that image (color_grading.h), then, with the debug view on, what DebugLines holds,
//   then the interface (ui_batch.h), then the ScreenOverlay. The first active RenderPipeline's
//   features add their passes to that frame at their events (render_pipeline.h); the volume stack
//   is blended for the camera first (volume.h), and its AtmosphereVolume sets the frame's fog
//   and light tints. Passes after the particles and the grading work
//   on the resolved single-sampled image, and the rest of the frame is then drawn there. The frame's debug lines and overlay
//   shapes are then dropped. With no camera it clears to the default clear colour and draws only
//   the interface and the overlay. The interface's shader is built the first time a world has an
//   interface to draw; if it fails, one error is logged and the interface is not drawn.
// - F1 going down (the world's input) toggles the debug view at that frame's render. DebugLines
//   is enabled exactly while the debug view is on and a renderer is attached, so shapes submitted
//   show from the frame after the view went on.
// - Material parameters are resolved by name once per material (and again only when its
//   revision changes); meshes and textures are uploaded once and shared. An unknown shader name
//   draws with "Lit" and an unreadable texture with white, each after one warning in the log.
// - A steady frame allocates nothing.
#pragma once

#include "engine/render/image_file.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vek::engine {

class World;

struct RendererSettings {
    int width = 960;   // pixels of the target
    int height = 540;  // pixels of the target
    /// Texture names are paths of image files relative to this folder (the content root).
    std::filesystem::path textureRoot;
    /// Samples per pixel of the target (smooth edges); clamped to what the GPU offers, 1 is off.
    /// Off by default: on the software rasteriser the game ships on, several samples cost as
    /// much as the rest of the frame, and the game's outline pass smooths its silhouettes itself.
    int samples = 1;
};

class Renderer {
public:
    static std::unique_ptr<Renderer> Create(const RendererSettings& settings, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws `world` in its Render phase from now on (one world at a time), until Detach, the
    /// renderer's destruction or the world's, whichever comes first.
    void Attach(World& world);
    void Detach();

    /// Draws `world` into the target now.
    void Render(World& world);
    /// Clears the current window's framebuffer to black and copies the target into its rectangle
    /// at (`x`, `y`) (pixels from the bottom-left) of `width` x `height` pixels (letterboxing).
    void PresentTo(int x, int y, int width, int height);
    /// The target's pixels, RGB, rows top first.
    Image ReadPixels() const;
    /// Waits until the GPU has finished every command given so far.
    void Finish() const;

    int Width() const;
    int Height() const;
    bool DebugView() const;
    void SetDebugView(bool on);

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vek::engine
