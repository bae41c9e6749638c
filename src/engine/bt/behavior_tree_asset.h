// Behaviour-tree assets: the authored definition of a tree, checked once at load and shared by
// every actor that runs it (each runs its own TreeInstance).
//
// In YAML:
//   type: BehaviorTreeAsset
//   variables:                           # optional; see blackboard.h
//     TargetDistance: float
//     Skill: {type: string, value: Attack1}
//   root:                                # one node
//     type: Selector                     # a composite: Sequence, Selector, Parallel, RandomSelector
//     abortType: LowerPriority           # None (default), Self, LowerPriority, Both
//     children:
//       - type: Cooldown                 # a decorator: Inverter, Repeater, UntilSuccess,
//         seconds: 2.5                   #   UntilFailure, Cooldown
//         child: {type: Wait, seconds: {var: TargetDistance}}
//       - {type: Log, text: idle}        # a task kind, with its fields
// Repeater takes `count` (>= 1, default 1) or `forever: true`; Cooldown takes `seconds` of game
// time (>= 0). Composites need at least one child, decorators exactly one `child:`. Unknown kinds,
// unknown fields and bad bindings are load errors with file and line.
#pragma once

#include "engine/bt/blackboard.h"
#include "engine/bt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

enum class AbortType : uint8_t { None, Self, LowerPriority, Both };

enum class NodeKind : uint8_t {
    Task,
    Sequence,
    Selector,
    Parallel,
    RandomSelector,
    Inverter,
    Repeater,
    UntilSuccess,
    UntilFailure,
    Cooldown,
};

bool IsComposite(NodeKind kind);

/// One node of a loaded tree. Nodes are stored in pre-order: node 0 is the root and the subtree
/// of node i is the range [i, end).
struct TreeNode {
    NodeKind kind = NodeKind::Task;
    AbortType abortType = AbortType::None;  // composites
    int end = 0;
    int firstChild = 0;  // index into TreeNodes' child list
    int childCount = 0;
    /// The conditional task this node is or leads to through inverters, or -1: a composite with
    /// self aborts re-evaluates it when the node is one of its children.
    int guard = -1;
    /// The composite with lower-priority aborts this node is or leads to through inverters, or -1.
    int watched = -1;
    int repeatCount = 1;           // Repeater
    bool repeatForever = false;    // Repeater
    float cooldownSeconds = 0.0f;  // Cooldown, seconds of game time
    int task = -1;                 // Task: index of its definition
    std::string kindName;
};

/// The nodes of a tree, read from `root:`.
class TreeNodes {
public:
    TreeNodes() = default;
    TreeNodes(const TreeNodes&) = delete;
    TreeNodes& operator=(const TreeNodes&) = delete;

    const std::vector<TreeNode>& Nodes() const { return nodes_; }
    /// The node index of child `position` (0-based, authored order) of `node`.
    int Child(const TreeNode& node, int position) const { return children_[node.firstChild + position]; }
    int ChildListSize() const { return static_cast<int>(children_.size()); }
    const std::vector<std::unique_ptr<Task>>& TaskDefinitions() const { return tasks_; }
    /// True once `root:` was read (even when it had errors).
    bool Written() const { return written_; }

private:
    friend void ReadScalar(LoadContext& context, const YAML::Node& node, TreeNodes& out);
    /// Points every task definition at its node's kind name (once the node list stops growing).
    void NameTasks();

    std::vector<TreeNode> nodes_;
    std::vector<int> children_;
    std::vector<std::unique_ptr<Task>> tasks_;
    bool written_ = false;
};

/// Reads `root:` (found by the type registry's field readers through argument lookup). The tree's
/// `variables:` are read from the same file whatever the order of the two keys.
void ReadScalar(LoadContext& context, const YAML::Node& node, TreeNodes& out);

struct BehaviorTreeAsset {
    /// The declared variables with their initial values.
    Blackboard variables;
    TreeNodes root;
};

/// Authored settings of the engine's composites and decorators, as the registry reads them;
/// loading turns them into TreeNode entries.
struct FlowNode {
    virtual ~FlowNode() = default;
    NodeKind kind = NodeKind::Sequence;
    AbortType abortType = AbortType::None;
    int count = 1;
    bool forever = false;
    float seconds = 0.0f;
};
template <NodeKind K>
struct FlowNodeOf final : FlowNode {
    FlowNodeOf() { kind = K; }
};

}  // namespace vek::engine
