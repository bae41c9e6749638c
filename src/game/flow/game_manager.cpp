#include "game/flow/game_manager.h"

namespace vek::game {

void GameManager::Awake() { instance = this; }

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace vek::game
