/*
 * Switches battle cameras at a clip's start and stop through the CameraManager, using the actor,
 * manager and flag that the sequence start has to set up first.
 */
#include "game/camera/camera_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> CameraClip::CreateBehaviour() const {
    return std::make_unique<CameraBehaviour>(*this);
}

void CameraBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (actor.sm) return;
    P_Start = true;
    actor.Find(context);
    cm = CameraManager::Instance(context.player.GetWorld());
}

void CameraBehaviour::OnClipStarted(const engine::ClipContext&) {
    if (!actor.sm) return;
    CameraManager* manager = cm.Get();
    if (!manager) return;
    if (engine::VirtualCamera* camera = manager->CameraPrioritySet(CameraName, PriorityOf(cameraPriority)))
        manager->nowCamera = camera;
}

void CameraBehaviour::OnClipStopped(const engine::ClipContext&) {
    // The report that comes with the sequence start must be swallowed, or EndCamera would go live
    // before the clip has played.
    if (P_Start) {
        P_Start = false;
        return;
    }
    if (Keep) return;
    CameraManager* manager = cm.Get();
    if (!manager) return;
    if (engine::VirtualCamera* camera = manager->CameraPrioritySet(EndCamera, kCameraPriorityRest))
        manager->nowCamera = camera;
}

}  // namespace vek::game
