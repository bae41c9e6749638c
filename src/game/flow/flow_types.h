// Registers the game flow's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// The LevelState enumeration and the GameManager component. Needs RegisterActorTypes first.
void RegisterFlowTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
