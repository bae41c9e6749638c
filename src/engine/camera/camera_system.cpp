/*
 * Keeps the enabled cameras and brains of one world, picks the camera to show, and holds the
 * impulses under way in a fixed pool. Cameras and brains are listed by plain pointer, so each must
 * be removed before it is destroyed. Impulses enter through AddImpulse and are read back as one
 * summed offset through ImpulseSum, which also frees spent slots. A frame hook runs the brains'
 * Late pass.
 */
#include "engine/camera/camera_system.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

CameraSystem::CameraSystem(World& world) : world_(world) {
    hook_ = world_.AddFrameHook(FramePhase::CameraBrain, [this] { RunLateBrains(); });
}

// The hook's callback captures this, so it must not outlive the system.
CameraSystem::~CameraSystem() { world_.RemoveFrameHook(hook_); }

VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        // A camera asked to be destroyed stays listed until its OnDisable at the end of the frame.
        if (!c->IsActiveAndEnabled()) continue;
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationOrder() > best->ActivationOrder()))
            best = c;
    }
    return best;
}

bool CameraSystem::AddImpulse(const ImpulseDefinition& definition, const Vec3& velocity) {
    const bool finite = std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z) &&
                        std::isfinite(definition.duration);
    if (!finite) return false;
    // Over as soon as it is fired, or moving nothing: made, with nothing to keep in the pool.
    if (!(definition.duration > 0.0f) || velocity == Vec3(0.0f)) return true;
    const double now = world_.GetTime().GameTime();
    ActiveImpulse* slot = &impulses_[0];
    for (ActiveImpulse& i : impulses_) {
        // A slot past its duration counts as free even when ImpulseSum has not cleared it yet.
        if (!i.active || now - i.start >= i.duration) {
            slot = &i;
            break;
        }
        if (i.order < slot->order) slot = &i;  // the oldest, replaced when no slot is free
    }
    slot->shape = definition.shape;
    // Other shapes leave the slot's old curve in place; ImpulseProfile reads it for Custom alone.
    if (definition.shape == ImpulseShape::Custom) slot->curve = definition.customCurve;
    slot->velocity = velocity;
    slot->duration = definition.duration;
    slot->start = now;
    slot->order = ++nextImpulse_;
    slot->active = true;
    return true;
}

Vec3 CameraSystem::ImpulseSum(double gameTime) {
    Vec3 sum{0.0f};
    for (ActiveImpulse& i : impulses_) {
        if (!i.active) continue;
        // Subtracted in double and narrowed afterwards, so a large game clock does not coarsen the
        // result. A time before the start counts as 0.
        const float elapsed = static_cast<float>(std::max(0.0, gameTime - i.start));
        if (elapsed >= i.duration) {
            i.active = false;
            continue;
        }
        sum += i.velocity * ImpulseProfile(i.shape, i.curve, i.duration, elapsed);
    }
    return sum;
}

void CameraSystem::AddCamera(VirtualCamera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void CameraSystem::RemoveCamera(VirtualCamera& camera) { std::erase(cameras_, &camera); }

void CameraSystem::AddBrain(CameraBrain& brain) {
    if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void CameraSystem::RemoveBrain(CameraBrain& brain) {
    auto it = std::find(brains_.begin(), brains_.end(), &brain);
    if (it == brains_.end()) return;
    // Erasing during the pass would shift the later brains under the index of RunLateBrains, and
    // one would be skipped.
    if (runningBrains_)
        *it = nullptr;  // erased once the pass is over
    else
        brains_.erase(it);
}

void CameraSystem::RunLateBrains() {
    runningBrains_ = true;
    // The size is read anew each turn and the vector is indexed, so a brain added during the pass
    // is still reached, even if the vector reallocates.
    for (size_t i = 0; i < brains_.size(); ++i)
        if (CameraBrain* b = brains_[i]) b->Run(CameraUpdateMethod::Late);
    runningBrains_ = false;
    std::erase(brains_, nullptr);
}

}  // namespace vek::engine
