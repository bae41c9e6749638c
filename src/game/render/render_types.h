// Content types of the screen effects: the volume settings and the render features.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

void RegisterRenderTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
