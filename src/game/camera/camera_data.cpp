/*
 * Claims the BattleCamera service slot on waking and releases it on destruction.
 */
#include "game/camera/camera_data.h"

#include "engine/core/object.h"

namespace vek::game {

void BattleCamera::Awake() { ClaimService(); }

void BattleCamera::OnDestroy() { ReleaseService(); }

}  // namespace vek::game
