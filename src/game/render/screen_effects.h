// Screen effects: the edge, inversion, outline and special black-outline passes, each a render
// feature whose settings are a post-processing volume component.
//
// Contract:
// - `EdgeEffectRender`, `InvRender`, `OutlineRender_qrz`, `SpecialRender`: at creation the pass
//   finds its shader by name (missing: error "Shader not found.", no material). Every camera the
//   pass is queued at the feature's `Event`; it records the camera's colour target at set-up. On
//   execution without material it logs "Material not created." and stops; it stops silently
//   while its volume component is not active (`enable` off); otherwise, in a command buffer named
//   by its tag, it sets the material from the blended component, copies the camera image into
//   its temporary target (screen size, point filtering) and draws it back through the material.
//   The edge pass has two materials (black and white; only black draws, both must exist) and,
//   when `RT黑` holds a render texture, draws into it instead, leaving the camera image alone.
//   That texture holds the edge picture only in frames where the edge pass draws it (elsewhere it
//   reads as no texture), so a material sampling it (the inversion's or the special outline's
//   `RTB`) needs the edge feature listed before its own in the pipeline.
// - `Outlint`: pass at the fixed event before post-processing, shader from its settings (missing:
//   "没有指定Shader"; without material every execution logs "材质初始化失败"). It runs whenever the
//   camera has post-processing on, whatever its settings (no enable switch), with "_ClipToView" the
//   inverse of the camera's projection, temporary "Temp1" (bilinear, high dynamic range), in the
//   buffer "Post Effects".
// - `CustomRenderPassFeature` and `TutorialRenderFeature` are placeholders: their passes draw
//   nothing visible.
#pragma once

#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"

#include <memory>
#include <string>

namespace vek::game {

using engine::RenderPassEvent;

// ---- Settings (volume components) ----

struct EdgeEffectProperty final : engine::VolumeComponentOf<EdgeEffectProperty> {
    engine::BoolParameter enable{false};
    engine::ClampedFloatParameter Size黑{0.0f, 0.0f, 5.0f};
    engine::TextureParameter RT黑;
    EdgeEffectProperty() { Parameters({&enable, &Size黑, &RT黑}); }
    bool IsActive() const { return enable.value; }
};

struct InvProperty final : engine::VolumeComponentOf<InvProperty> {
    engine::BoolParameter enable{false};
    engine::TextureParameter RTB;
    engine::FloatParameter Intensity{1.0f};
    InvProperty() { Parameters({&enable, &RTB, &Intensity}); }
    bool IsActive() const { return enable.value; }
};

struct OutlineProperty_qrz final : engine::VolumeComponentOf<OutlineProperty_qrz> {
    engine::BoolParameter enable{false};
    engine::FloatParameter Resolution{1920.0f};
    engine::ClampedFloatParameter Scale{1.0f, 0.0f, 1.0f};
    engine::ClampedFloatParameter DepthThreshold{0.005f, 0.001f, 0.01f};
    engine::ClampedFloatParameter NormalThreshold{0.0f, 0.0f, 10.0f};
    engine::ClampedFloatParameter DepthMultiplier{1.0f, 0.0f, 100.0f};
    OutlineProperty_qrz() {
        Parameters({&enable, &Resolution, &Scale, &DepthThreshold, &NormalThreshold, &DepthMultiplier});
    }
    bool IsActive() const { return enable.value; }
};

struct SpecialProperty final : engine::VolumeComponentOf<SpecialProperty> {
    engine::BoolParameter enable{false};
    engine::TextureParameter RTB;
    engine::Vector2Parameter 黑色描边偏移{engine::Vec2(0.0f)};
    SpecialProperty() { Parameters({&enable, &RTB, &黑色描边偏移}); }
    bool IsActive() const { return enable.value; }
};

struct OutlintVolume final : engine::VolumeComponentOf<OutlintVolume> {
    engine::ColorParameter OutlintColor{engine::Vec4(1.0f)};
    engine::ClampedFloatParameter Scale{1.0f, 0.0f, 10.0f};
    engine::ClampedFloatParameter DepthThreshold{0.2f, 0.0f, 10.0f};
    engine::ClampedFloatParameter NormalThreshold{0.4f, 0.0f, 1.0f};
    engine::ClampedFloatParameter DepthNormalThreshold{0.5f, 0.0f, 1.0f};
    engine::ClampedFloatParameter DepthNormalThresholdScale{7.0f, 0.0f, 10.0f};
    OutlintVolume() {
        Parameters({&OutlintColor, &Scale, &DepthThreshold, &NormalThreshold, &DepthNormalThreshold,
                    &DepthNormalThresholdScale});
    }
    /// Not consulted by its pass.
    bool IsActive() const { return Scale.Value() > 0.0f; }
};

// ---- Passes ----

/// Copies the camera image to a temporary target and draws it back through one material.
class SpecialPass final : public engine::RenderPass {
public:
    /// Sets the material from the stack's component; false when the component is not active.
    using Apply = bool (*)(engine::VolumeStack& stack, engine::Material& material);
    struct Names {
        const char* shader;
        const char* tag;
        const char* temporary;
    };

