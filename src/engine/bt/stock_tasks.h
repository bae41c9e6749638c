// The runtime's own task kinds (registered by RegisterBehaviorTreeTypes):
// - Wait {seconds}: runs until `seconds` of game time have passed since it started (to within
//   a microsecond, so sums of frame times do not lose a frame); time scale 0 holds it. An
//   authored `seconds` is not negative.
// - Log {text, level}: writes `text` to the world's log at `level` (Info by default); succeeds.
// - CompareString / CompareBool / CompareInt / CompareFloat / CompareObject {value, operation,
//   compareTo}: a conditional that succeeds when `value operation compareTo` holds. Every type
//   has Equal and NotEqual; int and float also Less, LessOrEqual, Greater, GreaterOrEqual.
//   Scene objects compare by identity (a destroyed object equals an empty one).
// - SetString / SetBool / SetInt / SetFloat / SetObject {variable, value}: writes `value` into
//   `variable`, which must be bound; succeeds.
#pragma once

#include "engine/bt/task.h"
#include "engine/core/log.h"

#include <string>

namespace vek::engine {

class Wait final : public Action<Wait> {
public:
    SharedField<float> seconds = 1.0f;  // seconds of game time

protected:
    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    double startedAt_ = 0.0;
};

class LogMessage final : public Action<LogMessage> {
public:
    SharedField<std::string> text;
    LogLevel level = LogLevel::Info;

protected:
    TaskStatus OnUpdate() override;
};

enum class CompareOperation : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

/// True when `a operation b` holds; ordering operations on types without an order are false
/// (loading refuses them).
template <VariableValue T>
bool Holds(const T& a, CompareOperation operation, const T& b) {
    if constexpr (std::is_same_v<T, Weak<Object>>) {
        return operation == CompareOperation::Equal      ? a.Get() == b.Get()
               : operation == CompareOperation::NotEqual ? a.Get() != b.Get()
                                                         : false;
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
        switch (operation) {
            case CompareOperation::Equal: return a == b;
            case CompareOperation::NotEqual: return a != b;
            case CompareOperation::Less: return a < b;
            case CompareOperation::LessOrEqual: return a <= b;
            case CompareOperation::Greater: return a > b;
            case CompareOperation::GreaterOrEqual: return a >= b;
        }
        return false;
    } else {
        return operation == CompareOperation::Equal ? a == b : operation == CompareOperation::NotEqual ? a != b : false;
    }
}

template <VariableValue T>
class Compare final : public Conditional<Compare<T>> {
public:
    SharedField<T> value;
    CompareOperation operation = CompareOperation::Equal;
    SharedField<T> compareTo;

protected:
    TaskStatus OnUpdate() override {
        return Holds(this->Get(value), operation, this->Get(compareTo)) ? TaskStatus::Success : TaskStatus::Failure;
    }
};

template <VariableValue T>
class SetVariable final : public Action<SetVariable<T>> {
public:
    SharedField<T> variable;
    SharedField<T> value;

protected:
    TaskStatus OnUpdate() override {
        this->Set(variable, this->Get(value));
        return TaskStatus::Success;
    }
};

}  // namespace vek::engine
