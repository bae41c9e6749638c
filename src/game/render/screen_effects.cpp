/*
 * Implements full-screen effects as features that own passes. A feature's Create builds its pass
 * and looks up the shader; AddRenderPasses then queues that pass for a camera, and Execute fills
 * the material from the volume stack and records the drawing. Apart from the two placeholders, the
 * passes share CopyThrough for the drawing itself. A missing shader does not stop the queuing: the
 * pass stays without material and reports it on execution. Materials belong to the passes and are
 * reused from frame to frame, so parameters keep their last values until overwritten.
 */
#include "game/render/screen_effects.h"

#include "engine/core/log.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace vek::game {

namespace {

using engine::RenderTargetId;

// Parameter names, built once: setting an existing parameter then allocates nothing.
const std::string kSize = "_Size";
const std::string kRTB = "_RTB";
const std::string kIntensity = "_Intensity";
const std::string kResolution = "_Resolution";
const std::string kScale = "_Scale";
const std::string kDepthThreshold = "_DepthThreshold";
const std::string kNormalThreshold = "_NormalThreshold";
const std::string kDepthMultiplier = "_DepthMultiplier";
const std::string kBlackOffset = "_BlackOffsset";
const std::string kColor = "_Color";
const std::string kClipToView = "_ClipToView";
const std::string kDepthNormalThreshold = "_DepthNormalThreshold";
const std::string kDepthNormalThresholdScale = "_DepthNormalThresholdScale";

// Does not check the shader name; callers test it with ShaderLookup first, so that a null material
// can stand for a missing shader.
std::unique_ptr<engine::Material> MakeMaterial(const std::string& shader) {
    auto m = std::make_unique<engine::Material>();
    m->name = shader;
    m->shader = shader;
    return m;
}

/// A texture parameter's render texture as a material texture name (empty: none), written only
/// when it changes (a texture write makes the renderer rebind the material).
void SetTexture(engine::Material& material, const std::string& parameter, const engine::TextureParameter& value) {
    static const std::string none;
    const std::string& name = value.Get() ? value.Get()->name : none;
    // The HasTexture test covers the first call: even an empty name is then written once, so the
    // parameter exists from there on. Later calls write only on a different name.
    if (!material.HasTexture(parameter) || material.GetTexture(parameter) != name) material.SetTexture(parameter, name);
}

/// Steps b to d of the common pattern: copy to the temporary target and back through the material.
void CopyThrough(engine::RenderContext& context, engine::CommandBuffer& buffer, const char* temporary,
                 const engine::RenderTargetDesc& desc, RenderTargetId current, RenderTargetId destination,
                 const engine::Material& material) {
    // The detour is needed because source and destination are usually the same target, and a
    // target cannot be sampled while it is being drawn into.
    const RenderTargetId temp = buffer.GetTemporaryRT(temporary, desc);
    buffer.Blit(current, temp);
    // Pass 0 of the material's shader does the effect; the blit before it has no material and is a
    // plain copy. The material is handed over by address, so it must stay alive until the buffer
    // has been executed.
    buffer.Blit(temp, destination, &material, 0);
    // Execution comes before release, since the recorded commands live in the buffer being given
    // back.
    context.Execute(buffer);
    context.Release(buffer);
}

engine::RenderTargetDesc ScreenDesc(const engine::CameraFrame& camera, engine::FilterMode filter, bool hdr) {
    return {camera.width, camera.height, filter, hdr};
}

// The Apply functions test IsActive before touching the material and return false when it is off,
// which tells SpecialPass::Execute to draw nothing.
bool ApplyInv(engine::VolumeStack& stack, engine::Material& m) {
    const InvProperty& v = stack.Get<InvProperty>();
    if (!v.IsActive()) return false;
    SetTexture(m, kRTB, v.RTB);
    m.SetFloat(kIntensity, v.Intensity.value);
    return true;
}

bool ApplyOutline(engine::VolumeStack& stack, engine::Material& m) {
    const OutlineProperty_qrz& v = stack.Get<OutlineProperty_qrz>();
    if (!v.IsActive()) return false;
    m.SetFloat(kResolution, v.Resolution.value);
    m.SetFloat(kScale, v.Scale.Value());
    m.SetFloat(kDepthThreshold, v.DepthThreshold.Value());
    m.SetFloat(kNormalThreshold, v.NormalThreshold.Value());
    m.SetFloat(kDepthMultiplier, v.DepthMultiplier.Value());
    return true;
}

bool ApplySpecial(engine::VolumeStack& stack, engine::Material& m) {
    const SpecialProperty& v = stack.Get<SpecialProperty>();
    if (!v.IsActive()) return false;
    SetTexture(m, kRTB, v.RTB);
    // The shader parameter is a four-component vector, so the two-component offset fills x and y:
    // (2, -1) becomes (2, -1, 0, 0).
    m.SetVector(kBlackOffset, engine::Vec4(v.黑色描边偏移.value.x, v.黑色描边偏移.value.y, 0.0f, 0.0f));
    return true;
}

}  // namespace

