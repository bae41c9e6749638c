/*
 * Describes the camera enums, structs and components to the content registry: the names they go
 * by, the members behind those names and the checks on their values. Each Field ties a name to a
 * member, and each Validate reports a bad value against the field at fault. Many checks guard what
 * the camera code would otherwise accept without a word, such as a negative damping time, which
 * Damp treats as rigid.
 */
#include "engine/camera/camera_types.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_impulse.h"
#include "engine/camera/virtual_camera.h"
#include "engine/content/type_registry.h"

namespace vek::engine {

namespace {

void NotNegative(ValidationContext& v, const char* field, float value) {
    // Negated so that NaN is reported as well, since it fails every ordered comparison; 0 passes.
    if (!(value >= 0.0f)) v.Error(field, "must be 0 or more");
}

}  // namespace

void RegisterCameraTypes(TypeRegistry& registry) {
    registry.Enum<CameraBlendStyle>(
        "CameraBlendStyle",
        {{"Cut", 0}, {"EaseInOut", 1}, {"EaseIn", 2}, {"EaseOut", 3}, {"Linear", 4}, {"Custom", 5}});
    registry.Enum<CameraUpdateMethod>("CameraUpdateMethod", {{"FixedStep", 0}, {"PerFrame", 1}, {"Late", 2}});
    // The numbers follow the declaration order of ImpulseShape, from Custom = 0 to Rumble = 3.
    // Reordering the enum without this list would make a name stand for another shape.
    registry.Enum<ImpulseShape>("ImpulseShape", {{"Custom", 0}, {"Bump", 1}, {"Explosion", 2}, {"Rumble", 3}});

    registry.Struct<CameraBlendDefinition>("CameraBlendDefinition")
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time)
        .Field("curve", &CameraBlendDefinition::curve)
        .Validate([](const CameraBlendDefinition& b, ValidationContext& v) {
            NotNegative(v, "time", b.time);
            // The curve is required for the Custom style alone; other styles may leave it empty.
            if (b.style == CameraBlendStyle::Custom && b.curve.Empty())
                v.Error("curve", "a Custom blend needs a curve");
        });
    registry.Struct<CameraBlendOverride>("CameraBlendOverride")
        .Field("from", &CameraBlendOverride::from)
        .Field("to", &CameraBlendOverride::to)
        .Field("blend", &CameraBlendOverride::blend)
        .Validate([](const CameraBlendOverride& o, ValidationContext& v) {
            // Only an empty name is refused; whether a camera of that name exists is not checked
            // here.
            if (o.from.empty()) v.Error("from", "needs a camera name or \"*\"");
            if (o.to.empty()) v.Error("to", "needs a camera name or \"*\"");
        });
    registry.Struct<ImpulseDefinition>("ImpulseDefinition")
        .Field("shape", &ImpulseDefinition::shape)
        .Field("customCurve", &ImpulseDefinition::customCurve)
        .Field("duration", &ImpulseDefinition::duration)
        .Validate([](const ImpulseDefinition& d, ValidationContext& v) {
            // A duration of 0 passes: AddImpulse accepts such an impulse and gives it no slot.
            NotNegative(v, "duration", d.duration);
            // An empty curve reads 0, so a Custom impulse without one would move nothing; the
            // error makes that visible.
            if (d.shape == ImpulseShape::Custom && d.customCurve.Empty())
                v.Error("customCurve", "a Custom shape needs a curve");
        });

    // Takes the base class so that all three camera types can share it. UpdateState clamps to the
    // same range: a value of 200 set in code is used as 179, while here it is an error.
    auto lens = [](const VirtualCamera& c, ValidationContext& v) {
        if (!(c.fieldOfView >= 1.0f && c.fieldOfView <= 179.0f))
            v.Error("fieldOfView", "must be within 1 .. 179 degrees");
    };
    // priority_ is private and reached through VirtualCamera's friend declaration. Binding the
    // member itself bypasses SetPriority, so a priority set this way does not count as a raise.
    registry.Component<FollowLookCamera>("FollowLookCamera")
        .Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("follow", &FollowLookCamera::follow)
        .Field("lookAt", &FollowLookCamera::lookAt)
        .Field("followOffset", &FollowLookCamera::followOffset)
        .Field("separationOffset", &FollowLookCamera::separationOffset)
        .Field("maxSeparation", &FollowLookCamera::maxSeparation)
        .Field("lookAtWeight", &FollowLookCamera::lookAtWeight)
        .Field("aimOffset", &FollowLookCamera::aimOffset)
        .Field("positionDamping", &FollowLookCamera::positionDamping)
        .Field("aimDamping", &FollowLookCamera::aimDamping)
        .Validate(lens)
        .Validate([](const FollowLookCamera& c, ValidationContext& v) {
            // Outside this range glm::mix extrapolates: a weight of 1.5 would aim beyond lookAt by
            // half the distance between the targets.
            if (!(c.lookAtWeight >= 0.0f && c.lookAtWeight <= 1.0f)) v.Error("lookAtWeight", "must be within 0 .. 1");
            NotNegative(v, "positionDamping", c.positionDamping);
            NotNegative(v, "aimDamping", c.aimDamping);
            // A negative limit would win the std::min in ComputePose and reverse separationOffset:
            // min(5, -2) = -2.
            NotNegative(v, "maxSeparation", c.maxSeparation);
        });
    registry.Component<OrbitCamera>("OrbitCamera")
        .Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("target", &OrbitCamera::target)
        .Field("radius", &OrbitCamera::radius)
        .Field("height", &OrbitCamera::height)
        .Field("angle", &OrbitCamera::angle)
        .Field("relativeToTarget", &OrbitCamera::relativeToTarget)
        .Field("aimOffset", &OrbitCamera::aimOffset)
        .Field("damping", &OrbitCamera::damping)
        .Validate(lens)
        .Validate([](const OrbitCamera& c, ValidationContext& v) {
            // A negative radius would put the camera on the opposite side of the target. Height
            // and angle go unchecked, as both signs are usable.
            NotNegative(v, "radius", c.radius);
            NotNegative(v, "damping", c.damping);
        });
    registry.Component<FixedCamera>("FixedCamera")
        .Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Validate(lens);

    registry.Component<CameraBrain>("CameraBrain")
        .Field("updateMethod", &CameraBrain::updateMethod)
        .Field("blendUpdateMethod", &CameraBrain::blendUpdateMethod)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
        .Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("customBlends", &CameraBrain::customBlends);
    registry.Component<CameraImpulseSource>("CameraImpulseSource")
        .Field("impulseDefinition", &CameraImpulseSource::impulseDefinition)
        .Field("defaultVelocity", &CameraImpulseSource::defaultVelocity);
}

}  // namespace vek::engine
