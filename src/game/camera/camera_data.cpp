#include "game/camera/camera_data.h"

#include "engine/core/object.h"

namespace vek::game {

void BattleCamera::Awake() {
    if (!instance || instance->GetObject().Destroying()) instance = this;
}

void BattleCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace vek::game
