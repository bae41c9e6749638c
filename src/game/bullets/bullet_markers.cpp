/*
 * Forwards markers to the shared bullet functions or to the thunder manager's AI switch.
 */
#include "game/bullets/bullet_markers.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"

namespace vek::game {

void BulletMarker::Excute(engine::Transform& parent, StateManager* sm) const {
    // The marker is itself the BulletShot; a null sm is left to SpawnBullet, which then returns at
    // once.
    SpawnBullet(parent.GetObject().GetWorld(), *this, parent, sm);
}

void ControlMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (sm) CommandBullets(*sm, 子弹名称, 技能名称);
}

void DestoryMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (sm) RetireBullet(*sm);
}

void ThunderSwitchMarker::Excute(engine::Transform& parent, StateManager*) const {
    const GameManager* game = GameManager::Instance(parent.GetObject().GetWorld());
    if (StateManager* thunder = game ? game->ThunderManagerState.Get() : nullptr) thunder->AISwitch(开启);
}

}  // namespace vek::game
