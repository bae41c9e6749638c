/*
 * Starts skills through an AnimationManager, or picks a skill name and hands it on. OnAwake stores
 * weak handles to the actor or, for SetDash and TryCounter, the target actor; Enter resolves them
 * on entry, settles the clip, checks that MySkill holds it and then calls Play or PlayMove.
 * EntryAction keeps Enter's result, which the ticks return or, in the waiting tasks, consult
 * before they watch currentState. IsResponse and SetNearDash start nothing: they work in the tick
 * and pass a name on through outputSkill.
 */
#include "game/ai/skill_tasks.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/object.h"
#include "game/actor/const_pool.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"

#include <string_view>

namespace vek::game {

namespace {

constexpr std::string_view kActor = "the actor's StateManager (tree object or ancestors)";
constexpr std::string_view kInput = "the actor's InputManager (StateManager.input)";
constexpr std::string_view kAm = "the actor's AnimationManager (StateManager.am)";
constexpr std::string_view kSkill = "the actor's MySkill entry";
constexpr std::string_view kTarget = "the actor's Target";
constexpr int kPhase5 = 5;            // phase-5 variants of the eight-direction sets and locomotion
constexpr float kNearDash = 10.0f;    // SetNearDash: units to the target
constexpr float kNearTarget = 15.0f;  // SetDash: units to the target
const std::string kCounterAttack{ConstPool::CounterAttack};

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A name that maps to an empty entry counts as absent, and find adds nothing to the map.
bool HasSkill(const AnimationManager& am, const std::string& name) {
    auto it = am.MySkill.find(name);
    return it != am.MySkill.end() && it->second;
}

// Measured in all three dimensions, so a height difference counts towards the near limits.
float Distance(const engine::Object& a, const engine::Object& b) {
    return glm::distance(a.GetTransform().Position(), b.GetTransform().Position());
}

/// Running until the actor rests in exactly "Idle".
engine::TaskStatus WaitForIdle(const StateManager& actor) {
    return actor.currentState == ConstPool::Idle ? engine::TaskStatus::Success : engine::TaskStatus::Running;
}

}  // namespace

void SkillActor::Find(const engine::Object& object) {
    sm = object.GetComponentInParent<StateManager>();
    if (const StateManager* s = sm.Get()) {
        input = s->input;
        am = s->am;
    }
}

template <typename Kind>
engine::TaskStatus SkillStartingTask<Kind>::StartSkill(const std::string& name, bool loop) {
    // Checked from the actor down to the skill, so the one warning names the outermost reference
    // that is absent.
    if (!actor_.sm) return this->Missing(kActor);
    AnimationManager* am = actor_.am.Get();
    if (!am) return this->Missing(kAm);
    if (!HasSkill(*am, name)) return this->Missing(kSkill, name);
    am->Play(name, loop);
    return engine::TaskStatus::Success;
}

template <typename Kind>
engine::TaskStatus SkillStartingTask<Kind>::WaitForRest() {
    const StateManager* actor = actor_.sm.Get();
    if (!actor) return this->Missing(kActor);
    return WaitForIdle(*actor);
}

// The member definitions are visible only in this source file, while the header's inline Enter
// calls StartSkill from wherever it is included. These instantiations supply the code for those
// callers; a new kind needs its own line.
template class SkillStartingTask<AISetSkill>;
template class SkillStartingTask<SetSkillCommand>;

engine::TaskStatus AISetSkill::OnUpdate() {
    // A failed entry is returned on each tick. Waiting instead would turn it into success once the
    // actor rested in Idle, though nothing had played.
    if (EntryResult() != engine::TaskStatus::Success) return EntryResult();
    return WaitForRest();
}

engine::TaskStatus SetSkillCommand::OnUpdate() {
    if (EntryResult() != engine::TaskStatus::Success || !Get(Wait)) return EntryResult();
    return WaitForRest();
}

void IsResponse::OnAwake() { actor_ = GetObject().GetComponentInParent<StateManager>(); }

engine::TaskStatus IsResponse::OnUpdate() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    if (!actor->ResponseList) return engine::TaskStatus::Failure;  // no command window open
    const std::string& action = Get(inputAction);
    for (const Command2Skill& entry : *actor->ResponseList)
        if (entry.input == action) {
            Set(outputSkill, entry.destination);
            return engine::TaskStatus::Success;
        }
    return engine::TaskStatus::Failure;
}

void SetNearDash::OnAwake() { actor_ = GetObject().GetComponentInParent<StateManager>(); }

engine::TaskStatus SetNearDash::OnUpdate() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    const engine::Object* target = actor->Target.Get();
    if (!target) return Missing(kTarget);
    const bool near = Distance(actor->GetObject(), *target) < kNearDash;
    const std::string& action = Get(inputAction);
    // At 8 units DashUpLeft becomes DashLeft; at exactly 10 it passes through unchanged. A plain
    // DashUp is left alone here, unlike in SetDash.
    if (near && Has(action, "DashUpLeft"))
        Set(outputSkill, std::string(ConstPool::DashLeft));
    else if (near && Has(action, "DashUpRight"))
        Set(outputSkill, "DashRight");
    else
        Set(outputSkill, action);
    return engine::TaskStatus::Success;
}

