// Content registration of the behaviour-tree runtime.
#pragma once

#include "engine/content/type_registry.h"

namespace vek::engine {

/// Registers the tree asset ("BehaviorTreeAsset"), the component ("BehaviorTree", fields `tree`
/// and `restartWhenComplete`), the composites and decorators, the stock tasks and the
/// enumerations AbortType, CompareOperation and LogLevel. Game tasks register afterwards with
/// RegisterTaskKind (task.h).
void RegisterBehaviorTreeTypes(TypeRegistry& registry);

}  // namespace vek::engine
