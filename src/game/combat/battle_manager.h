// Hit resolution: the actor's side of a contact with another actor's hit volume.
//
// Contract (the target is this actor, `sm`; the attacker the actor of the entering volume; W the
// attacker's WeaponManager; D its damage level and A the target's armour, compared as numbers):
// - A contact is a collider entering a trigger of this object (OnTriggerEnter). In order:
//   1. the attacker is the first StateManager on the entering collider's object or its nearest
//      ancestor, kept in `EnemySM`; no attacker, or one without a WeaponManager: nothing more;
//   2. attacker and target of the same camp: nothing more;
//   3. W already recorded the target in this window: nothing more;
//   4. the first matching row decides: A > D and the target's state in W.WhiteList: ignore
//      (not recorded, the window may hit it later); A > D and in W.BlackList: hurt; A > D,
//      A Invincible, the target the player character (Type Play), the progress not 阶段1 and the
//      GameManager's player not in a state containing "Hurt": perfect dodge; A > D otherwise:
//      absorb; A <= D: hurt. The dodge row needs the GameManager and its player: without them
//      the contact ends there;
//   5. every outcome but ignore ends with the common tail: W records the target, W delivers the
//      attacker's on-hit markers (SendHitMessage), the camera shakes with W's settings
//      (CameraManager), then, when W.VFX is set, the hit effect: spawned from the effect pool
//      (PoolManager::Spawn with W.UnBindTime and no actor), made a child of the target at local
//      position W.Offset, facing the target's forward. Each step ends the tail when its service
//      is missing. The shake and the effect use W's settings as they were when the tail began,
//      even when an on-hit marker has ended the attacker's skill (and so reset W) meanwhile.
// - Perfect dodge: the slow-motion routine `countDown` runs on the GameManager (MyTimeScale)
//   unless the progress is 阶段2 or 阶段5; the target gains 3 MP in 阶段5, else 2.
// - Hurt: a target that is not the player character has its behaviour tree switched off; the
//   player character instead returns the effects of its VFXList to their pools (latest first,
//   each one with a ResetEffectByTime); then ChangeHurt.
// - Each contact decided in step 4 emits `hit` {attacker, target, outcome: "ignore" | "absorb" |
//   "dodge" | "hurt", reaction: the state played, only when one plays}, after the outcome's own
//   steps and before the common tail.
// - Several contacts in one physics step are decided one after another, each seeing the effects
//   of those before.
// - Hits never change HP.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/actor/sm_interface.h"

#include <string_view>

namespace vek::engine {
class Collider;
class Object;
class Time;
}  // namespace vek::engine

namespace vek::game {

class StateManager;
class WeaponManager;

class BattleManager : public SMInterface {
public:
    /// The attacker of the latest contact; empty before the first.
    engine::Weak<StateManager> EnemySM;

    void OnTriggerEnter(engine::Collider& other) override;

    /// Applies a hurt from `esm` (which has a WeaponManager, W): the target turns to face it (no
    /// turn when they are less than 1e-5 apart); the reaction W.hurtAnim asks for plays once (a
    /// bullet target always plays "Hurt_Left"; Hurt_LOrR is "Hurt_Left" when the world's Random
    /// gives above 0.5, else "Hurt_Right"; Heavily plays nothing), and when it ends the target's
    /// behaviour tree is switched back on; then hit-stop of W.HurterStopFrame frames on the
    /// target and of W.AttackerStopFrame frames on the attacker (when it has a BattleManager).
    /// Returns the state played, empty when none.
    std::string_view ChangeHurt(StateManager& esm);

    /// Freezes this actor for `Frame` rendered frames (StopFrame_IE).
    void StopFrame(int Frame);

    /// The slow motion of a perfect dodge: time scale 0.5, then after 0.3 s of game time back
    /// to 1, unless the scale fell to 0.1 or below meanwhile (a pause or a QTE freeze keeps its 0).
    /// It only touches `time`, so it outlives the actor that asked for it.
    static engine::Routine countDown(engine::Time& time);

private:
    enum class Outcome { Ignore, Absorb, Dodge, Hurt };

    void Contact(engine::Object& volume);
    void CommonTail(StateManager& target, WeaponManager& W);
    /// The gamepad's answer to a hit that counted, for the player's side of it.
    void Rumble(const StateManager& attacker, const StateManager& target, bool perfectDodge);

    /// Hit-stop. At once: the sequence player freezes, every animation state's speed becomes 0,
    /// AIOFF is set and the rigid body stops, StopF is set. Then after `Frame` end-of-frame waits
    /// (none when Frame <= 0): the sequence player is released, StopF and AIOFF clear, every
    /// speed becomes 1. A freeze is not a pause: the running skill's clips stay active (the
    /// attack window stays open with its settings and its list of targets, super armour and the
    /// skill's camera stay), nothing of the sequence runs meanwhile, and the release goes on from
    /// the held time without starting any clip again. Overlapping freezes are independent: the
    /// first to end releases the actor. A missing part of the actor is skipped, in the freeze and
    /// in the release alike. The particle systems of the actor's bound effects (VFXList, with
    /// their children) pause with the freeze and play again with the release.
    engine::Routine StopFrame_IE(int Frame);
};

}  // namespace vek::game
