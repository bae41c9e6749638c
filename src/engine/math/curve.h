// Keyframe curves: root motion, shader parameters, camera impulses and interface animation.
//
// Contract:
// - Keys are (time, value, in-tangent, out-tangent); they are kept sorted by time.
// - Between two keys the curve is the cubic Hermite spline through their values, with the left
//   key's out-tangent and the right key's in-tangent as slopes (per second).
// - Outside the keys the curve is clamped to the first or last value; an empty curve reads 0.
// - Evaluate does not allocate.
#pragma once

#include <vector>

namespace vek::engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);
    /// A curve holding `value` everywhere.
    static Curve Constant(float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    /// Time of the last key (0 when empty).
    float Duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace vek::engine
