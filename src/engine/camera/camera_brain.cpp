/*
 * Shows the live virtual camera on the brain's own object and blends when it changes. Run does two
 * steps, possibly in different callbacks: UpdateCameras refreshes livePose_ and fromPose_, and
 * WriteView mixes them into view_ and writes the transform. ChangeLive links the two by setting up
 * the blend state that both steps read.
 */
#include "engine/camera/camera_brain.h"

#include "engine/camera/camera_system.h"

namespace vek::engine {

void CameraBrain::OnEnable() { GetWorld().System<CameraSystem>().AddBrain(*this); }

void CameraBrain::OnDisable() { GetWorld().System<CameraSystem>().RemoveBrain(*this); }

float CameraBrain::DeltaFor(CameraUpdateMethod now) const {
    const Time& time = GetWorld().GetTime();
    if (now == CameraUpdateMethod::FixedStep) return time.DeltaTime();  // the fixed step
    return ignoreTimeScale ? time.UnscaledDeltaTime() : time.DeltaTime();
}

void CameraBrain::Run(CameraUpdateMethod now) {
    // Cameras go first, so when both methods name the same callback the view uses this callback's
    // poses.
    if (updateMethod == now) UpdateCameras(DeltaFor(now));
    if (blendUpdateMethod == now) WriteView(DeltaFor(now));
}

void CameraBrain::UpdateCameras(float deltaTime) {
    VirtualCamera* next = GetWorld().System<CameraSystem>().LiveCamera();
    // A destroyed live camera reads as null: that is a change too.
    if (next != live_.Get() || (!next && showing_)) ChangeLive(next);
    // If the outgoing camera is destroyed or disabled, fromPose_ keeps its last value and the
    // blend carries on from there.
    if (blending_)
        if (VirtualCamera* outgoing = from_.Get(); outgoing && outgoing->IsActiveAndEnabled()) {
            outgoing->UpdateState(deltaTime, false);
            fromPose_ = outgoing->State();
        }
    if (VirtualCamera* live = live_.Get()) {
        live->UpdateState(deltaTime, liveFresh_);
        liveFresh_ = false;
        livePose_ = live->State();
    }
}

void CameraBrain::ChangeLive(VirtualCamera* next) {
    VirtualCamera* previous = showing_ ? live_.Get() : nullptr;
    if (!next) {
        // Hold the view of this moment.
        live_.Reset();
        from_.Reset();
        blending_ = showing_ = false;
    } else {
        const std::string_view fromName = previous ? std::string_view(previous->GetObject().Name()) : "";
        const CameraBlendDefinition& blend = FindBlend(customBlends, fromName, next->GetObject().Name(), defaultBlend);
        if (!hasView_ || blend.IsCut()) {
            from_.Reset();
            blending_ = false;
        } else {
            // From the outgoing camera when it was shown alone, else from the view of this moment.
            if (!blending_ && previous) {
                from_ = previous;
                fromPose_ = livePose_;
            } else {
                // view_ holds no impulse offset, so a blend that starts in the middle of a shake
                // does not carry the shake in its starting pose.
                from_.Reset();
                fromPose_ = view_;
            }
            blend_ = blend;  // reuses the curve's storage
            blendElapsed_ = 0.0f;
            blending_ = true;
        }
        live_ = next;
        showing_ = true;
        liveFresh_ = true;
    }
    // Called last, so an observer that asks LiveCamera() already gets the new camera.
    if (observer_) observer_(next);
}

void CameraBrain::WriteView(float deltaTime) {
    if (blending_) {
        blendElapsed_ += deltaTime;
        // Ending here puts the view exactly on livePose_ in the same callback, even if a Custom
        // curve does not finish at 1.
        if (blendElapsed_ >= blend_.time) {
            blending_ = false;
            from_.Reset();
        }
    }
    if (blending_)
        view_ = LerpPose(fromPose_, livePose_, blend_.Weight(blendElapsed_));
    else if (showing_)
        view_ = livePose_;
    else if (!hasView_)
        return;
    hasView_ = true;
    const Vec3 shake = GetWorld().System<CameraSystem>().ImpulseSum(GetWorld().GetTime().GameTime());
    Transform& t = GetTransform();
    t.SetPosition(view_.position + view_.rotation * shake);
    t.SetRotation(view_.rotation);
}

}  // namespace vek::engine
