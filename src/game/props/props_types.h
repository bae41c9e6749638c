// Registers the arena and title-screen props (arena_props.h, title_props.h) with the content
// type registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

void RegisterPropTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
