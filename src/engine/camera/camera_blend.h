// Blends between cameras: how long a change of live camera takes and how it eases.
//
// Contract:
// - A blend's weight is that of the incoming camera, from 0 at the change to 1 after `time`
//   seconds (of the brain's clock, camera.h), shaped by the style. Custom uses `curve` over the
//   normalised time 0..1, clamped to [0, 1].
// - A Cut, or a time of 0 or less, switches at once.
// - Pair look-up by camera object names, first match in list order at the best rank: the exact
//   pair, then ("*", to), then (from, "*"), then ("*", "*"); else the brain's default blend.
#pragma once

#include "engine/math/curve.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vek::engine {

enum class CameraBlendStyle : uint8_t { Cut, EaseInOut, EaseIn, EaseOut, Linear, Custom };

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 1.0f;  // seconds
    Curve curve;        // Custom only

    bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0.0f); }
    /// Weight of the incoming camera `elapsed` seconds into the blend, in [0, 1].
    float Weight(float elapsed) const;
};

/// A blend for changes from one named camera to another; "*" stands for any camera.
struct CameraBlendOverride {
    std::string from;
    std::string to;
    CameraBlendDefinition blend;
};

/// The blend for a change from camera `from` ("" when the previous view has no camera, which
/// only "*" matches) to camera `to`.
const CameraBlendDefinition& FindBlend(std::span<const CameraBlendOverride> overrides, std::string_view from,
                                       std::string_view to, const CameraBlendDefinition& fallback);

}  // namespace vek::engine
