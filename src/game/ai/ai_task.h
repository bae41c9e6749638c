// Base of the game's behaviour-tree tasks.
//
// Contract:
// - Tasks find what they read (the actor's StateManager, its sub-components, target actors,
//   services) once, in OnAwake, and keep weak handles to them for the life of the tree.
// - A reference a task needs that is missing (not found on creation, destroyed since, or a
//   shared scene object that is not set) makes that hook end there and the task fail; the first
//   time, a warning names the tree, the task, its object and the reference. Nothing else is
//   logged and nothing crashes.
// - EntryAction: the work happens on entry; each tick returns what the entry gave (success, or
//   failure for a missing reference).
#pragma once

#include "engine/bt/task.h"

#include <string_view>

namespace vek::game {

namespace ai_detail {
/// "behaviour tree '<tree>', task <kind> on '<object>': <reference> ['<name>'] is missing; the
/// task fails".
void WarnMissing(const engine::Task& task, const engine::BehaviorTree& tree, std::string_view reference,
                 std::string_view name);
}  // namespace ai_detail

template <typename Kind, bool kConditional>
class GameTask : public engine::TaskKind<Kind, kConditional> {
protected:
    /// Reports the missing `reference` (followed by `name` in quotes when given), warning once per
    /// task instance, and returns Failure.
    engine::TaskStatus Missing(std::string_view reference, std::string_view name = {}) {
        if (!warned_) {
            warned_ = true;
            ai_detail::WarnMissing(*this, this->Tree(), reference, name);
        }
        return engine::TaskStatus::Failure;
    }

private:
    bool warned_ = false;
};

template <typename Kind>
using GameAction = GameTask<Kind, false>;
template <typename Kind>
using GameConditional = GameTask<Kind, true>;

template <typename Kind>
class EntryAction : public GameAction<Kind> {
protected:
    /// The work of the entry hook; returns Success, or the result of Missing().
    virtual engine::TaskStatus Enter() = 0;
    /// What the last entry returned.
    engine::TaskStatus EntryResult() const { return result_; }

    void OnStart() final { result_ = Enter(); }
    engine::TaskStatus OnUpdate() override { return result_; }

private:
    engine::TaskStatus result_ = engine::TaskStatus::Success;
};

}  // namespace vek::game
