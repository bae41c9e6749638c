// A button: an interface rectangle bound to a named operation of the game.
//
// Contract:
// - Operations are registered by name on the world's UiOperations (the game registers what it
//   offers); pressing a button runs its operation, or logs a warning naming an operation nobody
//   registered.
// - A button takes presses while its object is active in the hierarchy and it is enabled
//   (`Pressable`). `UiOperations::Click` presses the first such button bound to the operation, in
//   creation order; false when there is none.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek::engine {

class UiButton : public Component {
public:
    std::string operation;

    bool Pressable() const { return IsActiveAndEnabled(); }
    /// Runs the bound operation.
    void Press();

protected:
    void Awake() override;
    void OnDestroy() override;
};

class UiOperations final : public WorldSystem {
public:
    explicit UiOperations(World& world) : world_(world) {}

    using Operation = std::function<void()>;
    /// Registers (or replaces) `name`.
    void Register(std::string name, Operation operation) { operations_[std::move(name)] = std::move(operation); }
    void Unregister(const std::string& name) { operations_.erase(name); }
    /// A table entry naming one operation of a component T.
    template <typename T>
    struct Member {
        const char* name;
        void (T::*run)();
    };
    /// Registers every entry of `table` as a call on `owner`; `UnregisterAll` takes them away.
    template <typename T, size_t N>
    void RegisterAll(T& owner, const Member<T> (&table)[N]) {
        for (const Member<T>& entry : table) Register(entry.name, [&owner, run = entry.run] { (owner.*run)(); });
    }
    template <typename T, size_t N>
    void UnregisterAll(const Member<T> (&table)[N]) {
        for (const Member<T>& entry : table) Unregister(entry.name);
    }
    /// Runs `name`; false (after a warning) when nothing is registered under it.
    bool Run(std::string_view name);
    /// Presses the first pressable button bound to `operation`; false when none is.
    bool Click(std::string_view operation);
    /// Called with the operation of every button press, before the operation runs; an empty
    /// function removes it.
    void SetPressObserver(std::function<void(std::string_view)> observer) { pressObserver_ = std::move(observer); }

private:
    friend class UiButton;
    World& world_;
    std::function<void(std::string_view)> pressObserver_;
    std::vector<UiButton*> buttons_;  // creation order
    std::unordered_map<std::string, Operation> operations_;
};

}  // namespace vek::engine
