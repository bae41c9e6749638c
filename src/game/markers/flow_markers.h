// Marker kinds that move the game flow on: a numbered phase step and the end of a cut-scene.
//
// Contract:
// - Neither reads `parent` or `sm`; both reach the GameManager through the receiving object's
//   world, and without one nothing runs.
// - ChangeLevelMarker, when the progress passes its `阶段` test (progress_gate.h), runs the step
//   numbered `Level`: 3 阶段3开始, 4 阶段4开始, 5 阶段4结束, 6 阶段5开始, 7 阶段5结束,
//   8 最后B的初始化, 9 enables the boss's behaviour tree (its AIOFF flag untouched); any other
//   number does nothing.
// - ShowEndMarker first stops the GameManager's 主导演 (later markers of that cut-scene do not
//   fire), then ends the cut-scene numbered `结束id`: 0 开场演出结束, 1 转阶段1结束,
//   3 最后的演出结束; any other number only stops.
#pragma once

#include "game/flow/level_state.h"
#include "game/markers/timeline_marker_info.h"

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

struct ChangeLevelMarker : TimelineMarkerInfo {
    LevelState 阶段 = LevelState::All;
    int Level = 0;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

struct ShowEndMarker : TimelineMarkerInfo {
    int 结束id = 0;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Registers the kinds above. Needs the sequencer's and the flow's types first.
void RegisterFlowMarkers(engine::TypeRegistry& registry);

}  // namespace vek::game
