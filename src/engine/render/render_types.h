// Registers the render module's assets with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Asset "Material": `name`, `shader`, and the parameter maps `floats`, `vectors`, `colors`
/// (four floats each) and `textures` (texture names).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace vek::engine
