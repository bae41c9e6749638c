// Registers the animation module's authored data with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Structs "ClipTransition" and "DirectionalAnimationSet8".
void RegisterAnimTypes(TypeRegistry& registry);

}  // namespace vek::engine
