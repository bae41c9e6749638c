/*
 * Forwards a task's object, transform and world from its tree, set before any hook runs.
 */
#include "engine/bt/task.h"

#include "engine/bt/behavior_tree.h"

namespace vek::engine {

Object& Task::GetObject() const { return tree_->GetObject(); }
Transform& Task::GetTransform() const { return tree_->GetTransform(); }
World& Task::GetWorld() const { return tree_->GetWorld(); }

}  // namespace vek::engine
