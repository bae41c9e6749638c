// The level-2 camera track: clips that describe an animation of lens and orbit parameters of the
// live camera. The clips are authored in sequences and kept with them; their behaviour applies
// none of it (what they would drive is not settled), so playing one changes nothing.
#pragma once

#include "engine/math/curve.h"
#include "engine/sequencer/sequence.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vek::game {

/// Camera properties a level-2 clip can describe (values fixed: authored data stores numbers).
enum class CameraParameter : int32_t {
    Dutch = 0,             // roll of the lens, degrees
    MiddleRig_Height = 1,  // height of the middle orbit of a three-orbit camera, units
    MiddleRig_Radius = 2,  // radius of the middle orbit of a three-orbit camera, units
};

/// One animated parameter: from `BeginValue` at the clip's start to `TargetValue` at its end,
/// eased by the clip's common curve, or by `TargetCurve` when `solo`.
struct CamrigClass {
    float BeginValue = 0.0f;
    float TargetValue = 0.0f;
    bool solo = false;
    engine::Curve TargetCurve;
};

/// The map from CameraParameter to CamrigClass: one optional entry per parameter, written in
/// YAML as a mapping keyed by the parameter's name (`Dutch: {BeginValue: 0, TargetValue: 8}`).
struct CCDictionary {
    std::optional<CamrigClass> Dutch;
    std::optional<CamrigClass> MiddleRig_Height;
    std::optional<CamrigClass> MiddleRig_Radius;
};

struct CameraLevel2Track : engine::SequenceTrack {};

struct CameraLevel2Clip : engine::ClipSettings {
    CCDictionary ParameterList;
    engine::Curve CommonCurve;
    bool Keep = false;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

/// Every hook does nothing; the parameter animation stays on the clip.
class CameraLevel2Behaviour : public engine::ClipBehaviour {};

}  // namespace vek::game
