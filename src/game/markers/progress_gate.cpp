/*
 * Tests flag containment: progress 6 against a 阶段 of 2 leaves 4 and fails; progress 0 passes.
 */
#include "game/markers/progress_gate.h"

#include "game/flow/game_manager.h"

namespace vek::game {

bool PassesProgress(engine::World& world, LevelState 阶段) {
    const GameManager* game = GameManager::Instance(world);
    if (!game) return false;
    return (static_cast<int32_t>(game->游戏进度) & ~static_cast<int32_t>(阶段)) == 0;
}

}  // namespace vek::game
