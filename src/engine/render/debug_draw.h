// The renderer's debug drawer: a line buffer that the debug view draws.
//
// Contract:
// - `DebugLines` is the world's drawer (engine/core/debug_lines.h) from its creation, the world's
//   `System<DebugLines>()`, to its end; the renderer creates it when it attaches to a world.
// - Shapes become line segments, two vertices each, drawn at that frame's render and then cleared.
// - Submitting never allocates once the buffer has reached the largest frame's size.
#pragma once

#include "engine/core/debug_lines.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

#include <vector>

namespace vek::engine {

struct DebugVertex {
    Vec3 position;
    Vec4 color;
};

/// The world's debug draw buffer: line segments, two vertices each.
class DebugLines final : public DebugDraw, public WorldSystem {
public:
    explicit DebugLines(World& world);
    ~DebugLines() override;

    bool Enabled() const override { return enabled_; }
    void Line(const Vec3& from, const Vec3& to, const Vec4& color) override;
    void WireBox(const Mat4& localToWorld, const Vec3& center, const Vec3& halfExtents, const Vec4& color) override;
    void WireSphere(const Vec3& center, float radius, const Vec4& color) override;

    /// The renderer turns the buffer on with its debug view; turning it off drops what it holds.
    void SetEnabled(bool enabled);
    const std::vector<DebugVertex>& Vertices() const { return vertices_; }
    void Clear() { vertices_.clear(); }

private:
    World& world_;
    std::vector<DebugVertex> vertices_;
    bool enabled_ = false;
};

}  // namespace vek::engine
