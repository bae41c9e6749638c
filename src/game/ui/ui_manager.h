// The scene's interface service: the menus, the fight's interface animations, the MP gauge and
// the joystick hint.
//
// Contract:
// - One per scene, reached through `UIManager::Instance(world)`: the first to wake claims it, a
//   second one claims nothing (engine/core/service.h); null while none is in the scene.
// - Only the operations today's callers use are declared here. The interface component itself is
//   built with the interface subsystem; until then the class stays abstract, so no scene can hold
//   one, `Instance` is null in the game, and every call into the interface ends at that step as
//   a missing service does. Declaring the real class now (rather than a stand-in interface) keeps
//   the callers' code final: the interface subsystem fills these operations in without touching
//   them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/service.h"
#include "engine/math/math.h"
#include "game/actor/actor_enums.h"

#include <string_view>

namespace vek::game {

class UIManager : public engine::Component, public engine::Service<UIManager, engine::ServiceClaim::IfEmpty> {
public:
    /// 动画Play(主体, 动画名称): plays the state 动画名称 (animation name) on the interface animator
    /// 主体 (subject), the one entry for interface animations.
    virtual void 动画Play(std::string_view 主体, std::string_view 动画名称) = 0;
    /// Sets the size of the MP gauge rectangle `QTEUI`, in interface units.
    virtual void SetQTEUISize(const engine::Vec2& size) = 0;
    /// Sets `dir` of the joystick hint component 摇杆提示组件; false when the interface has none.
    virtual bool Set摇杆提示Dir(Dir dir) = 0;

protected:
    void Awake() override { ClaimService(); }
    void OnDestroy() override { ReleaseService(); }
};

}  // namespace vek::game
