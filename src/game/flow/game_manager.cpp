#include "game/flow/game_manager.h"

#include "engine/core/world.h"

namespace vek::game {

void GameManager::Awake() {
    if (!ClaimService()) return;
    engine::EventLog& events = GetWorld().Events();
    GetWorld().GetTime().SetTimeScaleObserver([&events](float scale) { events.Emit("timescale", {{"value", scale}}); });
}

void GameManager::OnDestroy() { ReleaseService(); }

}  // namespace vek::game
