/*
 * Implements tree tasks that copy values from actors and the scene into shared fields, test an
 * actor's state, or change the actor. References are mostly looked up in OnAwake and held as weak
 * handles; each run fetches the pointer again and ends through Missing, with a phrase naming what
 * was absent, when it is null. Outputs are written only after the needed references are found, so
 * a failed run leaves the shared fields as they were.
 */
#include "game/ai/actor_tasks.h"

#include "engine/core/object.h"
#include "game/actor/const_pool.h"
#include "game/actor/tool_class.h"
#include "game/flow/game_manager.h"

#include <string_view>

namespace vek::game {

namespace {

// These phrases say where the lookup searched, so each has to match the OnAwake of the tasks that
// use it.
constexpr std::string_view kActor = "the actor's StateManager (tree object or ancestors)";
constexpr std::string_view kSelf = "the actor's StateManager (on the tree object)";
constexpr std::string_view kTarget = "the actor's Target";

engine::TaskStatus Result(bool success) { return success ? engine::TaskStatus::Success : engine::TaskStatus::Failure; }

}  // namespace

engine::TaskStatus ChangePhase::Enter() {
    StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    actor->ChangePhase(Get(Phase));
    return engine::TaskStatus::Success;
}

void ChangeTag::OnAwake() { actor_ = GetObject().GetComponentInParent<StateManager>(); }

// Running on every tick is harmless: once the tag is present or absent as asked, AddTag and
// RemoveTag return without an event.
engine::TaskStatus ChangeTag::OnUpdate() {
    StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    if (Get(添加))
        actor->AddTag(Get(tag));
    else
        actor->RemoveTag(Get(tag));
    return engine::TaskStatus::Success;
}

engine::TaskStatus GetCurentHp::Enter() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    // The conversion to float is exact for HP up to 16,777,216.
    Set(nowHp, static_cast<float>(actor->NowHP));
    return engine::TaskStatus::Success;
}

engine::TaskStatus GetDis::Enter() {
    const engine::Object* b = Get(B).Get();
    if (!b) return Missing("the scene object B");
    // Height counts in this distance: offsets of 3 sideways and 4 up give 5.
    Set(dis, glm::distance(GetTransform().Position(), b->GetTransform().Position()));
    return engine::TaskStatus::Success;
}

void GetDistanceTarget::OnAwake() { actor_ = GetObject().GetComponent<StateManager>(); }

engine::TaskStatus GetDistanceTarget::Enter() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kSelf);
    // The Target is read on each entry, so a change made by SetTarget is measured from the next
    // run on.
    const engine::Object* target = actor->Target.Get();
    if (!target) return Missing(kTarget);
    Set(dis, glm::distance(actor->GetTransform().Position(), target->GetTransform().Position()));
    return engine::TaskStatus::Success;
}

void GetMP::OnAwake() {
    // The base call must come first: it fills the actor handle from which the target is then
    // looked up. A Target assigned later does not change whose MP is read.
    ActorEntryAction::OnAwake();
    const StateManager* actor = actor_.Get();
    const engine::Object* target = actor ? actor->Target.Get() : nullptr;
    target_ = target ? target->GetComponentInParent<StateManager>() : nullptr;
}

engine::TaskStatus GetMP::Enter() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    // Handled before the target check, so reading the actor's own MP works without any target.
    if (!Get(Target)) {
        Set(MP, actor->NowMP);
        return engine::TaskStatus::Success;
    }
    const StateManager* target = target_.Get();
    if (!target)
        return Missing("the target actor (StateManager on the Target object or an ancestor, found on creation)");
    Set(MP, target->NowMP);
    return engine::TaskStatus::Success;
}

engine::TaskStatus GetObj::Enter() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    const engine::Transform* parent = actor->GetTransform().Parent();
    // An actor at the top of the hierarchy, or directly under a top object, has no grandparent and
    // the task fails.
    const engine::Transform* grandparent = parent ? parent->Parent() : nullptr;
    if (!grandparent) return Missing("the parent of the actor's parent");
    // The search starts two levels above the actor, so it covers the actor's siblings and also its
    // own descendants.
    engine::Transform* found = ToolClass::DeepFind(*grandparent, Get(Name));
    if (!found) return Missing("the object named", Get(Name));
    Set(t, engine::Weak<engine::Object>(&found->GetObject()));
    return engine::TaskStatus::Success;
}

engine::TaskStatus GetPhase::Enter() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    Set(phase, actor->Phase);
    return engine::TaskStatus::Success;
}

void IsFall::OnAwake() { actor_ = GetObject().GetComponent<StateManager>(); }

engine::TaskStatus IsFall::OnUpdate() {
    const StateManager* actor = actor_.Get();
    if (!actor) return Missing(kSelf);
    // Uses the flag left by the last ground probe; it starts as false, so an actor not yet probed
    // counts as falling.
    return Result(!actor->IsGround);
}

void IsThunderCenter::OnAwake() {
    if (const GameManager* game = GameManager::Instance(GetWorld())) player_ = game->playerState;
}

engine::TaskStatus IsThunderCenter::OnUpdate() {
    const StateManager* player = player_.Get();
    if (!player) return Missing("the player (GameManager.playerState, taken on creation)");
    // Compared with npos because a match at the very start returns position 0, which would read as
    // false.
    return Result(player->currentState.find(ConstPool::Idle) != std::string::npos);
}

engine::TaskStatus SetHeightTo0::Enter() {
    StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    engine::Transform& transform = actor->GetTransform();
    const engine::Vec3 p = transform.Position();
    // A position of (3, 1.5, -2) becomes (3, 0, -2); the rigid body's velocity is not changed
    // here.
    transform.SetPosition({p.x, 0.0f, p.z});
    return engine::TaskStatus::Success;
}

engine::TaskStatus SetTarget::Enter() {
    StateManager* actor = actor_.Get();
    if (!actor) return Missing(kActor);
    const engine::Weak<engine::Object>& object = Get(target);
    // Checked before the assignment, so a failed run keeps the previous Target.
    if (!object) return Missing("the scene object target");
    actor->Target = object;
    return engine::TaskStatus::Success;
}

}  // namespace vek::game
