/*
 * Converts between Euler angles, axis-angle and quaternions, measures and wraps angles, and eases
 * a value toward a target. Degrees become radians only around the trigonometric calls, near-zero
 * vectors are caught before a division, and cosines and sines are clamped before their inverse is
 * taken. The functions keep no state; SmoothDamp's velocity lives with its caller.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {
constexpr float kEpsilon = 1e-6f;

// fmod keeps the sign of its input, so -90 needs the added turn to become 270. Results within 1e-4
// of a full turn snap to 0, so a rounding error of -0.00001 does not read as almost 360.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
}  // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    if (len < kEpsilon) return IdentityQuat();
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat EulerToQuat(const Vec3& e) { return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward); }

Vec3 QuatToEuler(const Quat& qIn) {
    // Inverse of yaw * pitch * roll: read the rotation matrix (columns are the rotated axes).
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[c][r]: column c, row r. Forward = m[2], up = m[1], right = m[0].
    float sinPitch = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinPitch = glm::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // The limit is reached at about 89.74 degrees of pitch. Beyond it forward is nearly vertical
    // and its x and z are too small to give a heading, so yaw is read from the right axis.
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

std::optional<Quat> LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < kEpsilon) return std::nullopt;
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < kEpsilon) {
        // Looking straight along up: pick any right axis perpendicular to f.
        r = glm::cross(std::fabs(f.z) < 0.9f ? kForward : kRight, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float WrapAngle180(float degrees) {
    // 190 becomes 370, then 10, then -170. An input of -180 gives 0 here and is lifted by a turn,
    // so it comes out as 180.
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d <= 0.0f) d += 360.0f;
    return d - 180.0f;
}

float Angle(const Vec3& from, const Vec3& to) {
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < kEpsilon || lt < kEpsilon) return 0.0f;
    Vec3 a = from / lf, b = to / lt;
    float angle = glm::degrees(std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    // A zero product counts as positive, so opposite vectors give 180, not -180.
    float sign = glm::dot(axis, glm::cross(a, b)) < 0.0f ? -1.0f : 1.0f;
    return angle * sign;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x), the spring's decay over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float d = current - target;
    float originalTarget = target;
    if (maxSpeed >= 0.0f) {
        float maxChange = maxSpeed * smoothTime;
        // Limiting the gap limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring sees
        // at most 5 units. The target moves to match, which is why the real one was saved.
        d = glm::clamp(d, -maxChange, maxChange);
        target = current - d;
    }
    float k = (velocity + omega * d) * deltaTime;
    velocity = (velocity - omega * k) * e;
    float result = target + (d + k) * e;
    // True when the step has passed the real target from the side it started on; landing exactly
    // there with no velocity prevents oscillation.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace vek::engine
