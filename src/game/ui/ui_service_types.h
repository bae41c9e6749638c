// Registers the interface service's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Components UIManager and 摇杆tip. Needs the engine interface's types registered first
/// (RegisterUiTypes) and the enumeration Dir (RegisterActorTypes).
void RegisterUiServiceTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
