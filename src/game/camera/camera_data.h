// Camera components that hold data only: nothing in the game reads them.
#pragma once

#include "engine/camera/camera_impulse.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/service.h"
#include "game/camera/camera_manager.h"

namespace vek::game {

/// An earlier registry of battle cameras. The first one to wake claims the service slot
/// (engine/core/service.h); nothing reads it.
class BattleCamera : public engine::Component, public engine::Service<BattleCamera, engine::ServiceClaim::IfEmpty> {
public:
    engine::Weak<engine::VirtualCamera> nowCamera;
    StringCameraDictionary AllCamera;

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// Holds one impulse source and does nothing with it.
class ShakeManager : public engine::Component {
public:
    engine::Weak<engine::CameraImpulseSource> Default;
};

}  // namespace vek::game
