#include "game/actor/input_manager.h"

#include "engine/anim/animation_player.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/actor/state_manager.h"

#include <cmath>

namespace vek::game {

namespace {
constexpr float kStickThreshold = 0.1f;
constexpr float kMoveSmoothTime = 0.1f;       // seconds of game time
constexpr float kParameterSmoothTime = 0.2f;  // seconds of game time

float Quantise(float axis) {
    if (axis > kStickThreshold) return 1.0f;
    if (axis < -kStickThreshold) return -1.0f;
    return 0.0f;
}

float KeyAxis(const engine::InputState& keys, engine::Key positive, engine::Key negative) {
    return (keys.Held(positive) ? 1.0f : 0.0f) - (keys.Held(negative) ? 1.0f : 0.0f);
}
}  // namespace

void InputManager::Awake() {
    const engine::Time& time = GetWorld().GetTime();
    ButtonA.emplace(time);
    ButtonB.emplace(time);
    ButtonD.emplace(time);
    for (engine::Object* root : GetWorld().Roots()) {
        if (root->Destroying()) continue;
        if (auto* joystick = root->GetComponentInChildren<engine::FixedJoystick>()) {
            fj = joystick;
            break;
        }
    }
}

void InputManager::Start() {
    if (!sm) return;
    engine::AnimationPlayer* animancer = sm->animancer.Get();
    if (!animancer) return;
    _SmoothedParameter = &animancer->AddSmoothedParameter(_ParameterX, _ParameterY, kParameterSmoothTime);
}

void InputManager::SetWalk(float x, float y) {
    TargetX = x;
    TargetY = y;
    InputTarget = true;
}

engine::Vec2 InputManager::SquareToCircle(const engine::Vec2& input) {
    float x = input.x, y = input.y;
    return {x * std::sqrt(std::max(0.0f, 1.0f - y * y / 2.0f)), y * std::sqrt(std::max(0.0f, 1.0f - x * x / 2.0f))};
}

void InputManager::SetFlag(bool& flag, bool value, const char* field) {
    if (flag == value) return;
    flag = value;
    static const std::string kNoActor;
    GetWorld().Events().Emit("intent", {{"actor", sm ? sm->ID : kNoActor}, {"field", field}, {"value", value}});
}

bool InputManager::AttackHeld() const { return PhoneAttackA || GetWorld().Input().Held(engine::Key::J); }
bool InputManager::QTEHeld() const { return PhoneAttackB || GetWorld().Input().Held(engine::Key::K); }
bool InputManager::DashHeld() const { return PhoneDash || GetWorld().Input().Held(engine::Key::O); }

void InputManager::FixedUpdate() {
    const engine::InputState& keys = GetWorld().Input();

    // 1. Buttons: the raw state is sampled, not latched.
    ButtonA->Tick(AttackHeld());
    ButtonB->Tick(QTEHeld());
    ButtonD->Tick(DashHeld());

    // 2. Intent flags.
    SetFlag(dash, ButtonD->IsDelaying, "dash");
    SetFlag(attackA, ButtonA->IsDelaying, "attackA");
    SetFlag(attackB, ButtonB->IsDelaying, "attackB");

    // 3. Stick. The scripted stick ends by a deflection of the on-screen joystick (which the pad's
    // stick drives too) or by a movement key pressed after it began: a key held from before does
    // not end it, so a walk the game starts is not cut short by a key the player already held.
    const engine::Vec2 onScreen = fj ? engine::Vec2(fj->Horizontal(), fj->Vertical()) : engine::Vec2(0.0f);
    const bool onScreenDeflected = std::fabs(onScreen.x) > kStickThreshold || std::fabs(onScreen.y) > kStickThreshold;
    const bool movementKeyPressed = keys.Down(engine::Key::W) || keys.Down(engine::Key::A) ||
                                    keys.Down(engine::Key::S) || keys.Down(engine::Key::D);
    if (!InputTarget) {
        const engine::Vec2 fromKeys(KeyAxis(keys, engine::Key::D, engine::Key::A),
                                    KeyAxis(keys, engine::Key::W, engine::Key::S));
        const bool keysDeflected = fromKeys != engine::Vec2(0.0f);
        const bool useOnScreen = !keysDeflected || (isPnone && onScreenDeflected);
        TargetX = useOnScreen ? Quantise(onScreen.x) : fromKeys.x;
        TargetY = useOnScreen ? Quantise(onScreen.y) : fromKeys.y;
    } else if (onScreenDeflected || movementKeyPressed) {
        InputTarget = false;
    }

    // 4. The animation parameters follow the stick only while it is deflected.
    TargetVec2 = {TargetX, TargetY};
    if (std::fabs(TargetX) > kStickThreshold || std::fabs(TargetY) > kStickThreshold) {
        // The parameter lives on the animation player: it is gone with it.
        if (!_SmoothedParameter || !sm || !sm->animancer) return;
        _SmoothedParameter->SetTargetValue({TargetX, TargetY});
    }

    // 5, 6. Move eases toward the stick on the unit disc.
    TargetVec2 = SquareToCircle(TargetVec2);
    const float dt = GetWorld().GetTime().DeltaTime();
    Move.x = engine::SmoothDamp(Move.x, TargetVec2.x, smoothDampX, kMoveSmoothTime, dt);
    Move.y = engine::SmoothDamp(Move.y, TargetVec2.y, smoothDampY, kMoveSmoothTime, dt);
}

}  // namespace vek::game
