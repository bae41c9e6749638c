// Camera impulses: short motions of the view fired by impulse sources (screen shake).
//
// Contract:
// - An impulse moves the view by velocity x profile(t) world units, along the view's right, up
//   and forward axes, for `duration` seconds of game time from the moment it is fired; then it
//   ends by itself. An impulse of duration 0 or less, or of zero velocity, is still an impulse
//   (GenerateImpulse reports it made) of no visible effect, and takes no pool slot. Only a
//   non-finite velocity or duration makes none.
// - Profiles, with u = t / duration in [0, 1); each is 0 at the start and at the end:
//   Bump      one swing out and back: sin(pi (1 - (1 - u)^2)), peak 1 at u ~ 0.29;
//   Explosion a jolt that rings down: three swings, the first peaking at 1, decaying as (1 - u)^2;
//   Rumble    a steady kRumbleHz vibration that fades in over the first 10% and out over the last 20%;
//   Custom    `customCurve` read at u (an empty curve reads 0).
// - Firing copies the definition: changing the source afterwards does not change impulses under
//   way. Every brain of the world hears every impulse at full strength.
#pragma once

#include "engine/core/core.h"
#include "engine/math/curve.h"

#include <cstdint>

namespace vek::engine {

enum class ImpulseShape : uint8_t { Custom, Bump, Explosion, Rumble };

inline constexpr float kRumbleHz = 12.0f;

struct ImpulseDefinition {
    ImpulseShape shape = ImpulseShape::Bump;
    Curve customCurve;      // Custom only: the profile over normalised time 0..1
    float duration = 0.2f;  // seconds of game time
};

/// The factor of the velocity `elapsed` seconds into an impulse (0 outside [0, duration)).
float ImpulseProfile(ImpulseShape shape, const Curve& customCurve, float duration, float elapsed);

/// Fires impulses into its world's pool.
class CameraImpulseSource : public Component {
public:
    ImpulseDefinition impulseDefinition;
    /// Direction and strength: the peak offset of the view in world units along its axes.
    Vec3 defaultVelocity{0.0f, -0.3f, 0.0f};

    /// Fires an impulse; false when none was made (a non-finite velocity or duration).
    bool GenerateImpulse() { return GenerateImpulse(defaultVelocity); }
    bool GenerateImpulse(const Vec3& velocity);
};

}  // namespace vek::engine
