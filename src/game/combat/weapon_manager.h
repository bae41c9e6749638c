// The actor's weapon: the settings of the attack window that is open, its hit volumes, the actors
// already hit in that window, and the delivery of the running skill's on-hit markers.
//
// Contract:
// - Between windows the settings hold the reset values an attack clip leaves (AttackBehaviour)
//   and the hit volumes are inactive; hit resolution on the actor touched reads these settings.
// - open() activates the object of every hit volume of `attackList`; close() deactivates those
//   that still exist.
// - `AttackTargetList` records each actor hit at most once; it is emptied only when a window
//   opens, so an actor is hit at most once per window.
// - Start: `Message` = the ReciverExample on the object of the actor's sequence player
//   (sm.am.pd); empty when any of these is missing.
// - SendHitMessage(): every marker of every track named exactly "Hit Track" of the sequence set
//   on sm.am.pd, tracks in order and each track's markers in order, is delivered at once to
//   `Message`, as if the play head had passed it. A marker that replaces the skill does not stop
//   the delivery: the markers of the sequence the call began with all run. Ends where the actor,
//   its animation manager, its sequence player, the sequence or `Message` is missing.
#pragma once

#include "engine/camera/camera_impulse.h"
#include "engine/content/asset_ref.h"
#include "engine/core/handle.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "game/actor/actor_enums.h"
#include "game/actor/sm_interface.h"

#include <string>
#include <vector>

namespace vek::engine {
class Collider;
}

namespace vek::game {

class ReciverExample;
class StateManager;

class WeaponManager : public SMInterface {
public:
    /// The weapon's hit volumes (trigger colliders); their objects are active while a window is open.
    std::vector<engine::Weak<engine::Collider>> attackList;
    /// Hurt reaction the open window asks of the actor it hits.
    HurtAnim hurtAnim = HurtAnim::Heavily;
    /// Damage level of the open window.
    DamageLevel damageValue = DamageLevel::none;
    /// Damage amount carried with the window; hit resolution does not change HP.
    int damage = 0;
    /// States in which a target whose armour exceeds the damage level ignores the hit.
    std::vector<std::string> WhiteList;
    /// States in which a target is hurt although its armour exceeds the damage level.
    std::vector<std::string> BlackList;
    /// Actors already hit in the current window.
    std::vector<engine::Weak<StateManager>> AttackTargetList;
    /// Hit-stop of the attacker, in rendered frames.
    int AttackerStopFrame = 0;
    /// Hit-stop of the actor hit, in rendered frames.
    int HurterStopFrame = 0;
    /// Screen shake on a hit: peak offset of the view in world units along its axes.
    engine::Vec3 velocity{0.0f};
    engine::ImpulseShape ShakeModel = engine::ImpulseShape::Bump;
    /// Custom shape of the shake (empty: none).
    engine::Curve ShakeCurve;
    /// Duration of the shake, in seconds of game time.
    float ShakeTime = 0.2f;
    /// Template of the hit effect spawned on the actor hit (empty: none).
    engine::AssetPath VFX;
    /// Unbind delay of the hit effect, in seconds of game time.
    float UnBindTime = 100.0f;
    /// Position of the hit effect in the local space of the actor hit, in units.
    engine::Vec3 Offset{0.0f};

    void open();
    void close();
    /// Appends `target` unless it is already recorded.
    void AddAttackTarget(StateManager& target);
    void ClearAttackTarget() { AttackTargetList.clear(); }
    bool HasAttackTarget(const StateManager& target) const;
    void SendHitMessage();

protected:
    void Start() override;

private:
    engine::Weak<ReciverExample> Message;
};

}  // namespace vek::game
