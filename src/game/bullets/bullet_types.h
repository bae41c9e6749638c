// Registers the bullet and thunder kinds with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
class ValidationContext;
}  // namespace vek::engine

namespace vek::game {

/// BulletType, the marker kinds BulletMarker, ControlMarker, DestoryMarker and ThunderSwitchMarker,
/// and the tracks BulletTrack and BulletSwitchTrack. Needs the sequencer's, actor and effects
/// types registered first. Bullet templates are checked when content loads: a readable template
/// whose root carries ResetEffectByTime, StateManager and AnimationManager.
void RegisterBulletTypes(engine::TypeRegistry& registry);

struct BulletShot;
/// The load-time check of a shot's settings that every bullet spawner's kind runs.
void CheckBulletShot(const BulletShot& shot, engine::ValidationContext& v);

}  // namespace vek::game
