// The player character's input component: turns the on-screen controls and the keyboard into
// intents, once per fixed step. It never starts a skill itself.
//
// Contract:
// - Devices. Both kinds are read on every step, whatever the mode, so any device works at any
//   moment and none cancels another:
//   - a button's sample is its raw on-screen flag (set by the handlers below, which the window
//     also drives from mouse, touch and gamepad) or its key held: J attack, K QTE, O dodge; so
//     letting go of one leaves the other holding the button;
//   - the stick comes from one device at a time: the leader when it is deflected (the on-screen
//     joystick beyond 0.1, or any of W, A, S, D held), else the other one. `isPnone` names the
//     leader: the on-screen joystick (true) or the keys (false). A released key therefore never
//     zeroes a held on-screen stick, nor the reverse.
//   - `PhoneAttackA`, `PhoneAttackB` and `PhoneDash` stay the raw on-screen states only;
//     `AttackHeld`, `QTEHeld` and `DashHeld` read a button as the player holds it (the flag or its
//     key), so the moments that wait for a held button (the QTE, the slowed hints) hear the keys.
// - Awake: `fj` is the first active on-screen FixedJoystick of the scene; the three buttons are
//   created (0.2 s press and release windows).
// - Start: the smoothed stick parameter is created on the actor's animation player
//   (`sm.animancer`), bound to its parameters named `_ParameterX` and `_ParameterY` (an empty name
//   binds nothing for that axis); the player eases it every frame.
// - FixedUpdate, in order: buttons; `dash`/`attackA`/`attackB` from the press windows; stick
//   (quantised to -1, 0, 1 unless the scripted stick of SetWalk holds it; a deflection of the
//   on-screen joystick, or W, A, S or D going down, ends the scripted stick: keyboard players
//   take the walk back as touch and pad players do); the smoothed parameter's target (only while the
//   stick is deflected, so it keeps the last direction); `Move` eased toward the stick mapped onto
//   the unit disc (SmoothDamp, 0.1 s).
// - An event "intent" {actor, field, value} is emitted each time `attackA`, `attackB` or `dash`
//   changes.
// - A scene without an on-screen joystick reads as a centred one (the keys still steer). A missing
//   `sm`, animation player or smoothed parameter ends the step where the parameter is set.
#pragma once

#include "engine/anim/directional_set.h"
#include "engine/anim/smoothed_parameter.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/ui/fixed_joystick.h"
#include "game/actor/my_button.h"
#include "game/actor/sm_interface.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vek::game {

/// Which button a condition task asks about.
enum class ButtonEvent : int32_t { attackA = 0, attackB = 1, Roll = 2 };

/// Flag set of player inputs that end a frozen or slowed moment.
enum class KeyList : int32_t {
    攻击 = 2,     // attack
    闪避 = 4,     // dodge
    移动 = 8,     // move
    QTE = 16,     // QTE button
    左闪避 = 32,  // dodge to the left
    右闪避 = 64,  // dodge to the right
    All = 126,
};

class InputManager : public SMInterface {
public:
    /// The scene's on-screen joystick.
    engine::Weak<engine::FixedJoystick> fj;
    /// Quantised stick x: -1, 0 or 1 (or the value given by SetWalk).
    float TargetX = 0.0f;
    /// Quantised stick y: -1, 0 or 1 (or the value given by SetWalk).
    float TargetY = 0.0f;
    /// Smoothed move vector: x sideways (right positive), y forward.
    engine::Vec2 Move{0.0f};
    /// Which device leads the stick when both are deflected: the on-screen joystick (true) or the
    /// keys (false).
    bool isPnone = false;
    engine::DirectionalAnimationSet8 run8;
    engine::DirectionalAnimationSet8 run8_2;  // phase 5
    engine::DirectionalAnimationSet8 dash8;
    engine::DirectionalAnimationSet8 dash8_2;  // phase 5
    /// Name of the animation parameter that receives the stick x (empty: none).
    std::string _ParameterX;
    /// Name of the animation parameter that receives the stick y (empty: none).
    std::string _ParameterY;
    /// Velocity states of the Move smoothing.
    float smoothDampY = 0.0f;
    float smoothDampX = 0.0f;
    /// Press windows of the dodge, attack and QTE buttons.
    bool dash = false;
    /// Raw states of the on-screen dodge, attack and QTE buttons.
    bool PhoneDash = false;
    bool attackA = false;
    bool PhoneAttackA = false;
    bool attackB = false;
    bool PhoneAttackB = false;
    /// Scripted stick: while set, TargetX/TargetY keep the values given by SetWalk.
    bool InputTarget = false;
    /// Attack, QTE and dodge buttons; created in Awake.
    std::optional<MyButton> ButtonA;
    std::optional<MyButton> ButtonB;
    std::optional<MyButton> ButtonD;

    void DashDown() { PhoneDash = true; }
    void DashUp() { PhoneDash = false; }
    void AttackDown() { PhoneAttackA = true; }
    void AttackUp() { PhoneAttackA = false; }
    void QTEDown() { PhoneAttackB = true; }
    void QTEUp() { PhoneAttackB = false; }

    /// A button held now: its on-screen flag, or its key (J attack, K QTE, O dodge).
    bool AttackHeld() const;
    bool QTEHeld() const;
    bool DashHeld() const;

    /// Scripted stick: holds (x, y) until the on-screen joystick is pushed beyond 0.1.
    void SetWalk(float x, float y);

    /// Maps the square -1 .. 1 onto the unit disc: (x·√(1 − y²/2), y·√(1 − x²/2)). Values outside
    /// the square give a radicand below 0, which is read as 0.
    static engine::Vec2 SquareToCircle(const engine::Vec2& input);

    /// The stick after the disc mapping, as last computed.
    const engine::Vec2& GetTargetVec2() const { return TargetVec2; }
    /// The smoothed stick parameter (owned by the animation player); null before Start, or without
    /// `sm` or its animation player.
    const engine::SmoothedVector2Parameter* GetSmoothedParameter() const { return _SmoothedParameter; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void SetFlag(bool& flag, bool value, const char* field);

    engine::Vec2 TargetVec2{0.0f};
    engine::SmoothedVector2Parameter* _SmoothedParameter = nullptr;
};

}  // namespace vek::game
