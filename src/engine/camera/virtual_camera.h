// Virtual cameras: the views a CameraBrain can show (camera.h states the whole contract).
//
// Contract:
// - A camera computes its pose only when a brain updates it (UpdateState); `fresh` means it was
//   not shown just before, so it snaps to its wanted pose instead of damping toward it.
// - Follow and orbit cameras write their pose to their own transform, so the object shows where
//   the camera is; a fixed camera reads its own transform.
// - Damping times are the seconds to close 99% of the gap to the wanted value; 0 is rigid.
// - Distances are world units, angles degrees.
#pragma once

#include "engine/core/core.h"

#include <cstdint>

namespace vek::engine {

class TypeRegistry;

/// A view: world position, rotation (the view looks along its +z) and vertical field of view.
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation = IdentityQuat();
    float fieldOfView = 60.0f;  // degrees
};

/// Position and field of view linearly, rotation along the shortest arc; `t` in [0, 1].
CameraPose LerpPose(const CameraPose& a, const CameraPose& b, float t);

class VirtualCamera : public Component {
public:
    int Priority() const { return priority_; }
    /// Setting a higher value than before counts as raised: the camera wins ties from then on.
    void SetPriority(int priority);
    /// Order of the last enable or raise among all cameras; larger is more recent.
    uint64_t ActivationOrder() const { return activation_; }

    /// Lens: vertical field of view in degrees, used within [1, 179].
    float fieldOfView = 60.0f;

    /// The pose computed by the last update.
    const CameraPose& State() const { return state_; }
    /// Computes the pose now; `deltaTime` seconds passed since the previous update.
    void UpdateState(float deltaTime, bool fresh);

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The wanted position and rotation now (the field of view is filled in by UpdateState).
    /// `previous` is the last pose; when `fresh` it is the object's own transform.
    virtual CameraPose ComputePose(const CameraPose& previous, float deltaTime, bool fresh) = 0;

private:
    friend void RegisterCameraTypes(TypeRegistry& registry);
    int priority_ = 10;
    uint64_t activation_ = 0;
    CameraPose state_;
};

/// Third-person duel framing: the camera sits behind `follow` on the far side from `lookAt` and
/// aims between them, so both stay in view.
class FollowLookCamera : public VirtualCamera {
public:
    /// The framed subject (the player); the camera sits behind it. Without it the camera holds
    /// its position and only aims.
    Weak<Object> follow;
    /// The other target (the opponent). Without it the framing uses `follow`'s own facing.
    Weak<Object> lookAt;
    /// Camera position from `follow`, in framing axes: z along the ground direction from
    /// `follow` to `lookAt` (negative is behind), y world up, x to the right. A positive x films
    /// over the right shoulder: `follow` stands left of the frame and never covers `lookAt`.
    Vec3 followOffset{0.0f, 2.5f, -6.0f};
    /// Added to `followOffset` per world unit of ground distance between the targets, up to
    /// `maxSeparation` units: the camera rises and pulls back as the fighters part, so both stay
    /// in the frame at any range.
    Vec3 separationOffset{0.0f};
    float maxSeparation = 20.0f;  // world units
    /// Aim point between the targets: 0 at `follow`, 0.5 the midpoint, 1 at `lookAt`.
    float lookAtWeight = 0.5f;
    /// Added to the aim point, in world units (chest height rather than the feet).
    Vec3 aimOffset{0.0f, 1.0f, 0.0f};
    float positionDamping = 0.25f;  // seconds
    float aimDamping = 0.0f;        // seconds

protected:
    CameraPose ComputePose(const CameraPose& previous, float deltaTime, bool fresh) override;

private:
    Vec3 aim_{0.0f};
    Vec3 heading_ = kForward;  // last usable framing direction
};

/// Circles `target` at a radius and height, looking along a yaw.
class OrbitCamera : public VirtualCamera {
public:
    /// Without a target the camera holds its pose.
    Weak<Object> target;
    float radius = 5.0f;  // world units on the ground plane
    float height = 2.0f;  // world units above the target
    /// Yaw in degrees the camera looks along (0 looks along +z, from the target's -z side).
    float angle = 0.0f;
    /// The yaw is added to the target's own heading, so the camera turns with it (180 films the
    /// target's face).
    bool relativeToTarget = true;
    Vec3 aimOffset{0.0f, 1.0f, 0.0f};  // world units added to the target's position
    float damping = 0.0f;              // seconds, for the position

protected:
    CameraPose ComputePose(const CameraPose& previous, float deltaTime, bool fresh) override;
};

/// Shows its own transform (placed by hand, or moved by a sequence).
class FixedCamera : public VirtualCamera {
protected:
    CameraPose ComputePose(const CameraPose& previous, float deltaTime, bool fresh) override;
};

}  // namespace vek::engine
