// The game's progress states and the mask they are tested against.
//
// Contract:
// - `LevelState` is a flag set stored as a 32-bit integer; the values are fixed because content
//   stores them as numbers.
// - Registered as a flag set: content writes a name ("阶段5"), a number that combines declared
//   flags (96 = 阶段4 + 阶段5; 0 = no state) or a list of names ([阶段4, 阶段5]).
#pragma once

#include <cstdint>

namespace vek::game {

enum class LevelState : int32_t {
    主菜单 = 2,  // main menu (also after the ending)
    阶段1 = 4,   // phase 1: the approach walk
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

}  // namespace vek::game
