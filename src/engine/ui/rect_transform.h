// Rectangle transforms of the interface: a rectangle placed inside its parent's rectangle.
//
// Contract:
// - Interface units: the canvas is `UiCanvas::referenceSize` units (960 x 540 by default) scaled to
//   the window (ui_canvas.h); x right, y up, origin at the canvas's bottom-left corner.
// - The anchors (`anchorMin`, `anchorMax`, fractions of the parent rectangle) give an anchor box;
//   the rectangle's size is the anchor box's size plus `sizeDelta`; its pivot (a fraction of the
//   rectangle) sits at the anchor box's point at `pivot` plus `anchoredPosition`. Around the
//   pivot it is scaled by `scale`, then turned by `rotation` degrees (counter-clockwise).
// - `Place` is the whole math: it is pure, so layouts are tested without a canvas or GL.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace vek::engine {

/// A rectangle in its parent's frame and the affine map from its own frame to the canvas.
struct UiPlacement {
    Vec2 min{0.0f};  // the rectangle's corners in its own frame (the pivot at the origin)
    Vec2 max{0.0f};
    Vec2 origin{0.0f};       // canvas position of the pivot
    Vec2 axisX{1.0f, 0.0f};  // canvas vector of one unit along the rectangle's x
    Vec2 axisY{0.0f, 1.0f};  // canvas vector of one unit along the rectangle's y

    Vec2 Size() const { return max - min; }
    /// Canvas position of a point of the rectangle's own frame.
    Vec2 ToCanvas(const Vec2& local) const { return origin + axisX * local.x + axisY * local.y; }
    /// The rectangle's own-frame point at canvas position `p` (a degenerate map gives (inf, inf)).
    Vec2 FromCanvas(const Vec2& p) const;
    bool Contains(const Vec2& canvasPoint) const;
};

/// The authored placement of a rectangle (see the contract above).
struct RectLayout {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};  // units
    Vec2 sizeDelta{100.0f};       // units
    Vec2 scale{1.0f};
    float rotation = 0.0f;  // degrees, counter-clockwise
};

class RectTransform : public Component, public RectLayout {
public:
    /// Places `rect` inside `parent` (the canvas's placement for a top rectangle).
    static UiPlacement Place(const UiPlacement& parent, const RectLayout& rect);
};

}  // namespace vek::engine
