// Tree instance: one actor's run of a tree asset (its task copies, variables and running state).
// The semantics of a tick are stated in bt.h; BehaviorTree owns and drives an instance.
#pragma once

#include "engine/bt/behavior_tree_asset.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vek::engine {

class BehaviorTree;

class TreeInstance {
public:
    /// Copies the tasks and variables of `asset` (which must outlive the instance); no hook runs.
    TreeInstance(const BehaviorTreeAsset& asset, BehaviorTree& owner);
    ~TreeInstance();
    TreeInstance(const TreeInstance&) = delete;
    TreeInstance& operator=(const TreeInstance&) = delete;

    /// Calls OnAwake of every task once, in tree order.
    void Awake();
    /// One tick. A root that finished on an earlier tick starts again when `restartWhenComplete`,
    /// else the tree stays idle until Stop().
    void Tick(bool restartWhenComplete);
    /// Ends every running task (OnEnd, in tree order); the next tick starts from the root. Called
    /// from inside this instance's tick, it takes effect as soon as the current hook returns.
    void Stop();
    bool Ticking() const { return ticking_; }
    /// The asset the instance was made from.
    const BehaviorTreeAsset& Asset() const { return asset_; }
    /// Nothing runs: the root has not started or has finished (the next tick starts it again).
    bool BetweenRuns() const;
    /// The kind name of the deepest node running after the last tick (the last in tree order when
    /// a parallel runs several), or "" when nothing runs.
    std::string_view RunningNode() const;

    Blackboard& Variables() { return variables_; }

private:
    enum class Status : uint8_t { Inactive, Running, Success, Failure };
    struct NodeState {
        Status status = Status::Inactive;
        /// Sequence, selector, random selector: positions [0, counter) have run in this
        /// activation. Repeater: runs completed.
        int counter = 0;
        double cooldownUntil = 0.0;  // Cooldown: seconds of game time
    };

    TaskStatus TickNode(int index);
    void Enter(int index);
    void Finish(int index, TaskStatus result);
    TaskStatus RunOrdered(int index, bool resumed);
    TaskStatus RunParallel(int index, bool resumed);
    /// The first position before the running child whose guard (self aborts) or watched
    /// composite (lower-priority aborts) now gives another result; -1 when none.
    int FindAbort(int index);
    bool GuardChanged(int guard);
    bool WatchChanged(int composite);
    /// Ends the running nodes of the subtree at `index` (OnEnd for tasks, in tree order).
    void EndRunning(int index);
    int ChildAt(int index, int position) const;
    double Now() const;

    const BehaviorTreeAsset& asset_;
    const TreeNodes& plan_;
    const std::vector<TreeNode>& nodes_;
    BehaviorTree& owner_;
    Blackboard variables_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<NodeState> states_;
    std::vector<int> order_;  // per child list entry: the position visited there (shuffled by random selectors)
    bool ticking_ = false;
    bool halted_ = false;  // Stop() was asked during the tick
};

}  // namespace vek::engine
