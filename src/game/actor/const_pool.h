// Reserved state names: the states the game code itself starts or tests, by name. Skill and state
// names are compared as exact, case-sensitive strings; code names a reserved state only through
// this pool.
#pragma once

#include <string_view>

namespace vek::game {

struct ConstPool {
    static constexpr std::string_view Birth = "Birth";  // played at start when the actor has it
    static constexpr std::string_view Idle = "Idle";    // the rest state
    static constexpr std::string_view Idle2 = "Idle2";  // the rest state while Phase is 5
    static constexpr std::string_view Move = "Move";
    static constexpr std::string_view Run = "Run";
    // The hurt reactions hit resolution starts.
    static constexpr std::string_view Hurt_Back = "Hurt_Back";
    static constexpr std::string_view Hurt_Left = "Hurt_Left";
    static constexpr std::string_view Hurt_Right = "Hurt_Right";
    static constexpr std::string_view Hurt_Down = "Hurt_Down";
    static constexpr std::string_view Hurt_Fly = "Hurt_Fly";
    static constexpr std::string_view Hurt_Stun = "Hurt_Stun";
    static constexpr std::string_view Hurt_Up = "Hurt_Up";
    /// The player character's QTE strike.
    static constexpr std::string_view A_QTE = "A_QTE";
    /// The side dashes the dodge tasks fall back to.
    static constexpr std::string_view DashLeft = "DashLeft";
    static constexpr std::string_view DashRight = "DashRight";
    /// The counter a target plays when a hurt is answered.
    static constexpr std::string_view CounterAttack = "CounterAttack";

    // Name parts: a state whose name contains one is of that family.
    static constexpr std::string_view Hurt = "Hurt";  // a hurt state
    static constexpr std::string_view Walk = "Walk";  // a walking state
};

}  // namespace vek::game