// ---- SpecialPass ----

SpecialPass::SpecialPass(RenderPassEvent event, Names names, Apply apply) : names_(names), apply_(apply) {
    // renderPassEvent belongs to the base class, so it is assigned here and not in the initializer
    // list.
    renderPassEvent = event;
}

// On a missing shader material_ is left as it was, null for a new pass, and Execute relies on that
// to detect the failure.
void SpecialPass::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    if (!shaders.Has(names_.shader)) {
        log.Error("Shader not found.");
        return;
    }
    material_ = MakeMaterial(names_.shader);
}

// Execute draws from and into this target, so set-up must run for the camera before execution
// does.
void SpecialPass::OnCameraSetup(const engine::CameraFrame& camera) { current_ = camera.colorTarget; }

void SpecialPass::Execute(engine::RenderContext& context) {
    if (!material_) {
        context.GetLog().Error("Material not created.");
        return;
    }
    // Decided before a command buffer is requested, so this early return has none to give back.
    if (!apply_(context.Stack(), *material_)) return;
    engine::CommandBuffer& buffer = context.GetCommandBuffer(names_.tag);
    // current_ is both source and destination: the camera image is replaced by its processed copy.
    // Point filtering suits a copy of the same size, where texels map one to one.
    CopyThrough(context, buffer, names_.temporary, ScreenDesc(context.Camera(), engine::FilterMode::Point, false),
                current_, current_, *material_);
}

// ---- EdgeImageEffectPass ----

void EdgeImageEffectPass::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    constexpr const char* kShader = "Vek/Edge2";
    if (!shaders.Has(kShader)) {
        log.Error("Shader not found.");
        return;
    }
    // Both materials use the same shader but are separate objects, so their parameters can differ.
    material黑 = MakeMaterial(kShader);
    material白 = MakeMaterial(kShader);
}

void EdgeImageEffectPass::Execute(engine::RenderContext& context) {
    if (!material黑 || !material白) {
        context.GetLog().Error("Material not created.");
        return;
    }
    const EdgeEffectProperty& v = context.Stack().Get<EdgeEffectProperty>();
    // Returns before the command buffer is fetched, as CopyThrough below is what releases it.
    if (!v.IsActive()) return;
    engine::CommandBuffer& buffer = context.GetCommandBuffer("Render EdgeEffect");
    material黑->SetFloat(kSize, v.Size黑.Value());
    // Without a render texture the edge picture goes back onto the camera image. With one, only
    // the second blit is redirected; the source is still the camera's target.
    const RenderTargetId destination = v.RT黑.Get() ? RenderTargetId::Of(*v.RT黑.Get()) : current_;
    CopyThrough(context, buffer, "EdgeEffect", ScreenDesc(context.Camera(), engine::FilterMode::Point, false), current_,
                destination, *material黑);
}

// ---- OutlintPass ----

OutlintPass::OutlintPass(RenderPassEvent event, const std::string& shader, const engine::ShaderLookup& shaders,
                         engine::Log& log) {
    renderPassEvent = event;
    // Depth and normals are requested before the shader check, so the request stands even when no
    // material is made.
    ConfigureInput(engine::RenderPassInput::Depth);
    ConfigureInput(engine::RenderPassInput::Normal);
    // An empty name and an unknown one end the same way: one error now, a null material, and a
    // further error at each execution.
    if (shader.empty() || !shaders.Has(shader)) {
        log.Error("没有指定Shader");
        return;
    }
    material = MakeMaterial(shader);
}

