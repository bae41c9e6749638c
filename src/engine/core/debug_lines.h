// Debug lines: how any module submits world-space debug shapes (colliders, triggers, open hit
// volumes) without knowing who draws them. The renderer implements the drawer; physics and game
// code only call it.
//
// Contract:
// - `DebugDrawOf(world)` is the drawer the world holds: the one installed with `SetDebugDraw`,
//   or, while none is installed (a headless run), a drawer that is never enabled and drops every
//   shape.
// - What is submitted in a frame is drawn at that frame's render, on top of the scene, and then
//   forgotten; submit again every frame to keep a shape on screen.
// - While `Enabled()` is false, submissions are dropped at the cost of one branch, so callers may
//   skip building their shapes.
#pragma once

#include "engine/math/math.h"

namespace vek::engine {

class World;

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

/// The world's drawer (see the contract above).
DebugDraw& DebugDrawOf(World& world);
/// Installs `drawer` as the world's drawer; null removes it. The drawer stays installed until it
/// is replaced or removed, so it must remove itself before it goes away.
void SetDebugDraw(World& world, DebugDraw* drawer);

}  // namespace vek::engine
