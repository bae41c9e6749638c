/*
 * Connects buttons to named operations: buttons list themselves with the world's UiOperations from
 * Awake to OnDestroy, and both a direct Press and a Click by name end in Run.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/log.h"

#include <algorithm>

namespace vek::engine {

void UiButton::Awake() { GetWorld().System<UiOperations>().buttons_.push_back(this); }

void UiButton::OnDestroy() {
    auto& buttons = GetWorld().System<UiOperations>().buttons_;
    // The list holds raw pointers, so a destroyed button must leave it.
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

void UiButton::Press() {
    UiOperations& operations = GetWorld().System<UiOperations>();
    if (operations.pressObserver_) operations.pressObserver_(operation);
    operations.Run(operation);
}

bool UiOperations::Run(std::string_view name) {
    auto it = operations_.find(std::string(name));
    if (it == operations_.end()) {
        world_.GetLog().Warn("interface: no operation '{}' to run", name);
        return false;
    }
    // A copy: the operation may register or remove operations (a scene load).
    Operation operation = it->second;
    operation();
    return true;
}

bool UiOperations::Click(std::string_view operation) {
    for (UiButton* button : buttons_)
        if (button->operation == operation && button->Pressable()) {
            button->Press();
            // Returns at once, because the operation may create or destroy buttons and so change
            // the list being walked.
            return true;
        }
    return false;
}

}  // namespace vek::engine
