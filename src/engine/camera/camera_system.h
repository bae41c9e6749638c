// The world's camera service: which virtual cameras and brains are enabled, which camera is live,
// the Late brain pass, and the pool of active impulses (camera.h states the contract).
#pragma once

#include "engine/camera/camera_impulse.h"
#include "engine/core/core.h"

#include <array>
#include <vector>

namespace vek::engine {

class CameraBrain;
class VirtualCamera;

class CameraSystem : public WorldSystem {
public:
    static constexpr int kMaxActiveImpulses = 32;

    explicit CameraSystem(World& world);
    ~CameraSystem() override;

    /// The live camera: highest priority, ties to the most recent activation; nullptr if none.
    VirtualCamera* LiveCamera() const;

    /// Adds an impulse fired now (game clock); a full pool drops its oldest impulse. One of
    /// duration 0 or less, or of zero velocity, takes no slot. False (nothing made) for a non-finite
    /// velocity or duration.
    bool AddImpulse(const ImpulseDefinition& definition, const Vec3& velocity);
    /// Sum of velocity x profile of the impulses under way at `gameTime` (seconds of game time);
    /// impulses past their duration leave the pool.
    Vec3 ImpulseSum(double gameTime);

    // Called by the components as they are enabled and disabled.
    void AddCamera(VirtualCamera& camera);
    void RemoveCamera(VirtualCamera& camera);
    void AddBrain(CameraBrain& brain);
    void RemoveBrain(CameraBrain& brain);

private:
    struct ActiveImpulse {
        ImpulseShape shape = ImpulseShape::Bump;
        Curve curve;  // copied for Custom shapes; its storage is reused by later impulses
        Vec3 velocity{0.0f};
        float duration = 0.0f;
        double start = 0.0;
        uint64_t order = 0;
        bool active = false;
    };

    void RunLateBrains();

    World& world_;
    int hook_ = 0;
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    bool runningBrains_ = false;
    std::array<ActiveImpulse, kMaxActiveImpulses> impulses_;
    uint64_t nextImpulse_ = 0;
};

}  // namespace vek::engine
