/*
 * Runs one actor's copy of a behaviour tree over flat arrays in which each subtree is a contiguous
 * index range. Tick descends from node 0 through TickNode, which enters a node unless it is
 * already Running, advances it by its kind and finishes it once it has a result. The statuses kept
 * in states_ lead the next tick back to the running tasks, and composites may first re-test
 * finished guards and rewind. A Stop() made by a hook during the tick only sets halted_; the
 * recursion then unwinds, and Tick ends whatever is still Running.
 */
#include "engine/bt/tree_instance.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/world.h"

#include <utility>

namespace vek::engine {

namespace {

bool HasSelfAbort(AbortType type) { return type == AbortType::Self || type == AbortType::Both; }

}  // namespace

TreeInstance::TreeInstance(const BehaviorTreeAsset& asset, BehaviorTree& owner)
    : asset_(asset),
      plan_(asset.root),
      nodes_(asset.root.Nodes()),
      owner_(owner),
      variables_(asset.variables),
      states_(nodes_.size()),
      order_(static_cast<size_t>(plan_.ChildListSize())) {
    // Starts as the identity, so children are visited in list order; a random selector later
    // permutes only its own slice, so ChildAt still yields that node's children.
    for (const TreeNode& node : nodes_)
        for (int p = 0; p < node.childCount; ++p) order_[node.firstChild + p] = p;
    tasks_.reserve(plan_.TaskDefinitions().size());
    for (const auto& definition : plan_.TaskDefinitions()) {
        std::unique_ptr<Task> task = definition->Clone();
        task->tree_ = &owner_;
        task->variables_ = &variables_;
        // Kept in definition order, because node.task indexes this array.
        tasks_.push_back(std::move(task));
    }
}

TreeInstance::~TreeInstance() = default;

void TreeInstance::Awake() {
    for (auto& task : tasks_) task->OnAwake();
}

void TreeInstance::Tick(bool restartWhenComplete) {
    if (nodes_.empty()) return;
    const Status root = states_[0].status;
    if ((root == Status::Success || root == Status::Failure) && !restartWhenComplete) return;
    ticking_ = true;
    halted_ = false;
    TickNode(0);
    ticking_ = false;
    // With ticking_ already false, this Stop() does the real work: nodes the unwinding left
    // Running get their OnEnd here.
    if (halted_) {
        halted_ = false;
        Stop();
    }
}

void TreeInstance::Stop() {
    if (ticking_) {
        halted_ = true;
        return;
    }
    if (nodes_.empty()) return;
    EndRunning(0);
    // Resets a finished root too, so the next Tick starts it even without restartWhenComplete.
    states_[0].status = Status::Inactive;
}

bool TreeInstance::BetweenRuns() const { return nodes_.empty() || states_[0].status != Status::Running; }

std::string_view TreeInstance::RunningNode() const {
    // Children are stored after their parent, so the first Running node met from the back has no
    // running node beneath it.
    for (size_t i = states_.size(); i-- > 0;)
        if (states_[i].status == Status::Running) return nodes_[i].kindName;
    return {};
}

int TreeInstance::ChildAt(int index, int position) const {
    const TreeNode& node = nodes_[index];
    return plan_.Child(node, order_[node.firstChild + position]);
}

double TreeInstance::Now() const { return owner_.GetWorld().GetTime().GameTime(); }

TaskStatus TreeInstance::TickNode(int index) {
    const TreeNode& node = nodes_[index];
    NodeState& state = states_[index];
    const bool resumed = state.status == Status::Running;
    if (!resumed) {
        // Tested only on entry, so a child already running is never cut off. With cooldownSeconds
        // 2 and a child that ended at 10.0, an entry at 11.0 fails without touching the child and
        // one at 12.0 runs it.
        if (node.kind == NodeKind::Cooldown && Now() < state.cooldownUntil) {
            state.status = Status::Failure;
            return TaskStatus::Failure;
        }
        Enter(index);
        if (halted_) return TaskStatus::Running;
    }

    TaskStatus result = TaskStatus::Running;
    switch (node.kind) {
        case NodeKind::Task: result = tasks_[node.task]->OnUpdate(); break;
        case NodeKind::Sequence:
        case NodeKind::Selector:
        case NodeKind::RandomSelector: result = RunOrdered(index, resumed); break;
        case NodeKind::Parallel: result = RunParallel(index, resumed); break;
        case NodeKind::Inverter:
            result = TickNode(ChildAt(index, 0));
            if (result != TaskStatus::Running)
                result = result == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success;
            break;
        case NodeKind::Repeater:
            // A finished run starts again on the next tick, so a loop never spins within one tick.
            result = TickNode(ChildAt(index, 0));
            // Success and failure both count as a run. With repeatCount 3 the counter reaches 1
            // and 2 and the node stays Running; at 3 the last run's own result passes through. An
            // endless repeater skips the increment.
            if (result != TaskStatus::Running && (node.repeatForever || ++state.counter < node.repeatCount))
                result = TaskStatus::Running;
            break;
        case NodeKind::UntilSuccess:
            result = TickNode(ChildAt(index, 0));
            if (result == TaskStatus::Failure) result = TaskStatus::Running;
            break;
        case NodeKind::UntilFailure:
            result = TickNode(ChildAt(index, 0));
            if (result == TaskStatus::Success) result = TaskStatus::Running;
            break;
        case NodeKind::Cooldown:
            result = TickNode(ChildAt(index, 0));
            if (result != TaskStatus::Running) state.cooldownUntil = Now() + node.cooldownSeconds;
            break;
    }
    // A result reached while halting is dropped and the node stays Running, so the pending Stop()
    // still finds it and calls OnEnd.
    if (halted_) return TaskStatus::Running;
    if (result != TaskStatus::Running) Finish(index, result);
    return result;
}

void TreeInstance::Enter(int index) {
    const TreeNode& node = nodes_[index];
    NodeState& state = states_[index];
    state.status = Status::Running;
    // cooldownUntil is left alone here, since it has to outlast the activation that set it.
    state.counter = 0;
    switch (node.kind) {
        case NodeKind::Task: tasks_[node.task]->OnStart(); break;
        case NodeKind::RandomSelector: {
            Random& random = owner_.GetWorld().GetRandom();
            int* order = &order_[node.firstChild];
            // Shuffled on entry only: the order must hold for the whole activation, because
            // counter and the abort checks refer to positions in it.
            for (int i = node.childCount - 1; i > 0; --i) std::swap(order[i], order[random.Range(0, i + 1)]);
            break;
        }
        case NodeKind::Parallel:
            // Results of an earlier activation do not count as done in this one.
            for (int p = 0; p < node.childCount; ++p) states_[ChildAt(index, p)].status = Status::Inactive;
            break;
        default: break;
    }
}

void TreeInstance::Finish(int index, TaskStatus result) {
    // The status changes before OnEnd runs, so if that hook asks for Stop(), EndRunning passes
    // over this task and OnEnd is not called twice.
    states_[index].status = result == TaskStatus::Success ? Status::Success : Status::Failure;
    const TreeNode& node = nodes_[index];
    if (node.kind == NodeKind::Task) tasks_[node.task]->OnEnd();
}

TaskStatus TreeInstance::RunOrdered(int index, bool resumed) {
    const TreeNode& node = nodes_[index];
    NodeState& state = states_[index];
    if (resumed) {
        const int position = FindAbort(index);
        if (halted_) return TaskStatus::Running;
        if (position >= 0) {
            // The running child has to end while counter still points at it. If position 0 changes
            // while position 2 runs, child 2 gets its OnEnd, counter goes back to 0 and child 0 is
            // entered anew in this same tick.
            EndRunning(ChildAt(index, state.counter));
            if (halted_) return TaskStatus::Running;
            state.counter = position;
        }
    }
    const bool sequence = node.kind == NodeKind::Sequence;
    while (state.counter < node.childCount) {
        const TaskStatus result = TickNode(ChildAt(index, state.counter));
        if (halted_ || result == TaskStatus::Running) return TaskStatus::Running;
        // Advanced before the return so that the deciding child lies inside [0, counter). A
        // sequence that fails on its first child leaves 1, and WatchChanged can still re-test that
        // child.
        ++state.counter;
        if (sequence ? result == TaskStatus::Failure : result == TaskStatus::Success) return result;
    }
    return sequence ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus TreeInstance::RunParallel(int index, bool resumed) {
    const TreeNode& node = nodes_[index];
    if (resumed && HasSelfAbort(node.abortType)) {
        // A finished child whose guard now answers otherwise runs again (the others keep going).
        for (int p = 0; p < node.childCount; ++p) {
            const int child = ChildAt(index, p);
            // Only Success needs checking, since a failing child ends the whole parallel. Marking
            // the child Inactive makes the loop below enter it again.
            if (states_[child].status == Status::Success && nodes_[child].guard >= 0 &&
                GuardChanged(nodes_[child].guard))
                states_[child].status = Status::Inactive;
            if (halted_) return TaskStatus::Running;
        }
    }
    bool running = false;
    for (int p = 0; p < node.childCount; ++p) {
        const int child = ChildAt(index, p);
        if (states_[child].status == Status::Success) continue;
        const TaskStatus result = TickNode(child);
        if (halted_) return TaskStatus::Running;
        if (result == TaskStatus::Failure) {
            // One failure ends the siblings still running; those that already finished have no
            // Running nodes and are passed over.
            for (int q = 0; q < node.childCount; ++q) EndRunning(ChildAt(index, q));
            return halted_ ? TaskStatus::Running : TaskStatus::Failure;
        }
        running = running || result == TaskStatus::Running;
    }
    return running ? TaskStatus::Running : TaskStatus::Success;
}

int TreeInstance::FindAbort(int index) {
    const TreeNode& node = nodes_[index];
    const bool self = HasSelfAbort(node.abortType);
    // Stops short of the running child at counter, and the earliest changed position wins. The
    // caller tests halted_ before it uses the result.
    for (int p = 0; p < states_[index].counter; ++p) {
        const TreeNode& child = nodes_[ChildAt(index, p)];
        if (self && child.guard >= 0 && GuardChanged(child.guard)) return p;
        if (halted_) return -1;
        if (child.watched >= 0 && WatchChanged(child.watched)) return p;
        if (halted_) return -1;
    }
    return -1;
}

bool TreeInstance::GuardChanged(int guard) {
    // Calls OnUpdate without entering the task and leaves its stored status alone, so each test
    // compares with the guard's last real run. Running counts as a change, because it matches
    // neither finished result.
    const TaskStatus now = tasks_[nodes_[guard].task]->OnUpdate();
    const Status before = states_[guard].status;
    return !((now == TaskStatus::Success && before == Status::Success) ||
             (now == TaskStatus::Failure && before == Status::Failure));
}

bool TreeInstance::WatchChanged(int composite) {
    const TreeNode& node = nodes_[composite];
    // The children that ran in the composite's last activation: every finished child of a
    // parallel, the positions before the counter of the others.
    const int ran = node.kind == NodeKind::Parallel ? node.childCount : states_[composite].counter;
    for (int p = 0; p < ran; ++p) {
        const int child = ChildAt(composite, p);
        const Status status = states_[child].status;
        // Children of a failed parallel that were ended early are Inactive and have no result to
        // compare.
        if (status != Status::Success && status != Status::Failure) continue;
        if (nodes_[child].guard >= 0 && GuardChanged(nodes_[child].guard)) return true;
        if (halted_) return false;
    }
    return false;
}

void TreeInstance::EndRunning(int index) {
    for (int i = index; i < nodes_[index].end; ++i) {
        if (states_[i].status != Status::Running) continue;
        // Cleared before the hook: an OnEnd that calls Stop() outside a tick re-enters this loop
        // and must find the node already ended.
        states_[i].status = Status::Inactive;
        if (nodes_[i].kind == NodeKind::Task) tasks_[nodes_[i].task]->OnEnd();
    }
}

}  // namespace vek::engine
