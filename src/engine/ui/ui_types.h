// Registers the interface module's components with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Components "FixedJoystick", "RectTransform", "UiCanvas", "UiImage", "UiText", "UiButton".
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace vek::engine
