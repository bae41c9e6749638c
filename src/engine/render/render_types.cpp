#include "engine/render/render_types.h"

#include "engine/content/type_registry.h"
#include "engine/render/color_grading.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"

#include <cmath>

namespace vek::engine {

namespace {

bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

void RegisterRenderTypes(TypeRegistry& registry) {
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
        .Validate([](const RenderCamera& c, ValidationContext& v) {
            if (!Positive(c.fieldOfView) || c.fieldOfView >= 180.0f)
                v.Error("fieldOfView", "must be an angle in degrees between 0 and 180");
            if (!Positive(c.nearClip)) v.Error("nearClip", "must be a distance above 0");
            if (!std::isfinite(c.farClip) || !(c.farClip > c.nearClip))
                v.Error("farClip", "must be finite and beyond nearClip");
        });

    registry.Component<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient)
        .Field("shadows", &DirectionalLight::shadows)
        .Validate([](const DirectionalLight& l, ValidationContext& v) {
            if (!std::isfinite(l.intensity) || l.intensity < 0.0f)
                v.Error("intensity", "must be finite and at least 0");
        });

    registry.Component<ColorGrading>("ColorGrading")
        .Field("lift", &ColorGrading::lift)
        .Field("gamma", &ColorGrading::gamma)
        .Field("gain", &ColorGrading::gain)
        .Field("saturation", &ColorGrading::saturation)
        .Validate([](const ColorGrading& g, ValidationContext& v) {
            if (!Positive(g.gamma.r) || !Positive(g.gamma.g) || !Positive(g.gamma.b))
                v.Error("gamma", "every channel must be finite and above 0");
            if (!std::isfinite(g.saturation) || g.saturation < 0.0f)
                v.Error("saturation", "must be finite and at least 0");
        });
}

}  // namespace vek::engine
