#include "game/flow/flow_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/type_registry.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"

namespace vek::game {

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    registry.Flags<LevelState>("LevelState", {{"主菜单", 2},
                                              {"阶段1", 4},
                                              {"阶段2", 8},
                                              {"阶段3", 16},
                                              {"阶段4", 32},
                                              {"阶段5", 64},
                                              {"ShowTime", 128},
                                              {"All", 254}});
    registry.Component<GameManager>("GameManager")
        .Field("游戏进度", &GameManager::游戏进度)
        .Field("playerState", &GameManager::playerState)
        .Field("enemyState", &GameManager::enemyState)
        .Field("ThunderManagerState", &GameManager::ThunderManagerState)
        .Field("主导演", &GameManager::主导演)
        .Field("bg", &GameManager::bg);
}

}  // namespace vek::game