void OutlintPass::Execute(engine::RenderContext& context) {
    if (!material) {
        context.GetLog().Error("材质初始化失败");
        return;
    }
    const engine::CameraFrame& camera = context.Camera();
    // Comes after the material check, so a missing material is logged even for cameras with
    // post-processing off.
    if (!camera.postProcessing) return;
    const OutlintVolume& v = context.Stack().Get<OutlintVolume>();
    engine::CommandBuffer& buffer = context.GetCommandBuffer("Post Effects");
    material->SetColor(kColor, v.OutlintColor.value);
    // Undoes the projection, letting the shader turn clip-space positions back into view space. It
    // is recomputed on each execution because the projection belongs to the camera being drawn.
    material->SetMatrix(kClipToView, glm::inverse(camera.projection));
    material->SetFloat(kScale, v.Scale.Value());
    material->SetFloat(kDepthThreshold, v.DepthThreshold.Value());
    material->SetFloat(kNormalThreshold, v.NormalThreshold.Value());
    material->SetFloat(kDepthNormalThreshold, v.DepthNormalThreshold.Value());
    material->SetFloat(kDepthNormalThresholdScale, v.DepthNormalThresholdScale.Value());
    // Takes the target straight from the context's camera, so this pass needs no OnCameraSetup.
    CopyThrough(context, buffer, "Temp1", ScreenDesc(camera, engine::FilterMode::Bilinear, true), camera.colorTarget,
                camera.colorTarget, *material);
}

// ---- Features ----

void EdgeEffectRender::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    // Event is copied into the pass here; changing it afterwards has no effect until Create runs
    // again.
    pass = std::make_unique<EdgeImageEffectPass>(Event);
    pass->Create(shaders, log);
}

void EdgeEffectRender::AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame&) {
    // pass is null until Create has run. A pass without material is still queued, and its Execute
    // does the reporting.
    if (pass) queue.Enqueue(*pass);
}

void SpecialPassFeature::Make(SpecialPass::Names names, SpecialPass::Apply apply, const engine::ShaderLookup& shaders,
                              engine::Log& log) {
    // Replaces any earlier pass, so settings made on the old one, such as its inputs, have to be
    // made again.
    pass = std::make_unique<SpecialPass>(Event, names, apply);
    pass->Create(shaders, log);
}

void SpecialPassFeature::AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame&) {
    if (pass) queue.Enqueue(*pass);
}

void InvRender::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    // The three names are, in order, the shader, the command buffer tag and the temporary target.
    Make({"Inv", "Render f3", "f3"}, ApplyInv, shaders, log);
}

void OutlineRender_qrz::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    Make({"Shader Graphs/Outline_qrz", "Outline Special", "Special"}, ApplyOutline, shaders, log);
    // Must follow Make, which creates the pass these requests are made on.
    pass->ConfigureInput(engine::RenderPassInput::Depth);
    pass->ConfigureInput(engine::RenderPassInput::Normal);
}

void SpecialRender::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    Make({"f2", "Render Special", "Special"}, ApplySpecial, shaders, log);
}

void Outlint::Create(const engine::ShaderLookup& shaders, engine::Log& log) {
    name = "Outlint";
    // The constructor does the shader lookup itself, so there is no separate Create call on this
    // pass as there is for the edge and special passes.
    pass = std::make_unique<OutlintPass>(RenderPassEvent::BeforeRenderingPostProcessing, settings.shader, shaders, log);
}

void Outlint::AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame&) {
    if (pass) queue.Enqueue(*pass);
}

void CustomRenderPassFeature::Create(const engine::ShaderLookup&, engine::Log&) {
    pass = std::make_unique<CustomRenderPass>();
    // Set after construction because the pass has no constructor taking an event.
    pass->renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
}

void CustomRenderPassFeature::AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame&) {
    if (pass) queue.Enqueue(*pass);
}

void TutorialRenderPass::Execute(engine::RenderContext& context) {
    engine::CommandBuffer& buffer = context.GetCommandBuffer("TutorialPass");
    buffer.Blit(RenderTargetId{}, colorTarget);  // an empty source: nothing is copied
    context.Execute(buffer);
    context.Release(buffer);
}

void TutorialRenderFeature::Create(const engine::ShaderLookup& shaders, engine::Log&) {
    pass = std::make_unique<TutorialRenderPass>();
    pass->renderPassEvent = settings.passEvent;
    // An empty or unknown shader name just leaves the material null, without a log entry; Execute
    // does not read the material.
    if (!settings.shader.empty() && shaders.Has(settings.shader)) pass->material = MakeMaterial(settings.shader);
}

void TutorialRenderFeature::AddRenderPasses(engine::RenderPassQueue& queue, const engine::CameraFrame& camera) {
    if (!pass) return;
    // The target is handed over at queuing time, and the pass holds only one, so a later call for
    // another camera overwrites it.
    pass->colorTarget = camera.colorTarget;
    queue.Enqueue(*pass);
}

}  // namespace vek::game
