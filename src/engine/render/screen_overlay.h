// Screen-space overlay: filled discs and rings drawn over the scene (on-screen controls).
//
// Contract:
// - Positions and radii are in pixels of the rendered image, origin at the bottom-left corner,
//   x right and y up (as the interface module's screen positions).
// - Colours are RGBA as shown on screen; alpha blends over the scene.
// - Shapes are drawn in submission order at the frame's render, then forgotten. The overlay is
//   enabled only while a renderer draws it; otherwise submissions are dropped.
// - Submitting never allocates once the list has reached the largest frame's size.
#pragma once

#include "engine/core/world.h"
#include "engine/math/math.h"

#include <vector>

namespace vek::engine {

struct ScreenDisc {
    Vec2 center;
    float radius;       // outer radius, pixels
    float innerRadius;  // 0 for a filled disc
    Vec4 color;
};

class ScreenOverlay final : public WorldSystem {
public:
    explicit ScreenOverlay(World&) {}

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void Disc(const Vec2& center, float radius, const Vec4& color) { Ring(center, radius, radius, color); }
    /// A ring of outer radius `radius` and `width` pixels wide (a width >= radius fills it).
    void Ring(const Vec2& center, float radius, float width, const Vec4& color);

    const std::vector<ScreenDisc>& Discs() const { return discs_; }
    void Clear() { discs_.clear(); }

private:
    std::vector<ScreenDisc> discs_;
    bool enabled_ = false;
};

}  // namespace vek::engine
