// The fight's shared enumerations. Content stores them as numbers, so every value is fixed.
#pragma once

#include <cstdint>

namespace vek::game {

/// Actor kind.
enum class CharacterType : int32_t { Play = 0, Enemy = 1, Bullet = 2 };

/// Side; hits between actors of the same camp are ignored.
enum class CampType : int32_t { Friendly = 0, Enemy = 1, Bullet = 2 };

/// Hurt reaction an attack asks for.
enum class HurtAnim : int32_t {
    Heavily = 0,  // no hurt animation, hit-stop only
    Hurt_Back = 1,
    Hurt_Left = 2,
    Hurt_Right = 3,
    Hurt_Down = 4,
    Hurt_Fly = 5,
    Hurt_LOrR = 6,  // left or right, chosen at random
    Hurt_Stun = 7,
    Hurt_Up = 8,
};

/// Strength of an attack; compared by number with `SuperArmorValue`.
enum class DamageLevel : int32_t {
    none = 0,
    level_1 = 1,
    level_2 = 2,
    level_3 = 3,
    level_4 = 4,
    level_5 = 5,
    SpecialInvincible = 6,
    QTE = 7,
};

/// Resistance of the actor being hit; same scale as `DamageLevel`.
enum class SuperArmorValue : int32_t {
    none = 0,
    level_1 = 1,
    level_2 = 2,
    level_3 = 3,
    level_4 = 4,
    level_5 = 5,
    Invincible = 6,
    QTE = 7,
};

/// Direction of the joystick hint.
enum class Dir : int32_t { 上 = 0, 左 = 1, 右 = 2, none = 3 };

/// Tag test mode: none passes; 包含 (contains) passes when the tag is there; 不包含 (does not
/// contain) when it is not.
enum class Contains : int32_t { none = 0, 包含 = 1, 不包含 = 2 };

}  // namespace vek::game
