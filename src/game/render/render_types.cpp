/*
 * Describes the screen effects to the content registry in two groups: volume components, which
 * hold the blended settings, and render features, which create and queue the passes that read
 * them. A feature and its component are registered independently; they meet only when a pass looks
 * the component up by type on the volume stack. Structs nested in a feature get a registration of
 * their own.
 */
#include "game/render/render_types.h"

#include "engine/content/type_registry.h"
#include "game/render/screen_effects.h"

namespace vek::game {

namespace {

// Event is declared in SpecialPassFeature, so the base member pointer serves whichever derived
// feature F is. It fits features that have no other field to expose.
template <typename F>
void RegisterSpecialFeature(engine::TypeRegistry& registry, const char* name) {
    registry.Kind<engine::RenderFeature, F>(name).Field("Event", &SpecialPassFeature::Event);
}

}  // namespace

void RegisterRenderTypes(engine::TypeRegistry& registry) {
    using engine::VolumeComponent;
    registry.Kind<VolumeComponent, EdgeEffectProperty>("EdgeEffectProperty")
        .Field("enable", &EdgeEffectProperty::enable)
        .Field("Size黑", &EdgeEffectProperty::Size黑)
        .Field("RT黑", &EdgeEffectProperty::RT黑);
    registry.Kind<VolumeComponent, InvProperty>("InvProperty")
        .Field("enable", &InvProperty::enable)
        .Field("RTB", &InvProperty::RTB)
        .Field("Intensity", &InvProperty::Intensity);
    registry.Kind<VolumeComponent, OutlineProperty_qrz>("OutlineProperty_qrz")
        .Field("enable", &OutlineProperty_qrz::enable)
        .Field("Resolution", &OutlineProperty_qrz::Resolution)
        .Field("Scale", &OutlineProperty_qrz::Scale)
        .Field("DepthThreshold", &OutlineProperty_qrz::DepthThreshold)
        .Field("NormalThreshold", &OutlineProperty_qrz::NormalThreshold)
        .Field("DepthMultiplier", &OutlineProperty_qrz::DepthMultiplier);
    registry.Kind<VolumeComponent, SpecialProperty>("SpecialProperty")
        .Field("enable", &SpecialProperty::enable)
        .Field("RTB", &SpecialProperty::RTB)
        .Field("黑色描边偏移", &SpecialProperty::黑色描边偏移);
    // Has no enable field, unlike the four components above: the pass that reads it runs whatever
    // the values are.
    registry.Kind<VolumeComponent, OutlintVolume>("OutlintVolume")
        .Field("OutlintColor", &OutlintVolume::OutlintColor)
        .Field("Scale", &OutlintVolume::Scale)
        .Field("DepthThreshold", &OutlintVolume::DepthThreshold)
        .Field("NormalThreshold", &OutlintVolume::NormalThreshold)
        .Field("DepthNormalThreshold", &OutlintVolume::DepthNormalThreshold)
        .Field("DepthNormalThresholdScale", &OutlintVolume::DepthNormalThresholdScale);

    registry.Kind<engine::RenderFeature, EdgeEffectRender>("EdgeEffectRender").Field("Event", &EdgeEffectRender::Event);
    RegisterSpecialFeature<InvRender>(registry, "InvRender");
    RegisterSpecialFeature<SpecialRender>(registry, "SpecialRender");
    // Written out instead of using the helper because it adds excludeLayers to the inherited
    // Event.
    registry.Kind<engine::RenderFeature, OutlineRender_qrz>("OutlineRender_qrz")
        .Field("Event", &SpecialPassFeature::Event)
        .Field("excludeLayers", &OutlineRender_qrz::excludeLayers);
    // Describes the type of Outlint's settings field, which the next registration exposes as one
    // nested value.
    registry.Struct<Outlint::Settings>("OutlintSettings")
        .Field("renderPassEvent", &Outlint::Settings::renderPassEvent)
        .Field("shader", &Outlint::Settings::shader);
    registry.Kind<engine::RenderFeature, Outlint>("Outlint").Field("settings", &Outlint::settings);
    // Registered without fields, as the feature has nothing to author: its Create sets the pass
    // event itself.
    registry.Kind<engine::RenderFeature, CustomRenderPassFeature>("CustomRenderPassFeature");
    registry.Struct<TutorialRenderFeature::Settings>("TutorialSettings")
        .Field("passEvent", &TutorialRenderFeature::Settings::passEvent)
        .Field("shader", &TutorialRenderFeature::Settings::shader);
    // The pass event and shader are reached through settings, so content nests them one level
    // deeper than the Event of the features above.
    registry.Kind<engine::RenderFeature, TutorialRenderFeature>("TutorialRenderFeature")
        .Field("settings", &TutorialRenderFeature::settings);
}

}  // namespace vek::game
