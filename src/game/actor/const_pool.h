// Reserved state names. Skill and state names are compared as exact, case-sensitive strings.
#pragma once

#include <string_view>

namespace vek::game {

struct ConstPool {
    static constexpr std::string_view Birth = "Birth";
    static constexpr std::string_view Idle = "Idle";
    static constexpr std::string_view Move = "Move";
    static constexpr std::string_view Run = "Run";
};

}  // namespace vek::game
