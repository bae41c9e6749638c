/*
 * Recurses through the hierarchy, testing each child before its descendants, so a match deep under
 * the first child beats a later sibling.
 */
#include "game/actor/tool_class.h"

#include "engine/core/object.h"

namespace vek::game {

engine::Transform* ToolClass::DeepFind(const engine::Transform& parent, std::string_view targetName) {
    for (engine::Transform* child : parent.Children()) {
        if (child->GetObject().Name() == targetName) return child;
        if (engine::Transform* found = DeepFind(*child, targetName)) return found;
    }
    return nullptr;
}

}  // namespace vek::game
