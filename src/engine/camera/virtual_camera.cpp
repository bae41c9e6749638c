/*
 * Computes where each kind of virtual camera stands and looks, and stamps the activation order
 * that settles equal priorities. UpdateState chooses the starting pose, calls the kind's
 * ComputePose for position and rotation, then sets the field of view itself. Follow and orbit
 * cameras derive a wanted pose from their targets, jump to it when fresh or else approach it
 * through Damp, and write the result to their transform. Enabling and disabling a camera lists and
 * unlists it with CameraSystem.
 */
#include "engine/camera/virtual_camera.h"

#include "engine/camera/camera_system.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {

// One counter for all worlds: only the order within a world matters.
uint64_t NextActivation() {
    static uint64_t counter = 0;
    return ++counter;
}

// Moves `current` toward `target`, closing 99% of the gap in `dampTime` seconds.
Vec3 Damp(const Vec3& current, const Vec3& target, float dampTime, float deltaTime) {
    if (!(dampTime > 0.0f)) return target;
    if (!(deltaTime > 0.0f)) return current;
    constexpr float kLn100 = 4.60517019f;
    // Exponential decay makes the result independent of the step size for a fixed target: with
    // dampTime 0.25, a step of 0.125 s leaves exp(-2.303) = 10% of the gap, and two such steps
    // leave 1%, the same as one step of 0.25 s.
    return current + (target - current) * (1.0f - std::exp(-kLn100 * deltaTime / dampTime));
}

Vec3 Ground(const Vec3& v) { return {v.x, 0.0f, v.z}; }

Quat Aim(const Vec3& from, const Vec3& point, const Quat& otherwise) {
    std::optional<Quat> q = LookRotation(point - from);
    return q ? *q : otherwise;
}

float HeadingDegrees(const Transform& t) {
    Vec3 f = Ground(t.Forward());
    // atan2(x, z) measures from +z toward +x: facing +x gives 90. Facing straight up or down has
    // no heading and gives 0.
    return glm::length(f) < 1e-6f ? 0.0f : glm::degrees(std::atan2(f.x, f.z));
}

void Place(Transform& t, const CameraPose& pose) {
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
}

}  // namespace

CameraPose LerpPose(const CameraPose& a, const CameraPose& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

void VirtualCamera::SetPriority(int priority) {
    // Compared before priority_ is overwritten; an equal or lower value keeps the camera's place
    // among ties.
    if (priority > priority_) activation_ = NextActivation();
    priority_ = priority;
}

void VirtualCamera::OnEnable() {
    activation_ = NextActivation();
    GetWorld().System<CameraSystem>().AddCamera(*this);
}

void VirtualCamera::OnDisable() { GetWorld().System<CameraSystem>().RemoveCamera(*this); }

void VirtualCamera::UpdateState(float deltaTime, bool fresh) {
    CameraPose previous = state_;
    // A fresh camera starts from its object's transform, not from the pose it had when last shown,
    // which may be long out of date.
    if (fresh) {
        previous.position = GetTransform().Position();
        previous.rotation = GetTransform().Rotation();
    }
    state_ = ComputePose(previous, deltaTime, fresh);
    state_.fieldOfView = std::clamp(fieldOfView, 1.0f, 179.0f);
}

CameraPose FollowLookCamera::ComputePose(const CameraPose& previous, float deltaTime, bool fresh) {
    CameraPose pose = previous;
    Object* subject = follow.Get();
    Object* other = lookAt.Get();
    if (!subject) {
        if (other) pose.rotation = Aim(pose.position, other->GetTransform().Position() + aimOffset, pose.rotation);
        Place(GetTransform(), pose);
        return pose;
    }
    const Vec3 s = subject->GetTransform().Position();
    const Vec3 o = other ? other->GetTransform().Position() : s;
    // Targets on top of each other give no direction: keep the last one.
    Vec3 direction = other ? Ground(o - s) : Ground(subject->GetTransform().Forward());
    if (glm::length(direction) > 1e-4f) heading_ = glm::normalize(direction);

    const float separation = other ? std::min(glm::length(Ground(o - s)), maxSeparation) : 0.0f;
    // With the default followOffset, a separationOffset of (0, 0.1, -0.2) and targets 8 units
    // apart, the offset is (0, 3.3, -7.6).
    const Vec3 offset = followOffset + separationOffset * separation;
    // The unchecked dereference relies on heading_ being a unit vector on the ground: it starts as
    // kForward and is replaced only by a normalised ground direction.
    const Vec3 wantedPosition = s + *LookRotation(heading_) * offset;
    const Vec3 wantedAim = (other ? glm::mix(s, o, lookAtWeight) : s) + aimOffset;
    pose.position = fresh ? wantedPosition : Damp(previous.position, wantedPosition, positionDamping, deltaTime);
    // The aim point is damped, not the rotation, so it needs its own state in aim_ between
    // updates.
    aim_ = fresh ? wantedAim : Damp(aim_, wantedAim, aimDamping, deltaTime);
    pose.rotation = Aim(pose.position, aim_, previous.rotation);
    Place(GetTransform(), pose);
    return pose;
}

CameraPose OrbitCamera::ComputePose(const CameraPose& previous, float deltaTime, bool fresh) {
    Object* center = target.Get();
    if (!center) return previous;
    const Vec3 c = center->GetTransform().Position();
    const float yaw = angle + (relativeToTarget ? HeadingDegrees(center->GetTransform()) : 0.0f);
    const Vec3 look = AngleAxis(yaw, kUp) * kForward;
    // With the default radius and height and a target at the origin, yaw 0 gives (0, 2, -5) and
    // yaw 180 gives (0, 2, 5).
    const Vec3 wanted = c - look * radius + kUp * height;
    CameraPose pose = previous;
    pose.position = fresh ? wanted : Damp(previous.position, wanted, damping, deltaTime);
    pose.rotation = Aim(pose.position, c + aimOffset, previous.rotation);
    Place(GetTransform(), pose);
    return pose;
}

CameraPose FixedCamera::ComputePose(const CameraPose& previous, float, bool) {
    CameraPose pose = previous;
    pose.position = GetTransform().Position();
    pose.rotation = GetTransform().Rotation();
    return pose;
}

}  // namespace vek::engine
