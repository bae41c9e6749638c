// Animation clips: keyframe curves bound by path to an actor's parts. Plain authored data.
//
// Contract:
// - A clip's curves are sampled at the clip's own clock, in seconds of clip time from 0 to
//   `length`; past the last key a curve holds its last value (curve.h).
// - A transform curve drives one local property of the object at `path` relative to the
//   animated object ("" is the object itself, "Body/ArmL" a descendant by names).
// - A parameter curve drives the named float parameter of the player's `AnimParameters`.
// - A 2D blend clip (`blend` has points) plays other clips of the same library, each placed at a
//   2D point, weighted by two named parameters. It has no curves of its own. All of its clips run
//   in step: each is sampled at the blend's normalised time times its own length.
// - Blend weights are inverse-distance weights (Shepard, power 2), normalised to sum 1: a point
//   closer than 1e-4 to the parameters takes the whole weight (the first such point);
//   non-finite parameters give the first point the whole weight.
#pragma once

#include "engine/math/curve.h"
#include "engine/math/math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vek::engine {

/// The local transform properties a curve can drive. Rotations are Euler angles in degrees.
enum class TransformProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};
inline constexpr int kTransformPropertyCount = 9;

struct TransformCurve {
    /// Path of names from the animated object to the driven part; "" is the object itself.
    std::string path;
    TransformProperty property = TransformProperty::PositionX;
    Curve curve;
};

struct ParameterCurve {
    std::string parameter;
    Curve curve;
};

struct BlendPoint2D {
    /// Name of a (non-blend) clip of the same library.
    std::string clip;
    Vec2 position{0.0f};
};

struct Blend2D {
    std::string parameterX;
    std::string parameterY;
    std::vector<BlendPoint2D> points;
};

struct AnimationClip {
    std::string name;
    /// Seconds of clip time; the end point end callbacks report.
    float length = 0.0f;
    bool looping = false;
    std::vector<TransformCurve> transformCurves;
    std::vector<ParameterCurve> parameterCurves;
    Blend2D blend;

    bool IsBlend() const { return !blend.points.empty(); }
};

/// Writes the weight of each point of `blend` at `at` into `weights` (one per point, summing to 1
/// when there are points). Does not allocate.
void ComputeBlendWeights2D(const Blend2D& blend, const Vec2& at, std::span<float> weights);

}  // namespace vek::engine
