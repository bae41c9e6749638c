// Bullets: pooled actors of their own that a shooter spawns, places, aims and later commands by
// name. These are the steps the bullet markers and the bullet tracks share.
//
// Contract of SpawnBullet(world, shot, anchor, shooter), in order; each step needs what the ones
// before found and the spawn ends where something is missing:
// 1. a shooter (nothing is taken from the pool without one); the instance from the effect pool
//    (PoolManager::Spawn with an unbind time of 100 s and the shooter as owner): no pool service,
//    an unreadable template or a clone without ResetEffectByTime ends it here;
// 2. the instance's StateManager (the bullet): `parent` = shooter, `Target` = shooter's Target;
// 3. placement by `子弹类型`, every re-parenting keeping the world pose, the local position being
//    `位置偏移`: Default under `anchor`, facing the anchor's forward; AttactTarget under the
//    Target, facing the anchor's forward; world under the pool's object, facing world forward;
//    Thunder under the Target, facing from the bullet to the shooter (no turn when they are 1e-5
//    units apart or less). AttactTarget and Thunder without a Target are placed in world space.
//    Then `旋转偏移` is added to the local Euler angles and the bullet ends under the pool's
//    object, so it follows neither the anchor nor the target;
// 4. `Type` = Bullet, `OtherName`, `Camp` = the shooter's; emits `bullet` {name: OtherName, id:
//    the pooled instance's id, action: "spawn"};
// 5. the bullet's AnimationManager plays `技能名称`, not looping (a bullet without that manager
//    or without that skill ends here, unlisted, until its pool takes it back);
// 6. the shooter lists the bullet in its SonList; the bullet's `parent` is the shooter.
// The `bullet` "retire" event is emitted by ResetEffectByTime whenever a bullet goes back to its
// pool, whichever way it ends.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vek::engine {
class Transform;
class World;
}  // namespace vek::engine

namespace vek::game {

class StateManager;

/// Where a bullet is placed and which way it faces (see SpawnBullet).
enum class BulletType : int32_t { Default = 0, AttactTarget = 1, world = 2, Thunder = 3 };

/// The authored settings of one shot, shared by the bullet marker and the bullet clip.
struct BulletShot {
    /// The bullet's template; its root name keys its pool.
    engine::AssetPath 子弹预制体;
    /// The name the shooter addresses the bullet by.
    std::string OtherName;
    /// The skill the bullet starts.
    std::string 技能名称;
    BulletType 子弹类型 = BulletType::Default;
    /// Units, in the frame of the placement parent.
    engine::Vec3 位置偏移{0.0f};
    /// Euler angles in degrees, added to the local rotation once the facing is set.
    engine::Vec3 旋转偏移{0.0f};
};

/// Spawns one bullet (see the contract); its StateManager, or nullptr when a step ended it.
StateManager* SpawnBullet(engine::World& world, const BulletShot& shot, engine::Transform& anchor,
                          StateManager* shooter);

/// Starts `skill`, not looping, on every bullet in `shooter`'s SonList whose OtherName is `name`,
/// in list order. Bullets back in their pool (inactive) are left alone.
void CommandBullets(StateManager& shooter, std::string_view name, const std::string& skill);

/// Retires `bullet`: it plays "Idle" (without that skill it stays in play and nothing more
/// happens), leaves its shooter's SonList (when the shooter still exists) and returns to its pool
/// through its ResetEffectByTime.
void RetireBullet(StateManager& bullet);

}  // namespace vek::game
