/*
 * Creates the level-2 clip's behaviour, which is handed none of the clip's settings.
 */
#include "game/camera/camera_level2_track.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> CameraLevel2Clip::CreateBehaviour() const {
    return std::make_unique<CameraLevel2Behaviour>();
}

}  // namespace vek::game
