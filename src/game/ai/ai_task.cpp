/*
 * Logs the warning for a task's missing reference through the world of its tree. It warns on every
 * call; GameTask::Missing, which calls it, keeps the flag that limits this to once per task.
 */
#include "game/ai/ai_task.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/world.h"

namespace vek::game::ai_detail {

void WarnMissing(const engine::Task& task, const engine::BehaviorTree& tree, std::string_view reference,
                 std::string_view name) {
    engine::Log& log = tree.GetWorld().GetLog();
    // Only the second form quotes a name, so no empty quotes appear.
    if (name.empty())
        log.Warn("behaviour tree '{}', task {} on '{}': {} is missing; the task fails", tree.TreeName(),
                 task.KindName(), tree.GetObject().Name(), reference);
    else
        log.Warn("behaviour tree '{}', task {} on '{}': {} '{}' is missing; the task fails", tree.TreeName(),
                 task.KindName(), tree.GetObject().Name(), reference, name);
}

}  // namespace vek::game::ai_detail
