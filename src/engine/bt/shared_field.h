// Shared fields: task fields that either read and write a variable of their tree or hold a value
// authored in the task.
//
// Contract:
// - The five variable types are string, bool, int, float and scene object (Weak<Object>).
// - In YAML a shared field is written as `{var: Name}` to bind it to the tree's variable `Name`
//   (declared under `variables:` with the field's type), or as a plain value of its type. A field
//   that is not written keeps its C++ default (empty, false, 0 unless the task class says other).
// - A scene object cannot be authored in a tree (trees are shared by every actor): it is null
//   unless bound to a variable.
// - Binding to an undeclared variable, or to one of another type, is a load error at the line of
//   the binding. Tasks read and write shared fields through Task::Get and Task::Set.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace YAML {
class Node;
}

namespace vek::engine {

class LoadContext;

enum class VariableType : uint8_t { String, Bool, Int, Float, Object };

/// "string", "bool", "int", "float" or "object", as written in YAML.
const char* VariableTypeName(VariableType type);

template <typename T>
struct VariableTypeOf;
template <>
struct VariableTypeOf<std::string> {
    static constexpr VariableType value = VariableType::String;
};
template <>
struct VariableTypeOf<bool> {
    static constexpr VariableType value = VariableType::Bool;
};
template <>
struct VariableTypeOf<int> {
    static constexpr VariableType value = VariableType::Int;
};
template <>
struct VariableTypeOf<float> {
    static constexpr VariableType value = VariableType::Float;
};
template <>
struct VariableTypeOf<Weak<Object>> {
    static constexpr VariableType value = VariableType::Object;
};

/// The C++ types a tree variable can hold.
template <typename T>
concept VariableValue = requires {
    VariableTypeOf<T>::value;
};

template <VariableValue T>
class SharedField {
public:
    static constexpr int kUnbound = -1;        // holds its authored value
    static constexpr int kBindingFailed = -2;  // written as a binding that did not load (the tree has errors)

    SharedField() = default;
    /// The default authored value, for task classes: `SharedField<float> fade = 0.1f;`.
    template <typename U>
    requires std::constructible_from<T, U&&> SharedField(U&& value) : value_(std::forward<U>(value)) {}

    bool IsBound() const { return slot_ >= 0; }
    /// The variable's slot among the tree's variables of type T, or kUnbound / kBindingFailed.
    int Slot() const { return slot_; }
    /// The authored value: what the field reads and writes while unbound.
    const T& Authored() const { return value_; }
    T& Authored() { return value_; }

private:
    template <VariableValue U>
    friend void ReadScalar(LoadContext& context, const YAML::Node& node, SharedField<U>& field);

    T value_{};
    int slot_ = kUnbound;
};

namespace bt_detail {
/// The slot of the variable bound by `{var: Name}` at `node`, which must be of `type`; reports an
/// error and returns SharedField's kBindingFailed otherwise.
int ReadBinding(LoadContext& context, const YAML::Node& node, VariableType type);
/// Refuses an authored scene object (anything but null) at `node`.
void RefuseAuthoredObject(LoadContext& context, const YAML::Node& node);
}  // namespace bt_detail

/// Reads a shared field (found by the type registry's field readers through argument lookup);
/// defined with the content registration of trees (bt_types.h).
template <VariableValue T>
void ReadScalar(LoadContext& context, const YAML::Node& node, SharedField<T>& field);

}  // namespace vek::engine
