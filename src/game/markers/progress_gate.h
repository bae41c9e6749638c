// The progress test shared by every marker, clip and task with a `阶段` (phase set) field.
#pragma once

#include "game/flow/level_state.h"

namespace vek::engine {
class World;
}

namespace vek::game {

/// True when every flag of `world`'s game progress (GameManager::游戏进度) is also set in `阶段`,
/// that is when (游戏进度 AND NOT 阶段) is 0. With `All` it passes whatever the progress.
/// False when no GameManager is in the scene: the progress is a service the test needs, and an
/// operation whose service is missing ends at that step.
bool PassesProgress(engine::World& world, LevelState 阶段);

}  // namespace vek::game
