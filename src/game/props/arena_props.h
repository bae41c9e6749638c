// The arena's stand-alone props: moving scenery, the crack marker, the random stone and the first
// easter egg. None of them talks to the actors or the services; each follows at most one object
// or reads one persistent key. A missing reference ends that call of the hook it is needed in.
//
// Contract, per component:
// - 彩蛋1 (easter egg 1): before its first frame, with "cd1" at 1, deactivates its own object
//   (found once, gone for good). When a collider whose object is tagged "Enemy" enters its
//   trigger: disables `col`, plays "进化" (evolve) on `an`, writes "cd1" = 1. Other tags: nothing.
// - DiLie (ground crack): a collider tagged "Player" entering its trigger moves `PT` to this
//   object's world position.
// - LongJuanFeng (tornado): from its first frame on, every frame, world Euler angles
//   (-90, 0, yaw of `PlayerT`); `temp` holds them (its y is never written).
// - StoneCheck: each enabling deactivates every object of `list` in order, then activates one
//   uniformly chosen entry (`index`, drawn from the props' stream, props_random.h); an empty
//   list shows nothing.
// - BuildingRot: every rendered frame turns by `旋转速度` Euler degrees about its local axes (a
//   per-frame rate: not scaled by the frame's time); when disabled, world Euler angles
//   `初始旋转值`.
// - GroundMove: every frame moves `地面` a tenth of the way to `敌人` in x and z, at y 0.
// - SmokeRotate: every frame turns 0.02 degrees about its local up axis.
// - MP (eased follower): every fixed step moves a fraction `缓动速度` (clamped to 0..1) of the
//   remaining way to `目标` on all three axes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

#include <vector>

namespace vek::engine {
class Animator;
class Collider;
class Object;
}  // namespace vek::engine

namespace vek::game {

class 彩蛋1 : public engine::Component {
public:
    engine::Weak<engine::Animator> an;   // the egg's animator
    engine::Weak<engine::Collider> col;  // the egg's trigger

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;
};

class DiLie : public engine::Component {
public:
    engine::Weak<engine::Object> PT;  // moved to the crack

    void OnTriggerEnter(engine::Collider& other) override;
};

class LongJuanFeng : public engine::Component {
public:
    engine::Weak<engine::Object> PlayerT;  // the player character
    engine::Vec3 temp{0.0f};               // the Euler angles written each frame

protected:
    void Start() override;
    void Update() override;
};

class StoneCheck : public engine::Component {
public:
    std::vector<engine::Weak<engine::Object>> list;
    int index = 0;  // the entry shown

protected:
    void OnEnable() override;
};

class BuildingRot : public engine::Component {
public:
    engine::Vec3 旋转速度{0.0f};    // rotation speed: Euler degrees per rendered frame
    engine::Vec3 初始旋转值{0.0f};  // initial rotation: world Euler degrees restored when disabled

protected:
    void Update() override;
    void OnDisable() override;
};

class GroundMove : public engine::Component {
public:
    engine::Weak<engine::Object> 地面;  // ground
    engine::Weak<engine::Object> 敌人;  // enemy
    engine::Vec3 pos{0.0f};             // the ground's new position

protected:
    void Update() override;
};

class SmokeRotate : public engine::Component {
protected:
    void Update() override;
};

class MP : public engine::Component {
public:
    float 缓动速度 = 0.0f;              // easing speed: the fraction of the way per fixed step
    engine::Weak<engine::Object> 目标;  // target

protected:
    void FixedUpdate() override;
};

}  // namespace vek::game
