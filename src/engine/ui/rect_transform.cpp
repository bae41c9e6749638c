/*
 * Places nested rectangles on the canvas and tests points against them. Place builds a child from
 * its parent's finished placement, so parents come first. Contains takes the point back into local
 * axes, where a rotated rectangle is still a plain min/max box.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <limits>

namespace vek::engine {

Vec2 UiPlacement::FromCanvas(const Vec2& p) const {
    const float det = axisX.x * axisY.y - axisX.y * axisY.x;
    // Parallel or zero axes, as from a zero scale, cannot be inverted; the infinite result falls
    // outside finite bounds in Contains.
    if (std::abs(det) < 1e-12f) return Vec2(std::numeric_limits<float>::infinity());
    const Vec2 d = p - origin;
    return {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
}

bool UiPlacement::Contains(const Vec2& canvasPoint) const {
    const Vec2 local = FromCanvas(canvasPoint);
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

UiPlacement RectTransform::Place(const UiPlacement& parent, const RectLayout& rect) {
    const Vec2 parentSize = parent.Size();
    const Vec2 boxMin = parent.min + rect.anchorMin * parentSize;
    const Vec2 boxMax = parent.min + rect.anchorMax * parentSize;
    // Across a parent 200 wide from 0, anchors 0 and 1 with sizeDelta -20 give size 180; pivot 0.5
    // then lies at 100 plus anchoredPosition.
    const Vec2 size = (boxMax - boxMin) + rect.sizeDelta;
    const Vec2 pivotInParent = boxMin + (boxMax - boxMin) * rect.pivot + rect.anchoredPosition;

    const float radians = glm::radians(rect.rotation);
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 localX = Vec2(c, s) * rect.scale.x;  // the rectangle's axes in the parent's frame
    const Vec2 localY = Vec2(-s, c) * rect.scale.y;

    UiPlacement out;
    out.min = -rect.pivot * size;
    out.max = (Vec2(1.0f) - rect.pivot) * size;
    out.origin = parent.ToCanvas(pivotInParent);
    out.axisX = parent.axisX * localX.x + parent.axisY * localX.y;
    out.axisY = parent.axisX * localY.x + parent.axisY * localY.y;
    return out;
}

}  // namespace vek::engine
