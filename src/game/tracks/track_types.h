// Content registration of the game's motion tracks: rotation, character turn, look-at, delivery
// and scale, with their clips' fields and the enumerations RotType and LookDir.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

void RegisterTrackTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
