// The GPU side of render features (render_pipeline.h): the shader library, the pool of command
// buffers, temporary targets and render textures, and the execution of recorded commands.
//
// Contract:
// - Needs a current GL context for its whole life. `Create` compiles the engine's full-screen
//   shaders and every content shader: each file `shaders/<name>.frag` under the content root is
//   the fragment stage (GLSL 3.30 core, without the #version line) of the shader "<name>" (its
//   path below shaders/, '/' separated). A shader that does not compile fails `Create` with the
//   driver's messages rewritten as "shaders/<name>.frag:LINE:COLUMN: ...", lines of that file.
// - Full-screen shaders get `in vec2 v_Uv` (0..1 over the target), "_MainTex" (the blit source),
//   "_CameraDepthTexture" and "_CameraNormalsTexture" (when a queued pass asked for them; else
//   white), `u_TexelSize` (1/width, 1/height, width, height of the source) and `u_NearFar` (the
//   camera's clip distances), then their material's parameters by name.
// - A frame: `BeginCamera`, then `Run` for each range of events, `Grade` for the colour grading;
//   temporary targets live until the next BeginCamera. A steady frame allocates nothing.
// - A render texture holds what passes drew into it during the current camera's frame: sampled
//   before any pass of this frame drew into it, it reads as white (as no texture), never as the
//   picture of an earlier frame. Passes run in queue order, so a consumer comes after its producer.
#pragma once

#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vek::engine {

class ColorGrading;

class PassExecutor final : public RenderContext {
public:
    /// Loads the image texture of a material's texture name (never 0).
    using TextureLoader = std::function<unsigned(const std::string& name, Log& log)>;

    static std::unique_ptr<PassExecutor> Create(int width, int height, const std::filesystem::path& contentRoot,
                                                TextureLoader loader, std::string& error);
    ~PassExecutor() override;

    const ShaderLookup& Shaders() const;

    /// Starts a camera's frame drawn into framebuffer `cameraTarget`; inputs are textures (0: none).
    void BeginCamera(const CameraFrame& camera, float nearClip, float farClip, unsigned cameraTarget, Log& log);
    void SetInputs(unsigned depthTexture, unsigned normalTexture);
    /// From now on the camera's colour target is framebuffer `cameraTarget`.
    void SetCameraTarget(unsigned cameraTarget);
    /// Runs the queued passes whose event lies in [from, to).
    void Run(const RenderPassQueue& queue, int from, int to);
    /// The colour grading over the camera target, through the same commands.
    void Grade(const ColorGrading& grading);

    const CameraFrame& Camera() const override;
    VolumeStack& Stack() override;
    Log& GetLog() override;
    CommandBuffer& GetCommandBuffer(std::string_view name) override;
    void Execute(CommandBuffer& buffer) override;
    void Release(CommandBuffer& buffer) override;

private:
    struct Impl;
    explicit PassExecutor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vek::engine