    SpecialPass(RenderPassEvent event, Names names, Apply apply);
    void Create(const engine::ShaderLookup& shaders, engine::Log& log);
    void OnCameraSetup(const engine::CameraFrame& camera) override;
    void Execute(engine::RenderContext& context) override;

    const engine::Material* GetMaterial() const { return material_.get(); }

private:
    Names names_;
    Apply apply_;
    std::unique_ptr<engine::Material> material_;
    engine::RenderTargetId current_;
};

class EdgeImageEffectPass final : public engine::RenderPass {
public:
    explicit EdgeImageEffectPass(RenderPassEvent event) { renderPassEvent = event; }
    void Create(const engine::ShaderLookup& shaders, engine::Log& log);
    void OnCameraSetup(const engine::CameraFrame& camera) override { current_ = camera.colorTarget; }
    void Execute(engine::RenderContext& context) override;

    std::unique_ptr<engine::Material> material黑, material白;

private:
    engine::RenderTargetId current_;
};

class OutlintPass final : public engine::RenderPass {
public:
    OutlintPass(RenderPassEvent event, const std::string& shader, const engine::ShaderLookup& shaders,
                engine::Log& log);
    void Execute(engine::RenderContext& context) override;

    std::unique_ptr<engine::Material> material;
};

// ---- Features ----

struct EdgeEffectRender final : engine::RenderFeature {
    RenderPassEvent Event = RenderPassEvent::BeforeRenderingPostProcessing;
    std::unique_ptr<EdgeImageEffectPass> pass;
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) override;
};

/// The three features built on SpecialPass.
struct SpecialPassFeature : engine::RenderFeature {
    RenderPassEvent Event = RenderPassEvent::BeforeRenderingPostProcessing;
    std::unique_ptr<SpecialPass> pass;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) override;

protected:
    void Make(SpecialPass::Names names, SpecialPass::Apply apply, const engine::ShaderLookup& shaders,
              engine::Log& log);
};

struct InvRender final : SpecialPassFeature {
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
};

struct OutlineRender_qrz final : SpecialPassFeature {
    /// Authored; the pass does not use it.
    int excludeLayers = 0;
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
};

struct SpecialRender final : SpecialPassFeature {
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
};

struct Outlint final : engine::RenderFeature {
    struct Settings {
        /// Authored; the pass runs at the fixed event before post-processing.
        RenderPassEvent renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
        std::string shader;
    };
    Settings settings;
    std::string name;
    std::unique_ptr<OutlintPass> pass;
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) override;
};

class CustomRenderPass final : public engine::RenderPass {
public:
    void Execute(engine::RenderContext&) override {}
};

struct CustomRenderPassFeature final : engine::RenderFeature {
    std::unique_ptr<CustomRenderPass> pass;
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) override;
};

class TutorialRenderPass final : public engine::RenderPass {
public:
    void Execute(engine::RenderContext& context) override;

    std::unique_ptr<engine::Material> material;
    engine::RenderTargetId colorTarget;
};

struct TutorialRenderFeature final : engine::RenderFeature {
    struct Settings {
        RenderPassEvent passEvent = RenderPassEvent::BeforeRenderingPostProcessing;
        std::string shader;
    };
    Settings settings;
    std::unique_ptr<TutorialRenderPass> pass;
    void Create(const engine::ShaderLookup& shaders, engine::Log& log) override;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) override;
};

}  // namespace vek::game
