// Marker kinds that act on the actor that plays the sequence and on what it spawns: its behaviour
// tree, phase, tags and model, skills on it or on its target, MP, scripted hits, teleports, slow
// motion, effects from the pool, the dissolve reset and the death screen.
//
// Contract:
// - `sm` is the actor (ReciverExample); `parent` the receiving object's transform. A kind ends at
//   the first step whose reference is missing (no actor, no target, no StateManager on the target,
//   no service, no main camera, no effect from the pool); the steps before it keep their effect.
// - Kinds that act on the player (MPMarker, Level5HurtMarker) or on a service reach them through
//   the GameManager, UIManager and PoolManager of the receiving object's world, whichever actor
//   fired the marker.
// - A kind with a `阶段` field acts only when the game's progress passes the progress test
//   (progress_gate.h); without a game flow in the scene that test fails and nothing runs.
// - Starting a skill the performer does not own fails inside AnimationManager::Play (logged
//   there) and ends the marker at that step.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/math/math.h"
#include "game/animation/skill_change.h"
#include "game/effects/vfx_track.h"
#include "game/flow/level_state.h"
#include "game/markers/timeline_marker_info.h"

#include <string>

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Enables (Switch) or disables the actor's behaviour tree; AIOFF keeps its value.
struct AISwitchMarker : TimelineMarkerInfo {
    bool Switch = true;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Sets the actor's Phase (StateManager::ChangePhase).
struct ChangePhaseMarker : TimelineMarkerInfo {
    int phase = 0;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Adds (添加) or removes `tag` on the actor, or with 目标 on the StateManager of its Target.
struct ChangeTagMarker : TimelineMarkerInfo {
    bool 目标 = false;
    bool 添加 = false;
    std::string tag;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Makes the first child of the object carrying the actor's AnimationManager active (Switch) or
/// inactive. CheckMpMarker and HideMarker behave the same; content names them by their use.
struct ModelSwitchMarker : TimelineMarkerInfo {
    bool Switch = false;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};
struct CheckMpMarker : ModelSwitchMarker {};
struct HideMarker : ModelSwitchMarker {};

/// AddMP(MP) on the GameManager's player.
struct MPMarker : TimelineMarkerInfo {
    float MP = 3.0f;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// The conditional skill switch of RunSkillChange (skill_change.h) on the actor.
struct SkillChangeMarker : TimelineMarkerInfo, SkillChangeSettings {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// When the current skill of the actor's Target contains "Hurt_Left" or "Hurt_Right", the target
/// plays "CounterAttack" (not looping) and its behaviour tree is enabled when that skill ends.
struct TryCounterAttack : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// The scripted phase-5 hit on the player. By the player's HP before it (101 or more, 51 to 100,
/// 50 or less): the star-HP animator 星星血量 plays "血量剩2" / "血量剩1" / "血量剩0" from its
/// start, the border plays "Level5Hurt1" / "Level5Hurt2" / "Level5Hurt3" (动画Play("边框", ..)),
/// the player loses 50 HP and, below 20 HP, plays "Death" (not looping).
struct Level5HurtMarker : TimelineMarkerInfo {
    LevelState 阶段 = LevelState::All;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Puts the actor 11 units in front of its Target (the target's position plus 11 times its
/// forward); the actor's rotation is unchanged.
struct QTEMoveMarker : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Slow motion: a routine on the GameManager sets the global time scale to 缩放倍率 (above 0),
/// waits 暂停时间 seconds of game time, then sets 1 unless the scale is 0.1 or less by then.
struct TimeScaleMarker : TimelineMarkerInfo {
    float 缩放倍率 = 0.5f;
    float 暂停时间 = 0.2f;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// GameManager::InitDossolve: "_Dissolve" back to 0 on every material of its 所有的material.
struct InitDissolve : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Logs "角色死亡", then opens the death screen (GameManager::角色死亡暂停).
struct Death2Marker : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Spawns the effect VFX from the pool (PoolManager::Spawn with UnBindTime and the actor) and
/// places it. The anchor is `parent`, or its descendant named BindPath (ToolClass::DeepFind):
/// bind: child of the anchor at local Offset, facing the anchor's forward, following it;
/// unbind: placed so but facing `parent`'s forward, then detached under the pool's object;
/// WorldPos: child of the pool's object at local Offset, rotation as the pool left it;
/// Camera: child of the main camera at Offset, zero local rotation, following it;
/// AttactTaget: child of the actor's Target at Offset, zero local rotation, then detached.
/// Re-parenting keeps the world pose. A missing anchor, camera or target leaves the effect where
/// the pool put it.
struct VFXMarker : TimelineMarkerInfo {
    engine::AssetPath VFX;
    VFXBindType BindType = VFXBindType::bind;
    float UnBindTime = 100.0f;
    std::string BindPath;
    engine::Vec3 Offset{0.0f};
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Returns every live pooled object to its pool (PoolManager::清理全部).
struct ClearVFXMarker : TimelineMarkerInfo {
    LevelState 阶段 = LevelState::All;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Registers the kinds above. Needs the sequencer's, actor, flow and effects types (the enums
/// are resolved when content loads).
void RegisterCombatMarkers(engine::TypeRegistry& registry);

}  // namespace vek::game
