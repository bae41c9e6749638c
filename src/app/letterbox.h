// Where the rendered image sits in a window of any size: as large as fits at the image's aspect,
// centred, with bars on the two sides that are left over.
//
// Contract:
// - `Fit` gives the image's rectangle in window pixels (origin bottom-left, y up, as GL draws);
//   its size keeps the image's aspect up to a pixel's rounding, and it lies inside the window.
// - `ToImage` maps a window point (pixels, origin top-left, y down, as SDL reports the mouse)
//   to image pixels (origin bottom-left, y up); a point on a bar maps outside 0..image size, so
//   it hits nothing. Window points may be in screen coordinates on a high-density display: the
//   rectangle is scaled by the ratio of the two sizes given.
#pragma once

#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace vek::app {

struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;  // window pixels, origin bottom-left

    static Letterbox Fit(int windowWidth, int windowHeight, int imageWidth, int imageHeight) {
        if (windowWidth <= 0 || windowHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return {};
        const double scale =
            std::min(static_cast<double>(windowWidth) / imageWidth, static_cast<double>(windowHeight) / imageHeight);
        const int w = std::clamp(static_cast<int>(std::lround(imageWidth * scale)), 1, windowWidth);
        const int h = std::clamp(static_cast<int>(std::lround(imageHeight * scale)), 1, windowHeight);
        return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    }

    /// `point` in a window of `windowSize` (the units of `point`, y down) whose drawable is
    /// `drawable` pixels; the result in pixels of an image of `image`.
    engine::Vec2 ToImage(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable, engine::Vec2 image) const {
        if (width <= 0 || height <= 0 || windowSize.x <= 0.0f || windowSize.y <= 0.0f) return engine::Vec2(-1.0f);
        const engine::Vec2 pixel(point.x * drawable.x / windowSize.x,
                                 (windowSize.y - point.y) * drawable.y / windowSize.y);
        return {(pixel.x - static_cast<float>(x)) * image.x / static_cast<float>(width),
                (pixel.y - static_cast<float>(y)) * image.y / static_cast<float>(height)};
    }
};

}  // namespace vek::app
