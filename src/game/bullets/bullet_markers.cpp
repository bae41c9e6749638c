#include "game/bullets/bullet_markers.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"

namespace vek::game {

void BulletMarker::Excute(engine::Transform& parent, StateManager* sm) const {
    SpawnBullet(parent.GetObject().GetWorld(), *this, parent, sm);
}

void ControlMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (sm) CommandBullets(*sm, 子弹名称, 技能名称);
}

void DestoryMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (sm) RetireBullet(*sm);
}

}  // namespace vek::game
