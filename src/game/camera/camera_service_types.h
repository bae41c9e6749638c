// Registers the camera service's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Enumerations CameraPriority and CameraParameter; structs CamrigClass and CCDictionary; track
/// kinds CameraTrack (clips CameraClip) and CameraLevel2Track (clips CameraLevel2Clip); components
/// CameraManager, BattleCamera and ShakeManager. Needs the sequencer's and the engine camera's
/// types registered first (RegisterSequencerTypes, RegisterCameraTypes).
void RegisterCameraServiceTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
