// Tasks that start skills through the actor's AnimationManager, or pick their names.
//
// Contract (each looks up, once on creation, the StateManager on the tree object or its nearest
// ancestor that has one, and takes `input` and `am` from it; a missing reference fails,
// ai_task.h; a skill that is not in the actor's MySkill counts as a missing reference and
// nothing plays):
// - AISetSkill: entry plays `skillName` with `loop`; each tick is running until the actor's
//   currentState is exactly "Idle" ("Idle2" keeps it running), then success.
// - SetSkillCommand: entry plays `skillName` with `isLoop`; with `Wait` the tick waits for
//   "Idle" as AISetSkill does, else succeeds at once.
// - SetSkillCommand2D: carries a skill name and a loop flag; plays nothing and succeeds.
// - IsResponse (conditional): the first entry of the open command window (ResponseList) whose
//   `input` equals `inputAction` writes its `destination` into `outputSkill`: success; no window
//   or no match: failure, `outputSkill` unchanged.
// - SetNearDash (conditional): writes `inputAction` into `outputSkill`, except that below 10
//   units from the Target a name containing "DashUpLeft" becomes "DashLeft", else one containing
//   "DashUpRight" becomes "DashRight"; success.
// - SetDash: entry picks the dash clip of `dash8` (`dash8_2` in phase 5) for the stick's `Move`;
//   in phases 1 and 2 the target's currentState overrides it ("LeftCut": "DashRight",
//   "RightCut": "DashLeft", "UpCut": "DashLeft" when the pick contains "Left", else
//   "DashRight"); in other phases, below 15 units from the Target, a pick containing
//   "DashUpLeft" becomes "DashLeft", else one containing "DashUpRight" or "DashUp" becomes
//   "DashRight". Plays the result once, not looping; succeeds. The target actor is the
//   StateManager on the Target object itself, found on creation.
// - SetRun: entry picks the locomotion clip of `run8` (`run8_2` in phase 5) for `Move`; unless
//   the actor already plays it, PlayMove(WalkT (WalkT2 in phase 5), name); succeeds.
// - TryCounter: entry: when the target actor's currentState contains "Hurt_Left" or
//   "Hurt_Right", it plays "CounterAttack" (not looping) whose end switches the target's
//   behaviour tree back on; succeeds. The target actor is the StateManager on the Target object
//   or its nearest ancestor, found on creation.
// Target actors found on creation do not follow later changes of Target; the distances read
// Target afresh each time.
#pragma once

#include "engine/bt/shared_field.h"
#include "engine/core/handle.h"
#include "game/actor/actor_enums.h"
#include "game/ai/ai_task.h"

#include <string>

namespace vek::game {

class AnimationManager;
class InputManager;
class StateManager;

/// The actor of a skill task and its components, found once on creation.
struct SkillActor {
    engine::Weak<StateManager> sm;
    engine::Weak<InputManager> input;
    engine::Weak<AnimationManager> am;

    /// Self or ancestors of `object`, then the StateManager's `input` and `am`.
    void Find(const engine::Object& object);
};

/// Base of the tasks that start a skill of their actor on entry and may wait for its end.
template <typename Kind>
class SkillStartingTask : public EntryAction<Kind> {
protected:
    void OnAwake() override { actor_.Find(this->GetObject()); }
    /// Plays `name` on the actor's AnimationManager; Missing() when the actor, its manager or the
    /// skill is absent (nothing plays then).
    engine::TaskStatus StartSkill(const std::string& name, bool loop);
    /// Running until the actor's skill hands back to its rest state.
    engine::TaskStatus WaitForRest();

    SkillActor actor_;
};

class AISetSkill final : public SkillStartingTask<AISetSkill> {
public:
    engine::SharedField<std::string> skillName;  // in
    bool loop = false;
    bool 是否8方向 = false;            // eight directions; authored, no hook reads it
    HurtAnim dir = HurtAnim::Heavily;  // authored, no hook reads it

protected:
    engine::TaskStatus Enter() override { return StartSkill(Get(skillName), loop); }
    engine::TaskStatus OnUpdate() override;
};

class SetSkillCommand final : public SkillStartingTask<SetSkillCommand> {
public:
    engine::SharedField<bool> Wait;              // in
    engine::SharedField<std::string> skillName;  // in
    engine::SharedField<bool> isLoop;            // in

protected:
    engine::TaskStatus Enter() override { return StartSkill(Get(skillName), Get(isLoop)); }
    engine::TaskStatus OnUpdate() override;
};

class SetSkillCommand2D final : public GameAction<SetSkillCommand2D> {
public:
    engine::SharedField<std::string> skillName;
    engine::SharedField<bool> isLoop;
};

class IsResponse final : public GameConditional<IsResponse> {
public:
    engine::SharedField<std::string> inputAction;  // in
    engine::SharedField<std::string> outputSkill;  // out

protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
};

class SetNearDash final : public GameConditional<SetNearDash> {
public:
    engine::SharedField<std::string> inputAction;  // in
    engine::SharedField<std::string> outputSkill;  // out

protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
};

class SetDash final : public EntryAction<SetDash> {
protected:
    void OnAwake() override;
    engine::TaskStatus Enter() override;

private:
    SkillActor actor_;
    engine::Weak<StateManager> target_;
    /// The dash last chosen.
    std::string skillName;
};

class SetRun final : public EntryAction<SetRun> {
protected:
    void OnAwake() override;
    engine::TaskStatus Enter() override;

private:
    SkillActor actor_;
};

class TryCounter final : public EntryAction<TryCounter> {
protected:
    void OnAwake() override;
    engine::TaskStatus Enter() override;

private:
    engine::Weak<StateManager> target_;
};

}  // namespace vek::game
