// Tasks: the leaves of a behaviour tree, written by game code.
//
// Contract (hook order; the runtime's tick is described in bt.h):
// - A task kind derives from Action<Kind> or Conditional<Kind> and is registered by name with
//   RegisterTaskKind<Kind>(registry, "Name").Field(...) (bt_types.h). Its public fields are authored in YAML;
//   the loaded task is a definition, shared and never run. Each tree instance runs its own copy
//   (made with the copy constructor), so per-actor state (cached components) lives in members.
// - OnAwake: once, when the tree instance is built for its object, in tree order.
// - OnStart: each time the tree enters the task.
// - OnUpdate: once per tick while the task runs; Success or Failure ends it, Running carries it to
//   the next tick. The default succeeds at once.
// - OnEnd: once per entry, when the task ends: by its own result, by an abort, or because the tree
//   was disabled or stopped.
// - Conditional tasks may also be re-evaluated for conditional aborts: only OnUpdate is called
//   then, outside OnStart / OnEnd, so their OnUpdate must only test and report (writing an output
//   field that a later task reads is fine).
#pragma once

#include "engine/bt/blackboard.h"
#include "engine/bt/shared_field.h"
#include "engine/core/assert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vek::engine {

class BehaviorTree;
class TreeNodes;
class Object;
class Transform;
class World;

enum class TaskStatus : uint8_t { Success, Failure, Running };

class Task {
public:
    virtual ~Task() = default;
    Task& operator=(const Task&) = delete;

    bool IsConditional() const { return conditional_; }
    /// The registered kind name ("Wait"), for messages.
    std::string_view KindName() const { return kindName_ ? std::string_view(*kindName_) : std::string_view(); }

protected:
    explicit Task(bool conditional) : conditional_(conditional) {}
    Task(const Task&) = default;

    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    virtual void OnEnd() {}

    /// The tree component running this task, its object and world.
    BehaviorTree& Tree() const { return *tree_; }
    Object& GetObject() const;
    Transform& GetTransform() const;
    World& GetWorld() const;
    /// The variables of this tree instance.
    Blackboard& Variables() const { return *variables_; }

    /// The value of a shared field: its variable when bound, else its authored value.
    template <VariableValue T>
    const T& Get(const SharedField<T>& field) const {
        return field.IsBound() ? variables_->At<T>(field.Slot()) : field.Authored();
    }
    /// Writes a shared field: its variable when bound, else this task's own authored value.
    template <VariableValue T, typename U>
    void Set(SharedField<T>& field, U&& value) {
        if (field.IsBound())
            variables_->At<T>(field.Slot()) = std::forward<U>(value);
        else
            field.Authored() = std::forward<U>(value);
    }

private:
    friend class TreeInstance;
    friend class TreeNodes;
    template <typename Kind, bool kConditional>
    friend class TaskKind;

    virtual std::unique_ptr<Task> Clone() const = 0;

    BehaviorTree* tree_ = nullptr;
    Blackboard* variables_ = nullptr;
    const std::string* kindName_ = nullptr;
    bool conditional_;
};

/// The copying base of a task kind; use it through Action<Kind> or Conditional<Kind>.
template <typename Kind, bool kConditional>
class TaskKind : public Task {
protected:
    TaskKind() : Task(kConditional) {}

private:
    std::unique_ptr<Task> Clone() const final { return std::make_unique<Kind>(static_cast<const Kind&>(*this)); }
};

/// A task that acts.
template <typename Kind>
using Action = TaskKind<Kind, false>;
/// A task that tests; composites with conditional aborts re-evaluate it (see bt.h).
template <typename Kind>
using Conditional = TaskKind<Kind, true>;

}  // namespace vek::engine
