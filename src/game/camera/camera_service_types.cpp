/*
 * Binds the camera enumerations, structs, clips and components to the names that authored content
 * uses. Value types are registered ahead of the clips that contain them. Each Field line ties a
 * content key to a member, so renaming a member in C++ leaves content alone, while changing the
 * string does not.
 */
#include "game/camera/camera_service_types.h"

#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/camera/camera_data.h"
#include "game/camera/camera_level2_track.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_track.h"

namespace vek::game {

void RegisterCameraServiceTypes(engine::TypeRegistry& registry) {
    // The numbers repeat the enumerators' values and must change together with them. They are not
    // camera priorities: Level_Top is 3 here and becomes 100 in PriorityOf.
    registry.Enum<CameraPriority>("CameraPriority", {{"Level_1", 0}, {"Level_2", 1}, {"Level_3", 2}, {"Level_Top", 3}});
    registry.Enum<CameraParameter>("CameraParameter", {{"Dutch", 0}, {"MiddleRig_Height", 1}, {"MiddleRig_Radius", 2}});

    registry.Struct<CamrigClass>("CamrigClass")
        .Field("BeginValue", &CamrigClass::BeginValue)
        .Field("TargetValue", &CamrigClass::TargetValue)
        .Field("solo", &CamrigClass::solo)
        .Field("TargetCurve", &CamrigClass::TargetCurve);
    // Its entries are CamrigClass values, hence its place after that struct.
    registry.Struct<CCDictionary>("CCDictionary")
        .Field("Dutch", &CCDictionary::Dutch)
        .Field("MiddleRig_Height", &CCDictionary::MiddleRig_Height)
        .Field("MiddleRig_Radius", &CCDictionary::MiddleRig_Radius);

    engine::RegisterTrackKind<CameraTrack, CameraClip>(registry, "CameraTrack", "CameraClip")
        .Field("CameraName", &CameraClip::CameraName)
        .Field("cameraPriority", &CameraClip::cameraPriority)
        .Field("Keep", &CameraClip::Keep)
        .Field("EndCamra", &CameraClip::EndCamra)
        .Validate([](const CameraClip& c, engine::ValidationContext& v) {
            // Only an empty name is refused here. Whether a camera of that name exists shows when
            // the clip plays and CameraPrioritySet looks it up.
            if (c.CameraName.empty()) v.Error("CameraName", "is required");
            // The member starts as "Idle", so leaving the key out passes and only an explicitly
            // empty text is an error.
            if (c.EndCamra.empty()) v.Error("EndCamra", "must name a camera");
        });
    engine::RegisterTrackKind<CameraLevel2Track, CameraLevel2Clip>(registry, "CameraLevel2Track", "CameraLevel2Clip")
        .Field("ParameterList", &CameraLevel2Clip::ParameterList)
        .Field("CommonCurve", &CameraLevel2Clip::CommonCurve)
        .Field("Keep", &CameraLevel2Clip::Keep);

    registry.Component<CameraManager>("CameraManager")
        .Field("nowCamera", &CameraManager::nowCamera)
        .Field("AllBattleCamera", &CameraManager::AllBattleCamera)
        .Field("m_t", &CameraManager::m_t)
        .Field("ShakeList", &CameraManager::ShakeList)
        .Field("虚拟相机", &CameraManager::虚拟相机)
        .Field("Default", &CameraManager::Default);
    registry.Component<BattleCamera>("BattleCamera")
        .Field("nowCamera", &BattleCamera::nowCamera)
        .Field("AllCamera", &BattleCamera::AllCamera);
    registry.Component<ShakeManager>("ShakeManager").Field("Default", &ShakeManager::Default);
}

}  // namespace vek::game
