// Registers the game's behaviour-tree tasks with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// The 30 task kinds of the player's and the boss's trees, and SetBGM, each under its class name
/// with its public fields. Needs RegisterBehaviorTreeTypes and RegisterActorTypes first (the
/// tree runtime and the enumerations ButtonEvent, Dir and HurtAnim).
void RegisterAiTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
