// Vectors and rotations in the world's conventions.
//
// Contract:
// - y is up, z is forward, x is right; a positive yaw turns +z toward +x.
// - Angles are degrees at every interface.
// - Euler angles are (pitch x, yaw y, roll z), applied roll first, then pitch, then yaw:
//   q = yaw * pitch * roll.
// - Euler angles read back from a rotation lie in [0, 360), as authored data expects.
// - LookRotation(forward) turns +z onto `forward` with world up as reference; a zero (or
//   near-zero) forward yields nothing, so callers keep their current rotation.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace vek::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

/// The identity rotation.
inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Rotation from Euler angles in degrees (pitch x, yaw y, roll z).
Quat EulerToQuat(const Vec3& eulerDegrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 QuatToEuler(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
std::optional<Quat> LookRotation(const Vec3& forward, const Vec3& up = kUp);

/// Unsigned angle in degrees between `from` and `to`, in [0, 180]; 0 when either is (nearly) zero.
float Angle(const Vec3& from, const Vec3& to);
/// Signed angle in degrees from `from` to `to` about `axis`, in (-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
/// Wraps an angle in degrees into (-180, 180].
float WrapAngle180(float degrees);

/// Critically damped spring step toward `target` (Game Programming Gems 4, 1.10).
/// `velocity` is the caller's state; `maxSpeed` < 0 means no limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = -1.0f);

/// Rotates vector `v` by `q`.
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

}  // namespace vek::engine
