/*
 * Describes the behaviour-tree types to the registry: which names YAML may use, which fields each
 * has and which values are refused. Small templates register the composites, the decorators and a
 * compare and set task per variable type, so a new variable type needs one more call here. Most
 * checks look at a single object's own fields through Validate; the component's `objects` are
 * checked through CheckBuilt, because they have to be compared with the declarations in the tree
 * asset.
 */
#include "engine/bt/bt_types.h"

#include "engine/bt/behavior_tree.h"
#include "engine/bt/stock_tasks.h"

#include <fmt/format.h>

namespace vek::engine {

namespace {

// FlowNodeOf<K> sets its kind in its constructor, so the registered name alone decides the kind
// and YAML has no field for it. The field pointer names the FlowNode base, where all the settings
// live.
template <NodeKind K>
void RegisterComposite(TypeRegistry& registry, std::string name) {
    registry.Kind<FlowNode, FlowNodeOf<K>>(std::move(name)).Field("abortType", &FlowNode::abortType);
}

// Returns the builder so that Repeater and Cooldown can add fields; the other decorators drop it
// and take no settings of their own.
template <NodeKind K>
TypeBuilder<FlowNodeOf<K>> RegisterDecorator(TypeRegistry& registry, std::string name) {
    return registry.Kind<FlowNode, FlowNodeOf<K>>(std::move(name));
}

// `typeName` completes both kind names: "Int" gives CompareInt and SetInt. `ordered` tells whether
// less and greater are allowed for T.
template <VariableValue T>
void RegisterVariableTasks(TypeRegistry& registry, const std::string& typeName, bool ordered) {
    auto compare = RegisterTaskKind<Compare<T>>(registry, "Compare" + typeName)
                       .Field("value", &Compare<T>::value)
                       .Field("operation", &Compare<T>::operation)
                       .Field("compareTo", &Compare<T>::compareTo);
    // Strings, bools and objects get this extra check, so `operation: Less` on a CompareBool is
    // refused at load instead of reaching the running task.
    if (!ordered)
        compare.Validate([](const Compare<T>& task, ValidationContext& v) {
            if (task.operation != CompareOperation::Equal && task.operation != CompareOperation::NotEqual)
                v.Error("operation", "only Equal and NotEqual compare values of this type");
        });
    RegisterTaskKind<SetVariable<T>>(registry, "Set" + typeName)
        .Field("variable", &SetVariable<T>::variable)
        .Field("value", &SetVariable<T>::value)
        .Validate([](const SetVariable<T>& task, ValidationContext& v) {
            // Tests for kUnbound (-1) rather than IsBound, because a binding that failed to load
            // holds kBindingFailed (-2) and already has its own error.
            if (task.variable.Slot() == SharedField<T>::kUnbound)
                v.Error("variable", "must be bound to a tree variable: `{var: Name}`");
        });
}

}  // namespace

void RegisterBehaviorTreeTypes(TypeRegistry& registry) {
    // The numbers must match the order of the enumerators in AbortType, which has no explicit
    // values; reordering it without this table would make authored names select other modes.
    registry.Enum<AbortType>("AbortType", {{"None", 0}, {"Self", 1}, {"LowerPriority", 2}, {"Both", 3}});
    registry.Enum<CompareOperation>(
        "CompareOperation",
        {{"Equal", 0}, {"NotEqual", 1}, {"Less", 2}, {"LessOrEqual", 3}, {"Greater", 4}, {"GreaterOrEqual", 5}});
    registry.Enum<LogLevel>("LogLevel", {{"Debug", 0}, {"Info", 1}, {"Warning", 2}, {"Error", 3}});

    RegisterComposite<NodeKind::Sequence>(registry, "Sequence");
    RegisterComposite<NodeKind::Selector>(registry, "Selector");
    RegisterComposite<NodeKind::Parallel>(registry, "Parallel");
    RegisterComposite<NodeKind::RandomSelector>(registry, "RandomSelector");
    RegisterDecorator<NodeKind::Inverter>(registry, "Inverter");
    RegisterDecorator<NodeKind::UntilSuccess>(registry, "UntilSuccess");
    RegisterDecorator<NodeKind::UntilFailure>(registry, "UntilFailure");
    RegisterDecorator<NodeKind::Repeater>(registry, "Repeater")
        .Field("count", &FlowNode::count)
        .Field("forever", &FlowNode::forever)
        .Validate([](const FlowNode& node, ValidationContext& v) {
            // With `forever: true` the count is not checked, so even 0 passes; without it, 0 is
            // refused and the default of 1 is accepted.
            if (!node.forever && node.count < 1) v.Error("count", "must be at least 1 (or set `forever: true`)");
        });
    RegisterDecorator<NodeKind::Cooldown>(registry, "Cooldown")
        .Field("seconds", &FlowNode::seconds)
        .Validate([](const FlowNode& node, ValidationContext& v) {
            // Zero is allowed and gives a cooldown with no waiting time.
            if (node.seconds < 0.0f) v.Error("seconds", "must not be negative");
        });

    RegisterTaskKind<Wait>(registry, "Wait")
        .Field("seconds", &Wait::seconds)
        .Validate([](const Wait& task, ValidationContext& v) {
            // A bound wait reads its variable at run time.
            if (!task.seconds.IsBound() && task.seconds.Authored() < 0.0f) v.Error("seconds", "must not be negative");
        });
    RegisterTaskKind<LogMessage>(registry, "Log").Field("text", &LogMessage::text).Field("level", &LogMessage::level);
    RegisterVariableTasks<std::string>(registry, "String", false);
    RegisterVariableTasks<bool>(registry, "Bool", false);
    // Only the two number types pass true and so accept all six comparisons.
    RegisterVariableTasks<int>(registry, "Int", true);
    RegisterVariableTasks<float>(registry, "Float", true);
    RegisterVariableTasks<Weak<Object>>(registry, "Object", false);

    registry.Asset<BehaviorTreeAsset>("BehaviorTreeAsset")
        .Field("variables", &BehaviorTreeAsset::variables)
        .Field("root", &BehaviorTreeAsset::root)
        .Validate([](const BehaviorTreeAsset& tree, ValidationContext& v) {
            // Written is also true for a root that was read with errors, so this reports only a
            // missing `root:` and adds no second message to a broken one.
            if (!tree.root.Written()) v.Error("root", "a tree needs `root:`, its root node");
        });

    registry.Component<BehaviorTree>("BehaviorTree")
        .Field("tree", &BehaviorTree::tree_)
        .Field("restartWhenComplete", &BehaviorTree::restartWhenComplete)
        .Field("startEnabled", &BehaviorTree::startEnabled)
        .Field("objects", &BehaviorTree::objects);
    registry.CheckBuilt<BehaviorTree>([](const BehaviorTree& tree, ValidationContext& v) {
        const BehaviorTreeAsset* asset = tree.Asset().Get();
        // Without an asset there are no declarations to compare the names with.
        if (!asset) return;
        for (const auto& [name, object] : tree.objects) {
            const VariableDeclaration* d = asset->variables.Find(name);
            // An undeclared name and one of another type get the same message: with `Target:
            // float` in the tree, an entry `Target` is reported at `objects.Target`.
            if (!d || d->type != VariableType::Object)
                v.Error("objects." + name, fmt::format("{} declares no object variable '{}'", tree.TreeName(), name));
        }
    });
}

}  // namespace vek::engine
