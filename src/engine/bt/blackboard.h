// Blackboard: the typed variables of one tree.
//
// Contract:
// - A tree asset declares its variables with a type and an optional initial value; every tree
//   instance starts from a copy of them and then keeps its own values.
// - Each variable lives in the storage of its type at a fixed slot; references and pointers to a
//   value stay valid as long as the blackboard lives (a tree instance lives until its component
//   is destroyed or gets another tree).
// - In YAML, under `variables:`, each entry is `Name: type` or `Name: {type: type, value: v}`
//   with type one of string, bool, int, float, object; an object variable starts empty (or with
//   the scene object its BehaviorTree component hands it, behavior_tree.h).
#pragma once

#include "engine/bt/shared_field.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

struct VariableDeclaration {
    std::string name;
    VariableType type = VariableType::Int;
    int slot = 0;  // index in the storage of its type
};

class Blackboard {
public:
    /// The variables in the order they were declared.
    const std::vector<VariableDeclaration>& Declarations() const { return declarations_; }
    const VariableDeclaration* Find(std::string_view name) const;

    /// The value of variable `name` when it is declared with type T; nullptr otherwise. Look it up
    /// once and keep the pointer: it is valid for the blackboard's life.
    template <VariableValue T>
    T* Find(std::string_view name) {
        const VariableDeclaration* d = Find(name);
        return d && d->type == VariableTypeOf<T>::value ? &At<T>(d->slot) : nullptr;
    }

    template <VariableValue T>
    T& At(int slot) {
        if constexpr (std::is_same_v<T, std::string>)
            return strings_[slot];
        else if constexpr (std::is_same_v<T, bool>)
            return bools_[slot].value;
        else if constexpr (std::is_same_v<T, int>)
            return ints_[slot];
        else if constexpr (std::is_same_v<T, float>)
            return floats_[slot];
        else
            return objects_[slot];
    }
    template <VariableValue T>
    const T& At(int slot) const {
        return const_cast<Blackboard*>(this)->At<T>(slot);
    }

    /// Adds a variable with its type's empty value (loading only); returns its slot. A name that
    /// is already declared keeps its first declaration.
    int Declare(std::string name, VariableType type);

private:
    struct Flag {
        bool value = false;
    };
    std::vector<VariableDeclaration> declarations_;
    std::vector<std::string> strings_;
    std::vector<Flag> bools_;  // not std::vector<bool>: values are handed out by reference
    std::vector<int> ints_;
    std::vector<float> floats_;
    std::vector<Weak<Object>> objects_;
};

namespace bt_detail {
/// Reads the declarations of `variables:` into `out`. Names whose declaration had an error are
/// added to `rejected` (when given), so that bindings to them are not reported a second time.
void ReadDeclarations(LoadContext& context, const YAML::Node& node, Blackboard& out,
                      std::vector<std::string>* rejected);
}  // namespace bt_detail

/// Reads `variables:` (found by the type registry's field readers through argument lookup).
void ReadScalar(LoadContext& context, const YAML::Node& node, Blackboard& out);

}  // namespace vek::engine
