// Registers the interface module's components with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Component "FixedJoystick" (fields `center`, `radius`).
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace vek::engine
