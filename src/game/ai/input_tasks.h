// Tasks that read the player's input component (InputManager): the stick, the button flags.
//
// Contract (all look up what they read once, on creation; a missing one fails, ai_task.h):
// - IsAttackA, IsPressButton, InputMove, InputMove2D: conditionals on the InputManager found on
//   the tree object or its descendants. The stick tests are strictly above 0.1.
// - CheckDir2D (conditional) and ChangeRoll (action) take the StateManager on the tree object or
//   its descendants and its `input`.
#pragma once

#include "engine/core/handle.h"
#include "game/actor/input_manager.h"
#include "game/ai/ai_task.h"

#include <string>

namespace vek::game {

class StateManager;

/// Success while the attack press window (`attackA`) is open.
class IsAttackA final : public GameConditional<IsAttackA> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<InputManager> input_;
};

/// Success while the flag of `buttonEvent` is set: attackA reads `attackA`, attackB `attackB`,
/// Roll `dash`; any other value fails.
class IsPressButton final : public GameConditional<IsPressButton> {
public:
    ButtonEvent buttonEvent = ButtonEvent::attackA;

protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<InputManager> input_;
};

/// Success when |TargetX| or |TargetY| is above 0.1.
class InputMove final : public GameConditional<InputMove> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<InputManager> input_;
};

/// Success when |TargetX| is above 0.1.
class InputMove2D final : public GameConditional<InputMove2D> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<InputManager> input_;
};

/// Success when the stick points sideways against the actor's facing along the depth axis:
/// TargetX below 0 while the angle between the actor's facing and +z is below 90 degrees, or
/// TargetX above 0 while the angle to -z is below 90 degrees. TargetX exactly 0 fails, and so
/// does a facing at exactly 90 degrees to both.
class CheckDir2D final : public GameConditional<CheckDir2D> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
    engine::Weak<InputManager> input_;
};

/// Each tick writes a roll skill name into `Skill`: "Roll" when |TargetY| is below 0.5, else
/// "RollUp" when |TargetX| is below 0.5, else "RollForwardUp"; succeeds.
class ChangeRoll final : public GameAction<ChangeRoll> {
public:
    engine::SharedField<std::string> Skill;  // out

protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
    engine::Weak<InputManager> input_;
};

}  // namespace vek::game
