// Registers the render module's assets and components with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Asset "Material": `name`, `shader`, and the parameter maps `floats`, `vectors`, `colors`
/// (four floats each) and `textures` (texture names).
/// Enum "MeshKind": Capsule, Box, Sphere, Cylinder, Disc, Plane.
/// Component "MeshRenderer": `mesh`, `size` (above 0; flat kinds read only x and z), `material`,
/// `color`.
/// Component "RenderCamera": `fieldOfView` (degrees, between 0 and 180), `nearClip` and `farClip`
/// (0 < near < far), `clearColor`.
/// Component "DirectionalLight": `color`, `intensity` (>= 0), `ambient`, `shadows`.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace vek::engine
