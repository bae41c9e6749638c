// The camera track: a skill's clip makes one battle camera live while it plays.
//
// Contract (CameraBehaviour):
// - Sequence start: the player (`pd`), its actor (`sm`, the StateManager on the player's object or
//   its nearest ancestor; none in a sequence no actor plays, such as a cut-scene) and the camera
//   service (`cm`, CameraManager::Instance) are taken, and the clip arms P_Start.
// - Clip start: with an actor and the service, `CameraName` is made live at PriorityOf
//   (`cameraPriority`) and becomes the manager's nowCamera. Without an actor nothing happens.
// - Clip stop: the first report after the sequence start (every clip gets one, before the play
//   head reaches it) only disarms P_Start. Later, unless `Keep`, `EndCamera` is made live at
//   kCameraPriorityRest and becomes nowCamera; this holds in cut-scenes too.
// - A camera name the registry lacks leaves every battle camera off and nowCamera unchanged.
#pragma once

#include "engine/core/handle.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"
#include "game/camera/camera_manager.h"

#include <memory>
#include <string>

namespace vek::game {

struct CameraTrack : engine::SequenceTrack {};

struct CameraClip : engine::ClipSettings {
    /// Registry name of the camera to make live.
    std::string CameraName;
    CameraPriority cameraPriority = CameraPriority::Level_1;
    /// The camera stays live after the clip ends.
    bool Keep = false;
    /// Registry name of the camera made live when the clip ends.
    std::string EndCamra = "Idle";

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class CameraBehaviour : public engine::ClipBehaviour {
public:
    explicit CameraBehaviour(const CameraClip& clip)
        : CameraName(clip.CameraName), cameraPriority(clip.cameraPriority), Keep(clip.Keep), EndCamera(clip.EndCamra) {}

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

private:
    const std::string& CameraName;  // the clip's own text: the asset outlives every run
    CameraPriority cameraPriority;
    bool Keep;
    const std::string& EndCamera;
    ClipActor actor;  // pd and sm
    engine::Weak<CameraManager> cm;
    /// True from the sequence start until the first clip-stopped report.
    bool P_Start = false;
};

}  // namespace vek::game
