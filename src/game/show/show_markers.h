// Marker kinds of the cut-scenes: freezing the fight, switching the cut-scene player to real time,
// and awarding easter eggs 2 and 3; and the title's offer to watch the closing again.
//
// Contract:
// - None applies the progress test. Each reaches its services through the receiving object's
//   world; a missing service or part ends the marker at that step, and steps already taken keep
//   their effect.
// - ShowBeginMarker: with `开始id` 4, GameManager.转阶段4开始 (the closing begins); other ids do
//   nothing.
// - TimeLineMarker: GameManager.开始演出(目标timeline, 循环): the director switches to that sequence,
//   looping when `循环`.
// - SuspendMarker: GameManager.暂停游戏 (the global time scale to 0).
// - UnTimeScaleMarker: the SequencePlayer on the receiving object advances in real time from now
//   on (UpdateMode::Unscaled), so a later SuspendMarker freezes the fight but not the cut-scene.
// - cd2Marker, in order: nothing when the persistent key "cd2" is already 1; write "cd2" = 1;
//   UIManager.展示成就; spawn 特效预制体 by the pool protocol (PoolManager::Spawn, unbind after
//   解绑时间, no actor); place it as a child of `parent` at local position 偏移 facing `parent`'s
//   forward; then move it under the pool's object keeping its world pose.
// - cd3Marker, in order: `sm` is the boss; nothing when the player (GameManager.playerState) has
//   NowHP below MaxHP - 1; write "cd3" = 1 (every time); UIManager.展示成就; log "123"; spawn as for
//   cd2; place it as a child of the boss's Target at local position 偏移 with zero local rotation;
//   then move it under the pool's object keeping its world pose.
// - ClosingReplay (on the title screen's object): each time that object comes up, `按钮` is active
//   exactly when the persistent key "END" is 1 (the game was won). While it exists it offers the
//   operation "主菜单回看终章" (the button and input scripts' clicks name it):
//   GameManager.StageClosingReplay puts the fighters where the closing finds them after the fight,
//   and GameManager.开始演出(`演出`) plays the lead-in, whose ShowBeginMarker 4 begins the closing.
//   It writes no persistent key. A missing service or reference ends it at that step.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence.h"
#include "game/markers/timeline_marker_info.h"

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

struct ShowBeginMarker : TimelineMarkerInfo {
    int 开始id = 0;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

struct TimeLineMarker : TimelineMarkerInfo {
    engine::AssetRef<engine::SequenceAsset> 目标timeline;
    bool 循环 = false;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

struct SuspendMarker : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

struct UnTimeScaleMarker : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// The effect both egg markers spawn where the egg is found.
struct EggMarker : TimelineMarkerInfo {
    engine::AssetPath 特效预制体;
    /// Seconds of game time after the spawn at which the effect detaches.
    float 解绑时间 = 100.0f;
    /// Units, in the parent's space.
    engine::Vec3 偏移{0.0f};
};

struct cd2Marker : EggMarker {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

struct cd3Marker : EggMarker {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

class ClosingReplay : public engine::Component {
public:
    /// The lead-in played before the closing; it carries the ShowBeginMarker 4.
    engine::AssetRef<engine::SequenceAsset> 演出;
    /// The title button that offers the replay.
    engine::Weak<engine::Object> 按钮;

    void 回看终章();  // watch the closing again

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

/// Registers the kinds above. Needs the sequencer's and effects types first.
void RegisterShowMarkers(engine::TypeRegistry& registry);

}  // namespace vek::game
