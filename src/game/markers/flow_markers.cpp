/*
 * Moves the game flow on when a playing sequence delivers one of its two marker kinds. Each turns
 * an authored number into a call on the GameManager found through the receiving object's world,
 * and the registration at the end gives content the names of the kinds and their fields.
 */
#include "game/markers/flow_markers.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"

namespace vek::game {

void ChangeLevelMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = parent.GetObject().GetWorld();
    if (!PassesProgress(world, 阶段)) return;
    GameManager* flow = GameManager::Instance(world);
    if (!flow) return;
    // RunPhaseStep gets every Level first, 9 included. The boss's tree is enabled below only when
    // that call returns false and Level is 9; a false result for another number, say 2, ends here.
    if (flow->RunPhaseStep(Level) || Level != 9) return;
    if (StateManager* boss = flow->enemyState.Get())
        if (engine::BehaviorTree* tree = boss->behaviorTree.Get()) tree->SetEnabled(true);
}

void ShowEndMarker::Excute(engine::Transform& parent, StateManager*) const {
    GameManager* flow = GameManager::Instance(parent.GetObject().GetWorld());
    if (!flow) return;
    engine::SequencePlayer* director = flow->主导演.Get();
    if (!director) return;
    director->Stop();
    switch (结束id) {
        case 0: flow->开场演出结束(); break;
        case 1: flow->转阶段1结束(); break;
        case 3: flow->最后的演出结束(); break;
        default: break;
    }
}

void RegisterFlowMarkers(engine::TypeRegistry& registry) {
    using engine::RegisterMarkerKind;
    RegisterMarkerKind<ChangeLevelMarker>(registry, "ChangeLevelMarker")
        .Field("阶段", &ChangeLevelMarker::阶段)
        .Field("Level", &ChangeLevelMarker::Level);
    RegisterMarkerKind<ShowEndMarker>(registry, "ShowEndMarker").Field("结束id", &ShowEndMarker::结束id);
}

}  // namespace vek::game
