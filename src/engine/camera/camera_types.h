// Registers the camera module with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Enums "CameraBlendStyle", "CameraUpdateMethod", "ImpulseShape"; structs
/// "CameraBlendDefinition", "CameraBlendOverride", "ImpulseDefinition"; components
/// "FollowLookCamera", "OrbitCamera", "FixedCamera" (each with `priority` and `fieldOfView`),
/// "CameraBrain" and "CameraImpulseSource".
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace vek::engine
