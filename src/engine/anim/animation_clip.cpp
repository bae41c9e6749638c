/*
 * Computes the share of each point of a 2D blend from its distance to the current parameters,
 * writing into the caller's buffer.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/assert.h"

#include <cmath>

namespace vek::engine {

void ComputeBlendWeights2D(const Blend2D& blend, const Vec2& at, std::span<float> weights) {
    VEK_ASSERT(weights.size() == blend.points.size(), "one blend weight per point");
    constexpr float kExact = 1e-4f;
    float total = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        Vec2 d = blend.points[i].position - at;
        float distanceSquared = glm::dot(d, d);
        if (distanceSquared < kExact * kExact) {
            for (float& w : weights) w = 0.0f;
            weights[i] = 1.0f;
            return;
        }
        // Points at distances 1 and 2 get 1 and 0.25; divided by the total of 1.25, that is 0.8
        // and 0.2.
        weights[i] = 1.0f / distanceSquared;
        total += weights[i];
    }
    if (!(total > 0.0f) || !std::isfinite(total)) {  // non-finite parameters: first point
        for (float& w : weights) w = 0.0f;
        if (!weights.empty()) weights[0] = 1.0f;
        return;
    }
    for (float& w : weights) w /= total;
}

}  // namespace vek::engine
