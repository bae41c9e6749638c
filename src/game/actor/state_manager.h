// The actor record: identity, side, HP and MP, phase, tags, target, super armour, command window
// and the actor's sub-components. Exactly one per actor, on the actor's root object; everything
// that acts on an actor reads and writes it.
//
// Contract:
// - Awake: the float "_Dissolve" is set to 0 on every material of `materials` (the dissolve
//   effect starts fully visible; materials are shared, so every user of them sees it).
// - Start: `NowHP` = `MaxHP`; every actor enters the fight with full HP.
// - `AddHP` keeps `NowHP` in 0 .. `MaxHP`; `AddMP` keeps `NowMP` in 0 .. `MaxMP` and drives the
//   interface's single MP gauge; it reads the progress of the GameManager and ends at the first
//   step whose service (the interface, UIManager, or the GameManager) is missing.
// - `AISwitch` switches the behaviour tree together with `AIOFF`; without a tree it changes nothing.
// - `TagList` never holds a tag twice; `SonList` may hold an actor twice.
// - Every change of `TagList` by AddTag or RemoveTag emits `tag` {"actor": ID, "tag", "added"};
//   every change of `Phase` by ChangePhase emits `phase` {"actor": ID, "value"}. Adding a present
//   tag, removing an absent one or setting the phase it has changes nothing and emits nothing.
//   Game code changes tags and phases through these operations only, so the log sees each change.
// - Every frame the ground probe refreshes `IsGround` (ProbeGround).
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "game/actor/actor_assets.h"
#include "game/actor/actor_enums.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::game {

class InputManager;
class AnimationManager;
class WeaponManager;
class BattleManager;

class StateManager : public engine::Component {
public:
    std::string ID = "未定义";  // "undefined"
    /// Group name by which a spawner addresses its child actors (bullets).
    std::string OtherName;
    CharacterType Type = CharacterType::Enemy;
    CampType Camp = CampType::Enemy;
    int MaxHP = 100;
    float MaxMP = 120.0f;
    /// Walking speed at full stick deflection, in units per second.
    float MoveSpeed = 1.5f;
    /// Length of the ground probe in units, measured from one unit above the actor's origin.
    float GroundDis = 1.2f;
    /// Horizontal air speed in units per second; authored, nothing reads it.
    float AirSpeedH = 2.0f;
    /// The actor's weapon objects.
    std::vector<engine::Weak<engine::Object>> WeaponList;
    /// The actor's model objects.
    std::vector<engine::Weak<engine::Object>> model;
    /// The actor's materials (shared assets, written by the shader tracks).
    std::vector<engine::AssetRef<engine::Material>> materials;
    /// Turn to face `Target` every frame while set.
    bool LookAtTarget = false;
    int NowHP = 0;
    float NowMP = 0.0f;
    /// Name of the skill or locomotion state being played.
    std::string currentState;
    /// Fight phase, 0 to 5.
    int Phase = 0;
    /// Result of the last ground probe.
    bool IsGround = false;
    /// True while the decision layer is off or the actor is in hit-stop.
    bool AIOFF = false;
    /// Free-form tags, no duplicates.
    std::vector<std::string> TagList;
    SuperArmorValue superArmorValue = SuperArmorValue::none;
    bool mutual = false;
    /// True while frozen by hit-stop.
    bool StopF = false;
    /// The actor's opponent.
    engine::Weak<engine::Object> Target;
    /// The actor that spawned this one (bullets).
    engine::Weak<StateManager> parent;
    /// Actors spawned by this one.
    std::vector<engine::Weak<StateManager>> SonList;
    /// The open command window, or null when none is open. Points into the authored clip data of
    /// the running skill's sequence, which outlives every actor that plays it.
    const std::vector<Command2Skill>* ResponseList = nullptr;
    /// Effect objects currently bound to the actor.
    std::vector<engine::Weak<engine::Object>> VFXList;
    /// The actor's skill identifiers; nothing reads it at run time.
    engine::AssetRef<game::SkillList> SkillList;
    /// The actor's behaviour tree (decision layer), switched by AISwitch.
    engine::Weak<engine::BehaviorTree> behaviorTree;
    engine::Weak<InputManager> input;
    engine::Weak<AnimationManager> am;
    engine::Weak<WeaponManager> wm;
    engine::Weak<BattleManager> bm;
    /// The actor's animation player.
    engine::Weak<engine::AnimationPlayer> animancer;
    /// The actor's rigid body; movement sets its velocity.
    engine::Weak<engine::Rigidbody> rigid;

    /// NowHP += value, clamped to 0 .. MaxHP. Negative values deal damage.
    void AddHP(int value);
    /// Changes MP and drives the interface's MP gauge.
    void AddMP(float value);
    /// 开关 (switch): true enables the behaviour tree and clears AIOFF; false disables it (its
    /// running tasks end) and sets AIOFF. Without a tree it ends there: AIOFF keeps its value.
    void AISwitch(bool 开关);
    void ChangePhase(int phase);
    int GetPhase() const { return Phase; }
    /// Appends `tag` unless it is already there.
    void AddTag(const std::string& tag);
    /// Removes the first occurrence of `tag`; an absent tag is ignored.
    void RemoveTag(std::string_view tag);
    /// Appends `Son` (no duplicate check).
    void AddSonList(StateManager& Son);
    /// Removes the first occurrence of `Son`.
    void RemoveSonList(const StateManager& Son);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    /// Refreshes IsGround: a ray from one unit above the origin straight down, GroundDis long,
    /// against the layer "Ground" only; grounded when the collider hit is on an object tagged
    /// "Ground".
    void ProbeGround();

    /// The size last given to the MP gauge; both components equal NowMP.
    engine::Vec2 QTE_Value{0.0f};
    /// The mask of the layer "Ground", resolved on first use.
    engine::CachedLayerMask groundMask_{"Ground"};
};

}  // namespace vek::game
