/*
 * Turns the player's stick and button flags into task results or a roll skill name. Each OnAwake
 * stores weak handles once, and each OnUpdate resolves them again, so a component destroyed in
 * between ends in Missing rather than in a dangling read. The tasks share no state of their own.
 * Those that also need the actor check it before its input, because an actor absent on creation
 * leaves the input handle empty too.
 */
#include "game/ai/input_tasks.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"

#include <algorithm>
#include <cmath>

namespace vek::game {

namespace {

constexpr std::string_view kInput = "the InputManager (tree object or descendants)";
constexpr std::string_view kActor = "the actor's StateManager (tree object or descendants)";
constexpr std::string_view kActorInput = "the actor's InputManager (StateManager.input)";
constexpr float kStickDeadZone = 0.1f;  // a stick axis counts when its size is above this
// A size of exactly 0.5 counts as pushed, since the tests ask for less.
constexpr float kRollThreshold = 0.5f;

engine::TaskStatus Result(bool success) { return success ? engine::TaskStatus::Success : engine::TaskStatus::Failure; }

/// The actor on the tree object or its descendants, and its input component.
void FindActorInput(const engine::Object& object, engine::Weak<StateManager>& actor,
                    engine::Weak<InputManager>& input) {
    actor = object.GetComponentInChildren<StateManager>();
    if (const StateManager* s = actor.Get()) input = s->input;
}

}  // namespace

void IsAttackA::OnAwake() { input_ = GetObject().GetComponentInChildren<InputManager>(); }

engine::TaskStatus IsAttackA::OnUpdate() {
    const InputManager* input = input_.Get();
    if (!input) return Missing(kInput);
    return Result(input->attackA);
}

void IsPressButton::OnAwake() { input_ = GetObject().GetComponentInChildren<InputManager>(); }

engine::TaskStatus IsPressButton::OnUpdate() {
    const InputManager* input = input_.Get();
    if (!input) return Missing(kInput);
    switch (buttonEvent) {
        case ButtonEvent::attackA: return Result(input->attackA);
        case ButtonEvent::attackB: return Result(input->attackB);
        case ButtonEvent::Roll: return Result(input->dash);
    }
    // A value outside the three cases gives plain failure, without the warning that Missing logs.
    return engine::TaskStatus::Failure;
}

void InputMove::OnAwake() { input_ = GetObject().GetComponentInChildren<InputManager>(); }

engine::TaskStatus InputMove::OnUpdate() {
    const InputManager* input = input_.Get();
    if (!input) return Missing(kInput);
    // Each axis is tested alone, not the stick's length: (0.08, 0.08) fails although its length is
    // about 0.11.
    return Result(std::abs(input->TargetX) > kStickDeadZone || std::abs(input->TargetY) > kStickDeadZone);
}

void InputMove2D::OnAwake() { input_ = GetObject().GetComponentInChildren<InputManager>(); }

engine::TaskStatus InputMove2D::OnUpdate() {
    const InputManager* input = input_.Get();
    if (!input) return Missing(kInput);
    return Result(std::abs(input->TargetX) > kStickDeadZone);
}

void CheckDir2D::OnAwake() { FindActorInput(GetObject(), actor_, input_); }

engine::TaskStatus CheckDir2D::OnUpdate() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    const InputManager* input = input_.Get();
    if (!input) return Missing(kActorInput);
    // Decided by the angle, not by the sign of the facing's z: a facing turned by exactly 90
    // degrees keeps a rounding residue in z, and it must fail on both sides.
    const engine::Vec3 facing = actor->GetTransform().Forward();
    // TargetX has no dead zone here. With TargetX -0.05 and a facing along +z the first angle is
    // 0, so the test succeeds. With a facing along -z that angle is 180, and the second half wants
    // a positive TargetX, so it fails.
    return Result((input->TargetX < 0.0f && engine::Angle(facing, engine::kForward) < 90.0f) ||
                  (input->TargetX > 0.0f && engine::Angle(facing, -engine::kForward) < 90.0f));
}

void ChangeRoll::OnAwake() { FindActorInput(GetObject(), actor_, input_); }

engine::TaskStatus ChangeRoll::OnUpdate() {
    if (!actor_) return Missing(kActor);
    const InputManager* input = input_.Get();
    if (!input) return Missing(kActorInput);
    // The vertical axis is tested first, so a centred stick gives Roll. Signs are ignored: (0, -1)
    // gives RollUp just as (0, 1) does, and (0.7, 0.7) gives RollForwardUp.
    if (std::abs(input->TargetY) < kRollThreshold)
        Set(Skill, "Roll");
    else if (std::abs(input->TargetX) < kRollThreshold)
        Set(Skill, "RollUp");
    else
        Set(Skill, "RollForwardUp");
    return engine::TaskStatus::Success;
}

}  // namespace vek::game