void SetDash::OnAwake() {
    actor_.Find(GetObject());
    const StateManager* actor = actor_.sm.Get();
    const engine::Object* target = actor ? actor->Target.Get() : nullptr;
    // An empty handle stops the task only in phases 1 and 2, whose branch is the one that reads
    // it.
    target_ = target ? target->GetComponent<StateManager>() : nullptr;
}

engine::TaskStatus SetDash::Enter() {
    const StateManager* actor = actor_.sm.Get();
    if (!actor) return Missing(kActor);
    const InputManager* input = actor_.input.Get();
    if (!input) return Missing(kInput);
    AnimationManager* am = actor_.am.Get();
    if (!am) return Missing(kAm);

    // Picked ahead of the phase branches because both can fall back on it. Phase 5 takes its clip
    // from the second set but shares the distance branch with every phase other than 1 and 2.
    const std::string& candidate = (actor->Phase == kPhase5 ? input->dash8_2 : input->dash8).GetClip(input->Move);
    if (actor->Phase == 1 || actor->Phase == 2) {
        // Dodge away from the side the target's attack comes from.
        const StateManager* target = target_.Get();
        if (!target) return Missing("the target actor (StateManager on the Target object, found on creation)");
        const std::string& attack = target->currentState;
        // In phase 1, a target in LeftCut gives DashRight even when the stick picked DashLeft.
        // UpCut keeps the side of the pick: DashUpLeft gives DashLeft, and a pick without Left
        // gives DashRight.
        if (attack == "LeftCut")
            skillName = ConstPool::DashRight;
        else if (attack == "RightCut")
            skillName = ConstPool::DashLeft;
        else if (attack == "UpCut")
            skillName = Has(candidate, "Left") ? ConstPool::DashLeft : ConstPool::DashRight;
        else
            skillName = candidate;
    } else {
        // Near the target a forward-diagonal dash becomes a sideways one ("DashUpLeft" contains
        // "DashUp", so it is tested first).
        const engine::Object* target = actor->Target.Get();
        if (!target) return Missing(kTarget);
        const bool near = Distance(actor->GetObject(), *target) < kNearTarget;
        if (near && Has(candidate, "DashUpLeft"))
            skillName = ConstPool::DashLeft;
        else if (near && (Has(candidate, "DashUpRight") || Has(candidate, "DashUp")))
            skillName = ConstPool::DashRight;
        else
            skillName = candidate;
    }
    // The check applies to the final name, so a pick that was overridden need not be in MySkill.
    // skillName keeps the choice even when this fails.
    if (!HasSkill(*am, skillName)) return Missing(kSkill, skillName);
    am->Play(skillName, false);
    return engine::TaskStatus::Success;
}

void SetRun::OnAwake() { actor_.Find(GetObject()); }

engine::TaskStatus SetRun::Enter() {
    const StateManager* actor = actor_.sm.Get();
    if (!actor) return Missing(kActor);
    const InputManager* input = actor_.input.Get();
    if (!input) return Missing(kInput);
    AnimationManager* am = actor_.am.Get();
    if (!am) return Missing(kAm);
    const bool phase5 = actor->Phase == kPhase5;
    const std::string& name = (phase5 ? input->run8_2 : input->run8).GetClip(input->Move);
    // Asking before the MySkill check avoids restarting the clip on re-entry, and also means that
    // a clip already playing needs no entry.
    if (name == actor->currentState) return engine::TaskStatus::Success;  // already running that way
    if (!HasSkill(*am, name)) return Missing(kSkill, name);
    am->PlayMove(phase5 ? am->WalkT2 : am->WalkT, name);
    return engine::TaskStatus::Success;
}

void TryCounter::OnAwake() {
    const StateManager* actor = GetObject().GetComponentInParent<StateManager>();
    const engine::Object* target = actor ? actor->Target.Get() : nullptr;
    target_ = target ? target->GetComponentInParent<StateManager>() : nullptr;
}

engine::TaskStatus TryCounter::Enter() {
    const StateManager* target = target_.Get();
    if (!target)
        return Missing("the target actor (StateManager on the Target object or an ancestor, found on creation)");
    // Success here means only that nothing was missing, not that a counter-attack started. The
    // test is by substring, so longer state names that contain either text match too.
    if (!Has(target->currentState, ConstPool::Hurt_Left) && !Has(target->currentState, ConstPool::Hurt_Right))
        return engine::TaskStatus::Success;
    AnimationManager* am = target->am.Get();
    if (!am) return Missing("the target's AnimationManager (StateManager.am)");
    if (!HasSkill(*am, kCounterAttack)) return Missing("the target's MySkill entry", kCounterAttack);
    // The hurt reaction switched the target's tree off; the counter-attack's end switches it on.
    am->Play(kCounterAttack, false, [tree = target->behaviorTree] {
        // The callback holds a weak handle rather than the target pointer, so a tree destroyed
        // before the skill ends is skipped.
        if (engine::BehaviorTree* t = tree.Get()) t->SetEnabled(true);
    });
    return engine::TaskStatus::Success;
}

}  // namespace vek::game
