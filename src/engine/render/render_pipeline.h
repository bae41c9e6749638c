// Render features: passes that game code adds to every camera's frame, recorded as command
// buffers the renderer executes. No GPU code: features and their tests need no context.
//
// Contract:
// - A `RenderPipeline` component (one per scene; the first active one counts) lists features,
//   kinds of the family `RenderFeature`. The renderer calls `Create` once per feature before its
//   first frame with it, then every frame, for the camera it draws: `AddRenderPasses` on every
//   feature in list order; the enqueued passes then run in order of their `renderPassEvent`
//   (enqueue order among equals): `OnCameraSetup`, then `Execute` at that point of the frame.
// - Events, the points of the frame: passes at or below AfterRenderingOpaques run after the
//   opaque meshes, below BeforeRenderingPostProcessing after the particles, below
//   AfterRenderingPostProcessing before the colour grading (the built-in post-processing),
//   everything later after it. The interface and the overlay are drawn after every pass.
// - Commands: `GetTemporaryRT(name, desc)` makes (or reuses) a named screen target for the rest of
//   the camera's frame; `Blit(source, destination, material, pass)` copies, through the material's
//   shader when one is given: the shader samples the source as "_MainTex", and may read
//   "_CameraDepthTexture" (window depth 0..1) and "_CameraNormalsTexture" (view-space normals as
//   n * 0.5 + 0.5) when its pass asked for them with `ConfigureInput`, plus its material's
//   parameters by name. A render texture target keeps what was drawn into it and is sampled by
//   materials whose texture parameter holds its name.
// - Command buffers come from the context's pool by name; recording allocates nothing once a
//   buffer has grown to its size. Execute runs them at once; Release returns them.
// - Shaders are found by name (`ShaderLookup`): content shaders and the engine's own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class Log;
class Material;
struct RenderTexture;
class VolumeStack;

/// Points of a camera's frame, ordered by number.
enum class RenderPassEvent : int {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

/// Inputs a pass reads, produced for the camera's frame when a queued pass asks.
enum class RenderPassInput : uint8_t { None = 0, Depth = 1, Normal = 2 };

/// A render target a command names: the camera's colour target, a temporary one, or a render
/// texture.
struct RenderTargetId {
    enum class Kind : uint8_t { None, Camera, Temporary, Texture };
    Kind kind = Kind::None;
    int index = -1;                          // Temporary: the slot in the frame
    const RenderTexture* texture = nullptr;  // Texture
    static RenderTargetId CameraTarget() { return {Kind::Camera, -1, nullptr}; }
    static RenderTargetId Of(const RenderTexture& t) { return {Kind::Texture, -1, &t}; }
};

enum class FilterMode : uint8_t { Point, Bilinear };

/// What a temporary target is made of (pixels; colour only, no depth buffer).
struct RenderTargetDesc {
    int width = 0;
    int height = 0;
    FilterMode filter = FilterMode::Point;
    bool highDynamicRange = false;
};

class CommandBuffer {
public:
    struct Command {
        enum class Kind : uint8_t { GetTemporary, Blit };
        Kind kind;
        RenderTargetId source, destination;  // Blit; GetTemporary: destination
        const Material* material = nullptr;
        int pass = 0;
        RenderTargetDesc desc;  // GetTemporary
    };

    const std::string& Name() const { return name_; }
    /// A temporary target under `name` for the camera's frame (same name: the same target).
    RenderTargetId GetTemporaryRT(std::string_view name, const RenderTargetDesc& desc);
    void Blit(RenderTargetId source, RenderTargetId destination, const Material* material = nullptr, int pass = 0);
    const std::vector<Command>& Commands() const { return commands_; }

    /// Pool use: a buffer is named when taken and emptied when released.
    void Reset(std::string_view name);
    /// Names of temporary targets by slot; a context shares one table among its buffers so that
    /// a name means the same target in all of them (without one, the buffer keeps its own).
    using TemporarySlots = std::vector<std::string>;
    void SetTemporarySlots(TemporarySlots* slots) { slots_ = slots; }
    const std::string& TemporaryName(int index) const { return Slots()[static_cast<size_t>(index)]; }

private:
    TemporarySlots& Slots() { return slots_ ? *slots_ : ownSlots_; }
    const TemporarySlots& Slots() const { return slots_ ? *slots_ : ownSlots_; }

    std::string name_;
    std::vector<Command> commands_;
    TemporarySlots* slots_ = nullptr;
    TemporarySlots ownSlots_;
};

/// The camera a frame is drawn from, as passes see it.
struct CameraFrame {
    int width = 0, height = 0;  // pixels of the colour target
    Mat4 projection{1.0f};      // view to clip, the device's convention for texture targets
    Vec3 position{0.0f};
    bool postProcessing = true;
    RenderTargetId colorTarget = RenderTargetId::CameraTarget();
};

class ShaderLookup {
public:
    virtual ~ShaderLookup() = default;
    /// Whether a shader of this name exists (compiled and usable).
    virtual bool Has(std::string_view name) const = 0;
};

/// What a pass executes against; the renderer provides it.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    virtual const CameraFrame& Camera() const = 0;
    virtual VolumeStack& Stack() = 0;
    virtual Log& GetLog() = 0;
    virtual CommandBuffer& GetCommandBuffer(std::string_view name) = 0;
    virtual void Execute(CommandBuffer& buffer) = 0;
    virtual void Release(CommandBuffer& buffer) = 0;
};

class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void OnCameraSetup(const CameraFrame&) {}
    virtual void Execute(RenderContext& context) = 0;

    RenderPassEvent renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
    /// Bits of RenderPassInput.
    uint8_t inputs = 0;
    void ConfigureInput(RenderPassInput input) { inputs |= static_cast<uint8_t>(input); }
};

/// The passes of one camera's frame (capacity kept between frames).
class RenderPassQueue {
public:
    void Enqueue(RenderPass& pass) { passes_.push_back(&pass); }
    void Clear() { passes_.clear(); }
    /// Orders by event, stable, without allocating.
    void Sort();
    const std::vector<RenderPass*>& Passes() const { return passes_; }

private:
    std::vector<RenderPass*> passes_;
};

class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    /// Once, before the feature's first frame: look shaders up, make passes and materials.
    virtual void Create(const ShaderLookup& shaders, Log& log) = 0;
    virtual void AddRenderPasses(RenderPassQueue& queue, const CameraFrame& camera) = 0;

    bool created = false;  // set by the renderer after Create
};

/// The scene's render features (authored on this component).
class RenderPipeline final : public Component {
public:
    std::vector<std::unique_ptr<RenderFeature>> features;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// The world's active pipelines; the first one draws.
class RenderPipelines final : public WorldSystem {
public:
    explicit RenderPipelines(World&) {}
    void Add(RenderPipeline& p);
    void Remove(RenderPipeline& p);
    RenderPipeline* Active() const { return list_.empty() ? nullptr : list_.front(); }

private:
    std::vector<RenderPipeline*> list_;
};

}  // namespace vek::engine
