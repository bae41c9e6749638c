// Registers the actor core's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Enumerations, the StateManager and InputManager components, the skill data assets and their
/// structs. Needs the engine's anim, render and ui types registered first (RegisterAnimTypes,
/// RegisterRenderTypes, RegisterUiTypes).
void RegisterActorTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
