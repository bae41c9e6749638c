/*
 * Describes the render module's assets, enums, components and volume settings to the content type
 * registry, binding each content field name to a member. RegisterRenderTypes is the way in: it
 * registers the volume and pipeline types through a helper, which ends by handing over to the
 * volume track's own registration, and then adds materials, meshes, cameras, lights and colour
 * grading. Validators take their object as const and carry on after an error, so one pass over an
 * object can report several fields. The field names are the content format, so renaming one here
 * changes what content must say.
 */
#include "engine/render/render_types.h"

#include "engine/content/type_registry.h"
#include "engine/render/color_grading.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/volume.h"
#include "engine/render/volume_track.h"

#include <cmath>
#include <typeindex>
#include <unordered_set>

namespace vek::engine {

namespace {

// The finite test is what rejects infinity, which would pass the comparison alone; NaN fails both.
// Zero is not positive, so fields that may be 0 need their own test.
bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

// The override flag is bound through VolumeParameterBase and so is the same member for every
// parameter type, while `value` is bound through P because its type differs between them.
template <typename P>
void RegisterParameter(TypeRegistry& registry, std::string name) {
    registry.Struct<P>(std::move(name))
        .Field("override", &VolumeParameterBase::overrideState)
        .Field("value", &P::value);
}

void RegisterVolumeTypes(TypeRegistry& registry) {
    registry.Asset<RenderTexture>("RenderTexture")
        .Field("name", &RenderTexture::name)
        .Validate([](const RenderTexture& t, ValidationContext& v) {
            // Only an empty name is caught. The check sees one texture at a time, so two textures
            // sharing a name both pass here.
            if (t.name.empty()) v.Error("name", "a render texture needs a name (materials sample it by that name)");
        });
    RegisterParameter<BoolParameter>(registry, "BoolParameter");
    RegisterParameter<FloatParameter>(registry, "FloatParameter");
    RegisterParameter<ClampedFloatParameter>(registry, "ClampedFloatParameter");
    RegisterParameter<ColorParameter>(registry, "ColorParameter");
    RegisterParameter<Vector2Parameter>(registry, "Vector2Parameter");
    RegisterParameter<TextureParameter>(registry, "TextureParameter");

    // These numbers are written out by hand and must equal the enumerators of RenderPassEvent:
    // moving an event in the header without changing it here would make content select a different
    // point of the frame.
    registry.Enum<RenderPassEvent>("RenderPassEvent", {{"BeforeRendering", 0},
                                                       {"BeforeRenderingOpaques", 250},
                                                       {"AfterRenderingOpaques", 300},
                                                       {"AfterRenderingTransparents", 500},
                                                       {"BeforeRenderingPostProcessing", 550},
                                                       {"AfterRenderingPostProcessing", 600},
                                                       {"AfterRendering", 1000}});
    registry.Enum<VolumeShape>("VolumeShape", {{"Box", 0}, {"Sphere", 1}});
    registry.Component<Volume>("Volume")
        .Field("isGlobal", &Volume::isGlobal)
        .Field("shape", &Volume::shape)
        .Field("size", &Volume::size)
        .Field("radius", &Volume::radius)
        .Field("blendDistance", &Volume::blendDistance)
        .Field("priority", &Volume::priority)
        .Field("weight", &Volume::weight)
        .Field("profile", &Volume::profile)
        .Validate([](const Volume& vol, ValidationContext& v) {
            // NaN compares false with both bounds, so without the finite test it would pass as a
            // valid weight. Both ends of the range are accepted.
            if (!std::isfinite(vol.weight) || vol.weight < 0.0f || vol.weight > 1.0f)
                v.Error("weight", "must lie between 0 and 1");
            if (!std::isfinite(vol.priority)) v.Error("priority", "must be finite");
            if (!std::isfinite(vol.blendDistance) || vol.blendDistance < 0.0f)
                v.Error("blendDistance", "must be finite and at least 0");
            // Size matters only to a local box: (4, 0, 4) is an error there but passes on a global
            // volume or a sphere, whose size is not checked.
            if (!vol.isGlobal && vol.shape == VolumeShape::Box &&
                !(Positive(vol.size.x) && Positive(vol.size.y) && Positive(vol.size.z)))
                v.Error("size", "every edge of a local box must be finite and above 0");
            if (!vol.isGlobal && vol.shape == VolumeShape::Sphere && !Positive(vol.radius))
                v.Error("radius", "a local sphere needs a finite radius above 0");
            // Kinds already met in this profile, keyed by type. insert reports false for a repeat,
            // so the error lands on the later entry: the same kind at indices 0 and 2 flags
            // profile[2].
            std::unordered_set<std::type_index> kinds;
            for (size_t i = 0; i < vol.profile.size(); ++i) {
                const VolumeComponent& c = *vol.profile[i];
                if (!kinds.insert(typeid(c)).second)
                    v.Error("profile[" + std::to_string(i) + "]", "a profile holds each kind of settings once");
            }
        });
    registry.Kind<VolumeComponent, AtmosphereVolume>("AtmosphereVolume")
        .Field("fogColor", &AtmosphereVolume::fogColor)
        .Field("fogDensity", &AtmosphereVolume::fogDensity)
        .Field("lightTint", &AtmosphereVolume::lightTint)
        .Field("ambientTint", &AtmosphereVolume::ambientTint);
    registry.Component<SlowMotionVolume>("SlowMotionVolume")
        .Field("fullBelow", &SlowMotionVolume::fullBelow)
        .Validate([](const SlowMotionVolume& s, ValidationContext& v) {
            // The range is half open: 0 and 0.99 pass, 1 is rejected.
            if (!std::isfinite(s.fullBelow) || s.fullBelow < 0.0f || s.fullBelow >= 1.0f)
                v.Error("fullBelow", "must be a time scale from 0 up to (not including) 1");
        });
    // The list owns its features through the RenderFeature base; no concrete kind of feature is
    // registered here.
    registry.Component<RenderPipeline>("RenderPipeline").Field("features", &RenderPipeline::features);
    RegisterVolumeTrack(registry);
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& registry) {
    RegisterVolumeTypes(registry);
    registry.Asset<Material>("Material")
        .Field("name", &Material::name)
        .Field("shader", &Material::shader)
        .Field("floats", &Material::floats_)
        .Field("vectors", &Material::vectors_)
        .Field("colors", &Material::colors_)
        .Field("textures", &Material::textures_);

    registry.Enum<MeshKind>("MeshKind",
                            {{"Capsule", 0}, {"Box", 1}, {"Sphere", 2}, {"Cylinder", 3}, {"Disc", 4}, {"Plane", 5}});

    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Validate([](const MeshRenderer& r, ValidationContext& v) {
            // A flat mesh skips only the y test, so size (2, 0, 2) passes for it and fails for any
            // other mesh. The same flag picks the message, keeping the text in step with the rule
            // applied.
            const bool flat = IsFlat(r.mesh);
            if (!Positive(r.size.x) || (!flat && !Positive(r.size.y)) || !Positive(r.size.z))
                v.Error("size", flat ? "x and z must be finite and above 0 (a flat mesh ignores y)"
                                     : "every axis must be finite and above 0");
        });

    registry.Component<RenderCamera>("RenderCamera")
        .Field("fieldOfView", &RenderCamera::fieldOfView)
        .Field("nearClip", &RenderCamera::nearClip)
        .Field("farClip", &RenderCamera::farClip)
        .Field("clearColor", &RenderCamera::clearColor)
        .Field("skyColor", &RenderCamera::skyColor)
        .Field("postProcessing", &RenderCamera::postProcessing)
        .Validate([](const RenderCamera& c, ValidationContext& v) {
            // Both ends are excluded: a perspective projection scales by the tangent of half the
            // angle, which is 0 at 0 degrees and unbounded towards 180.
            if (!Positive(c.fieldOfView) || c.fieldOfView >= 180.0f)
                v.Error("fieldOfView", "must be an angle in degrees between 0 and 180");
            if (!Positive(c.nearClip)) v.Error("nearClip", "must be a distance above 0");
            // Written as a negated "greater than" so that a NaN nearClip also fails here; `farClip
            // <= nearClip` would be false for it. Equal distances are rejected too, as they leave
            // no depth range.
            if (!std::isfinite(c.farClip) || !(c.farClip > c.nearClip))
                v.Error("farClip", "must be finite and beyond nearClip");
        });

    registry.Component<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient)
        .Field("shadows", &DirectionalLight::shadows)
        .Validate([](const DirectionalLight& l, ValidationContext& v) {
            // Zero is a valid intensity, which is why Positive is not used.
            if (!std::isfinite(l.intensity) || l.intensity < 0.0f)
                v.Error("intensity", "must be finite and at least 0");
        });

    registry.Component<ColorGrading>("ColorGrading")
        .Field("lift", &ColorGrading::lift)
        .Field("gamma", &ColorGrading::gamma)
        .Field("gain", &ColorGrading::gain)
        .Field("saturation", &ColorGrading::saturation)
        .Validate([](const ColorGrading& g, ValidationContext& v) {
            // One error covers the whole field, however many channels fail. Lift and gain have no
            // check, so any value is accepted for them here.
            if (!Positive(g.gamma.r) || !Positive(g.gamma.g) || !Positive(g.gamma.b))
                v.Error("gamma", "every channel must be finite and above 0");
            if (!std::isfinite(g.saturation) || g.saturation < 0.0f)
                v.Error("saturation", "must be finite and at least 0");
        });
}

}  // namespace vek::engine
