#include "engine/render/debug_draw.h"

#include <cmath>
#include <numbers>

namespace vek::engine {

namespace {
constexpr int kCircleSegments = 24;
}

// The drawer slot is created inside this constructor, so it sits before this system in the
// world's list and outlives it: the destructor can still remove the drawer.
DebugLines::DebugLines(World& world) : world_(world) { SetDebugDraw(world_, this); }

DebugLines::~DebugLines() { SetDebugDraw(world_, nullptr); }

void DebugLines::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) vertices_.clear();
}

void DebugLines::Line(const Vec3& from, const Vec3& to, const Vec4& color) {
    if (!enabled_) return;
    vertices_.push_back({from, color});
    vertices_.push_back({to, color});
}

void DebugLines::WireBox(const Mat4& localToWorld, const Vec3& center, const Vec3& halfExtents, const Vec4& color) {
    if (!enabled_) return;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[i] = Vec3(localToWorld * Vec4(center + sign * halfExtents, 1.0f));
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) Line(corners[i], corners[i | bit], color);
}

void DebugLines::WireSphere(const Vec3& center, float radius, const Vec4& color) {
    if (!enabled_) return;
    const Vec3 axes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}};
    for (const auto& [u, v] : axes) {
        Vec3 previous = center + u * radius;
        for (int s = 1; s <= kCircleSegments; ++s) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kCircleSegments;
            const Vec3 point = center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
            Line(previous, point, color);
            previous = point;
        }
    }
}

}  // namespace vek::engine
