/*
 * Computes how far a camera blend has progressed and chooses the blend that applies to a pair of
 * camera names.
 */
#include "engine/camera/camera_blend.h"

#include <algorithm>

namespace vek::engine {

float CameraBlendDefinition::Weight(float elapsed) const {
    if (IsCut()) return 1.0f;
    // A time of 0 or less has already returned as a cut, so the division is sound. At u = 0.25,
    // EaseInOut gives 0.15625, EaseIn 0.0625 and EaseOut 0.4375.
    const float u = std::clamp(elapsed / time, 0.0f, 1.0f);
    switch (style) {
        case CameraBlendStyle::Cut: return 1.0f;
        case CameraBlendStyle::EaseInOut: return u * u * (3.0f - 2.0f * u);
        case CameraBlendStyle::EaseIn: return u * u;
        case CameraBlendStyle::EaseOut: return 1.0f - (1.0f - u) * (1.0f - u);
        case CameraBlendStyle::Linear: return u;
        case CameraBlendStyle::Custom: return std::clamp(curve.Evaluate(u), 0.0f, 1.0f);
    }
    return u;
}

const CameraBlendDefinition& FindBlend(std::span<const CameraBlendOverride> overrides, std::string_view from,
                                       std::string_view to, const CameraBlendDefinition& fallback) {
    const CameraBlendDefinition* best = &fallback;
    int bestRank = -1;
    for (const CameraBlendOverride& o : overrides) {
        const bool fromExact = o.from == from, toExact = o.to == to;
        if (!(fromExact || o.from == "*") || !(toExact || o.to == "*")) continue;
        const int rank = fromExact && toExact ? 3 : toExact ? 2 : fromExact ? 1 : 0;
        // The strict comparison keeps the earliest entry of equal rank, and starting from -1 lets
        // even a ("*", "*") entry replace the fallback.
        if (rank > bestRank) {
            best = &o.blend;
            bestRank = rank;
        }
    }
    return *best;
}

}  // namespace vek::engine
