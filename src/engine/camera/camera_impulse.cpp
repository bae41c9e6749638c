/*
 * Computes the factor that scales an impulse's velocity at a given moment, and passes a source's
 * firing on to the CameraSystem of its world. The factor depends on the arguments alone, so no
 * state is kept between samples.
 */
#include "engine/camera/camera_impulse.h"

#include "engine/camera/camera_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vek::engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Peak of sin(6 pi u) (1 - u)^2 on [0, 1], so the explosion's first swing reaches 1.
constexpr float kExplosionPeak = 0.845876f;
}  // namespace

float ImpulseProfile(ImpulseShape shape, const Curve& customCurve, float duration, float elapsed) {
    if (!(duration > 0.0f) || elapsed < 0.0f || elapsed >= duration) return 0.0f;
    const float u = elapsed / duration;
    switch (shape) {
        case ImpulseShape::Custom: return customCurve.Evaluate(u);
        case ImpulseShape::Bump: return std::sin(kPi * (1.0f - (1.0f - u) * (1.0f - u)));
        case ImpulseShape::Explosion: return std::sin(6.0f * kPi * u) * (1.0f - u) * (1.0f - u) / kExplosionPeak;
        case ImpulseShape::Rumble: {
            // The lower ramp wins: u = 0.05 gives min(0.5, 4.75) = 0.5, and u = 0.9 gives min(9,
            // 0.5) = 0.5.
            const float envelope = std::clamp(std::min(u / 0.1f, (1.0f - u) / 0.2f), 0.0f, 1.0f);
            // Driven by seconds, not u, so the pitch does not depend on the duration: 0.5 s holds
            // 6 cycles.
            return envelope * std::sin(2.0f * kPi * kRumbleHz * elapsed);
        }
    }
    return 0.0f;
}

bool CameraImpulseSource::GenerateImpulse(const Vec3& velocity) {
    return GetWorld().System<CameraSystem>().AddImpulse(impulseDefinition, velocity);
}

}  // namespace vek::engine
