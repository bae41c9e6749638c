// Registers the combat subsystem's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// The WeaponManager and BattleManager components and the track kinds AttackTrack, WeaponTrack,
/// SuperArmorTrack, HitTrack, QTETrack and MPPercentageTrack with their clips. Needs the engine's
/// sequencer, physics and camera types and the game's actor and flow types registered first.
void RegisterCombatTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
