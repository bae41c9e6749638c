// The camera brain: sits on the rendering camera and shows the live virtual camera (camera.h
// states the contract).
//
// Contract, per brain:
// - In the `updateMethod` callback: the live camera is picked; on a change the blend starts and
//   the observer is told (nullptr when no camera is live any more); then the outgoing camera of a
//   running blend and the live camera are updated.
// - In the `blendUpdateMethod` callback: the blend advances, the impulses are added, and the
//   view is written to the object's world position and rotation and to FieldOfView().
// - Without any live camera the brain holds its last view (impulses still move it); before it
//   has shown a camera it writes nothing. While disabled it does nothing.
#pragma once

#include "engine/camera/camera_blend.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/core.h"

#include <functional>
#include <vector>

namespace vek::engine {

enum class CameraUpdateMethod : uint8_t { FixedStep, PerFrame, Late };

class CameraBrain : public Component {
public:
    CameraUpdateMethod updateMethod = CameraUpdateMethod::Late;
    CameraUpdateMethod blendUpdateMethod = CameraUpdateMethod::Late;
    /// Damping and blends outside the fixed step run on real time instead of scaled game time.
    bool ignoreTimeScale = false;
    CameraBlendDefinition defaultBlend;
    /// Blends for particular pairs of cameras (camera_blend.h: look-up order).
    std::vector<CameraBlendOverride> customBlends;

    /// Called with the new live camera each time it changes.
    using LiveCameraObserver = std::function<void(const VirtualCamera* live)>;
    void SetLiveCameraObserver(LiveCameraObserver observer) { observer_ = std::move(observer); }

    /// The camera shown (or being blended to); nullptr before the first or when none is live.
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    /// Vertical field of view in degrees of the view written last.
    float FieldOfView() const { return view_.fieldOfView; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override { Run(CameraUpdateMethod::FixedStep); }
    void Update() override { Run(CameraUpdateMethod::PerFrame); }

private:
    friend class CameraSystem;
    void Run(CameraUpdateMethod now);
    float DeltaFor(CameraUpdateMethod now) const;
    void UpdateCameras(float deltaTime);
    void ChangeLive(VirtualCamera* next);
    void WriteView(float deltaTime);

    LiveCameraObserver observer_;
    Weak<VirtualCamera> live_;
    Weak<VirtualCamera> from_;  // the outgoing camera while a blend runs from it
    CameraPose livePose_;
    CameraPose fromPose_;
    CameraPose view_;  // the blended view, without impulses
    CameraBlendDefinition blend_;
    float blendElapsed_ = 0.0f;  // seconds
    bool blending_ = false;
    bool showing_ = false;    // a live camera is shown: livePose_ is current
    bool liveFresh_ = false;  // the live camera is new: it snaps instead of damping
    bool hasView_ = false;
};

}  // namespace vek::engine
