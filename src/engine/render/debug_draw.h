// Debug drawing: lines, wire boxes and wire spheres in world space, shown by the debug view.
//
// Contract:
// - `DebugDraw` is what physics, combat and game code feed (colliders, triggers, open hit
//   volumes); `DebugDrawOf(world)` is the world's one instance.
// - What is submitted in a frame is drawn at that frame's render, on top of the scene, and then
//   forgotten; submit again every frame to keep a shape on screen.
// - While the debug view is off, `Enabled()` is false and submissions are dropped at the cost of
//   one branch, so callers may skip building their shapes.
// - Submitting never allocates once the buffer has reached the largest frame's size.
#pragma once

#include "engine/core/world.h"
#include "engine/math/math.h"

#include <vector>

namespace vek::engine {

class DebugDraw {
public:
    virtual ~DebugDraw() = default;

    virtual bool Enabled() const = 0;
    virtual void Line(const Vec3& from, const Vec3& to, const Vec4& color) = 0;
    /// The box of `halfExtents` about `center`, both in the local space of `localToWorld`.
    virtual void WireBox(const Mat4& localToWorld, const Vec3& center, const Vec3& halfExtents, const Vec4& color) = 0;
    /// Three great circles (one about each world axis) of `radius` about `center`.
    virtual void WireSphere(const Vec3& center, float radius, const Vec4& color) = 0;
};

struct DebugVertex {
    Vec3 position;
    Vec4 color;
};

/// The world's debug draw buffer: line segments, two vertices each.
class DebugLines final : public DebugDraw, public WorldSystem {
public:
    explicit DebugLines(World&) {}

    bool Enabled() const override { return enabled_; }
    void Line(const Vec3& from, const Vec3& to, const Vec4& color) override;
    void WireBox(const Mat4& localToWorld, const Vec3& center, const Vec3& halfExtents, const Vec4& color) override;
    void WireSphere(const Vec3& center, float radius, const Vec4& color) override;

    /// The renderer turns the buffer on with its debug view; turning it off drops what it holds.
    void SetEnabled(bool enabled);
    const std::vector<DebugVertex>& Vertices() const { return vertices_; }
    void Clear() { vertices_.clear(); }

private:
    std::vector<DebugVertex> vertices_;
    bool enabled_ = false;
};

inline DebugDraw& DebugDrawOf(World& world) { return world.System<DebugLines>(); }

}  // namespace vek::engine
