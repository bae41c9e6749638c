// The calls of the actor core into a scene-wide service that belongs to a later subsystem: the
// interface (UIManager).
//
// Contract:
// - The service is reached through its static `instance`, null while the service is not in the
//   scene. An operation that needs a null service ends at that step; earlier steps keep their
//   effect.
// - The service sets `instance` when it enters the scene and clears it when it leaves.
#pragma once

#include "engine/math/math.h"

#include <string_view>

namespace vek::game {

/// What the actor core asks of the interface service.
class ActorInterfaceService {
public:
    static inline ActorInterfaceService* instance = nullptr;
    virtual ~ActorInterfaceService() = default;

    /// UIManager.动画Play(主体, 动画名称): plays the state 动画名称 (animation name) on the
    /// interface animator 主体 (subject).
    virtual void 动画Play(std::string_view 主体, std::string_view 动画名称) = 0;
    /// Sets the size of the MP gauge rectangle `QTEUI`, in interface units.
    virtual void SetQTEUISize(const engine::Vec2& size) = 0;
};

}  // namespace vek::game
