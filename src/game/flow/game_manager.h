// The scene's game-flow service: the game's progress and the two fighters' records.
//
// Contract:
// - One per scene, reached through `GameManager::instance`: set in Awake (a second one replaces
//   the first), cleared when that GameManager is destroyed; null while none is in the scene.
// - `游戏进度` (game progress) starts at 0, no state: every progress test passes until the game
//   flow sets a state. Start-up, phases and cut-scenes come with the game-flow subsystem.
// - Awake installs the world's time-scale observer (the one slot of engine::Time): every change
//   of the global time scale emits `timescale` {"value": new scale}. The observer writes to the
//   world's event log only, so it stays valid after this GameManager is gone.
// - MyTimeScale(a) runs the routine `a` on this GameManager, so it outlives whoever asked for it
//   (the slow motion of a perfect dodge); it ends when this GameManager is destroyed or
//   deactivated.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/flow/level_state.h"

#include <utility>

namespace vek::game {

class StateManager;

class GameManager : public engine::Component {
public:
    static inline GameManager* instance = nullptr;

    /// The game's progress: one LevelState flag (0 before the game flow sets one).
    LevelState 游戏进度 = static_cast<LevelState>(0);
    /// The player character (authored).
    engine::Weak<StateManager> playerState;
    /// The boss (authored).
    engine::Weak<StateManager> enemyState;

    /// Starts `a` as a routine of this GameManager.
    void MyTimeScale(engine::Routine a) { StartRoutine(std::move(a)); }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace vek::game
