// The game's progress states and the mask they are tested against.
//
// Contract:
// - `LevelState` is a flag set stored as a 32-bit integer; the values are fixed because content
//   stores them as numbers.
// - In content a LevelState is written as a name ("阶段5"), a number that combines declared flags
//   (96 = 阶段4 + 阶段5; 0 = no state), or a list of names and numbers whose flags are combined
//   ([阶段4, 阶段5]). Anything else is a load error at the field.
#pragma once

#include <cstdint>

namespace YAML {
class Node;
}

namespace vek::engine {
class LoadContext;
}

namespace vek::game {

enum class LevelState : int32_t {
    主菜单 = 2,      // main menu (also after the ending)
    阶段1 = 4,       // phase 1: the approach walk
    阶段2 = 8,
    阶段3 = 16,
    阶段4 = 32,
    阶段5 = 64,
    ShowTime = 128,  // a cut-scene plays on the game flow's sequence player
    All = 254,       // every state above; used only as a mask
};

constexpr LevelState operator|(LevelState a, LevelState b) {
    return static_cast<LevelState>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

/// Content reader for LevelState fields (found by the registry through argument-dependent lookup).
/// Needs the enumeration registered as "LevelState" (RegisterFlowTypes).
void ReadScalar(engine::LoadContext& context, const YAML::Node& node, LevelState& out);

}  // namespace vek::game
