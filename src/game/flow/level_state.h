// The game's progress states, the mask they are tested against, and the start-point override.
//
// Contract:
// - `LevelState` is a flag set stored as a 32-bit integer; the values are fixed because content
//   stores them as numbers.
// - Registered as a flag set: content writes a name ("阶段5"), a number that combines declared
//   flags (96 = 阶段4 + 阶段5; 0 = no state) or a list of names ([阶段4, 阶段5]).
// - `LevelStateName` is the name of one state ("" for 0 and for combinations).
// - `LevelTest` is where the game starts regardless of the persistent keys; `LevelTestFromName`
//   reads its name or its number (0 to 6), anything else is no value.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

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

constexpr std::string_view LevelStateName(LevelState state) {
    switch (state) {
        case LevelState::主菜单: return "主菜单";
        case LevelState::阶段1: return "阶段1";
        case LevelState::阶段2: return "阶段2";
        case LevelState::阶段3: return "阶段3";
        case LevelState::阶段4: return "阶段4";
        case LevelState::阶段5: return "阶段5";
        case LevelState::ShowTime: return "ShowTime";
        case LevelState::All: return "All";
    }
    return "";
}

enum class LevelTest : int32_t {
    None = 0,      // the persistent keys decide
    从头开始 = 1,  // the main menu, with a checkpoint of 1
    第一阶段 = 2,
    第二阶段 = 3,
    第三阶段 = 4,
    第四阶段 = 5,
    第五阶段 = 6,
};

inline constexpr std::string_view kLevelTestNames[] = {"None",     "从头开始", "第一阶段", "第二阶段",
                                                       "第三阶段", "第四阶段", "第五阶段"};

inline std::optional<LevelTest> LevelTestFromName(std::string_view text) {
    for (int i = 0; i < 7; ++i)
        if (text == kLevelTestNames[i]) return static_cast<LevelTest>(i);
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= 6)
        return static_cast<LevelTest>(value);
    return std::nullopt;
}

}  // namespace vek::game
