// Tasks that read or change the actor record (StateManager): measurements copied into shared
// variables, phase, tags, target, position.
//
// Contract (the actor is the StateManager on the tree object or its nearest ancestor that has
// one, unless a task says "self only": on the tree object itself; found once on creation; a
// missing reference fails, ai_task.h). The measuring tasks work on entry and then succeed:
// - ChangePhase: the actor's Phase = `Phase`.
// - ChangeTag (each tick): `添加` (add) true adds `tag` (AddTag), false removes it (RemoveTag).
// - GetCurentHp: `nowHp` = NowHP. GetPhase: `phase` = Phase.
// - GetDis: `dis` = distance from the tree object to the bound scene object `B`.
// - GetDistanceTarget (self only): `dis` = distance from the actor to its Target.
// - GetMP: `MP` = NowMP of the target actor when `Target` is true (the StateManager on the
//   actor's Target object or its nearest ancestor, found on creation), else of the actor.
// - GetObj: `t` = the first descendant named `Name` (ToolClass::DeepFind) of the parent of the
//   actor's parent.
// - IsFall (conditional, self only): success while the actor is not grounded.
// - IsThunderCenter (conditional): success while the player (GameManager::playerState, taken on
//   creation) plays a state whose name contains "Idle" ("Idle2" counts).
// - SetHeightTo0: moves the actor to height 0, keeping x and z.
// - SetTarget: the actor's Target = `target`, which must be set.
#pragma once

#include "engine/bt/shared_field.h"
#include "engine/core/handle.h"
#include "game/actor/state_manager.h"
#include "game/ai/ai_task.h"

#include <string>

namespace vek::game {

/// An action whose actor is the StateManager on the tree object or its nearest ancestor.
template <typename Kind>
class ActorEntryAction : public EntryAction<Kind> {
protected:
    void OnAwake() override { actor_ = this->GetObject().template GetComponentInParent<StateManager>(); }
    engine::Weak<StateManager> actor_;
};

class ChangePhase final : public ActorEntryAction<ChangePhase> {
public:
    engine::SharedField<int> Phase;  // in

protected:
    engine::TaskStatus Enter() override;
};

class ChangeTag final : public GameAction<ChangeTag> {
public:
    engine::SharedField<bool> 添加;        // add; in
    engine::SharedField<std::string> tag;  // in

protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
};

class GetCurentHp final : public ActorEntryAction<GetCurentHp> {
public:
    engine::SharedField<float> nowHp;  // out

protected:
    engine::TaskStatus Enter() override;
};

class GetDis final : public EntryAction<GetDis> {
public:
    engine::SharedField<engine::Weak<engine::Object>> B;  // in
    engine::SharedField<float> dis;                       // out

protected:
    engine::TaskStatus Enter() override;
};

class GetDistanceTarget final : public EntryAction<GetDistanceTarget> {
public:
    engine::SharedField<float> dis;  // out

protected:
    void OnAwake() override;
    engine::TaskStatus Enter() override;

private:
    engine::Weak<StateManager> actor_;
};

class GetMP final : public ActorEntryAction<GetMP> {
public:
    engine::SharedField<float> MP;     // out
    engine::SharedField<bool> Target;  // in

protected:
    void OnAwake() override;
    engine::TaskStatus Enter() override;

private:
    engine::Weak<StateManager> target_;
};

class GetObj final : public ActorEntryAction<GetObj> {
public:
    engine::SharedField<std::string> Name;                // in
    engine::SharedField<engine::Weak<engine::Object>> t;  // out

protected:
    engine::TaskStatus Enter() override;
};

class GetPhase final : public ActorEntryAction<GetPhase> {
public:
    engine::SharedField<int> phase;  // out

protected:
    engine::TaskStatus Enter() override;
};

class IsFall final : public GameConditional<IsFall> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> actor_;
};

class IsThunderCenter final : public GameConditional<IsThunderCenter> {
protected:
    void OnAwake() override;
    engine::TaskStatus OnUpdate() override;

private:
    engine::Weak<StateManager> player_;
};

class SetHeightTo0 final : public ActorEntryAction<SetHeightTo0> {
protected:
    engine::TaskStatus Enter() override;
};

class SetTarget final : public ActorEntryAction<SetTarget> {
public:
    engine::SharedField<engine::Weak<engine::Object>> target;  // in

protected:
    engine::TaskStatus Enter() override;
};

}  // namespace vek::game
