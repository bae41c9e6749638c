// Registers the interface module's components with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Components "FixedJoystick", "RectTransform", "UiCanvas", "UiImage", "UiText", "UiButton",
/// "UiAnimator"; the asset "UiAnimatorController" (content/ui/animators/*.yaml).
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace vek::engine
