#include "game/flow/game_manager.h"

#include "engine/core/world.h"

namespace vek::game {

void GameManager::Awake() {
    instance = this;
    engine::EventLog& events = GetWorld().Events();
    GetWorld().GetTime().SetTimeScaleObserver([&events](float scale) { events.Emit("timescale", {{"value", scale}}); });
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace vek::game
