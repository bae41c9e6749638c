// Content registration of the behaviour-tree runtime.
#pragma once

#include "engine/bt/shared_field.h"
#include "engine/bt/task.h"
#include "engine/content/type_registry.h"

#include <string>
#include <type_traits>
#include <utility>

namespace vek::engine {

/// Registers the tree asset ("BehaviorTreeAsset"), the component ("BehaviorTree", fields `tree`
/// and `restartWhenComplete`), the composites and decorators, the stock tasks and the
/// enumerations AbortType, CompareOperation and LogLevel. Game tasks register afterwards with
/// RegisterTaskKind.
void RegisterBehaviorTreeTypes(TypeRegistry& registry);

/// Registers task kind T under `name`; add its fields on the returned builder.
template <typename T>
TypeBuilder<T> RegisterTaskKind(TypeRegistry& registry, std::string name) {
    static_assert(std::is_base_of_v<Task, T>, "a task kind derives from Action<T> or Conditional<T>");
    static_assert(!std::is_abstract_v<T> && std::is_copy_constructible_v<T>,
                  "a task kind derives from Action<T> or Conditional<T> and is copyable");
    return registry.Kind<Task, T>(std::move(name));
}

/// Reads a shared field (found by the type registry's field readers through argument lookup).
template <VariableValue T>
void ReadScalar(LoadContext& context, const YAML::Node& node, SharedField<T>& field) {
    if (node.IsMap()) {
        field.slot_ = bt_detail::ReadBinding(context, node, VariableTypeOf<T>::value);
        return;
    }
    field.slot_ = SharedField<T>::kUnbound;
    if constexpr (std::is_same_v<T, Weak<Object>>)
        bt_detail::RefuseAuthoredObject(context, node);
    else
        ReadValue(context, node, field.value_);
}

}  // namespace vek::engine
