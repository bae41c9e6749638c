// The screen the game is shown on: its size in pixels and the requested resolution.
//
// Contract:
// - `Width()` and `Height()` are the pixels of the surface the game's image is shown on: the
//   window's drawable size, or without a window the size the platform reported (960 x 540 until
//   it reports one).
// - `SetResolution` asks for a new size (each side at least 1 pixel) and full-screen mode. The
//   platform applies it before the next frame and reports the size it got through `SetSize`;
//   until then `Width()` and `Height()` already read the size asked for, so code that sets and
//   then reads sees its own request. Without a platform that resizes (headless) the request is
//   the size.
// - `Revision()` changes with every request, so the platform can tell there is one to apply.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vek::engine {

class Screen {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool FullScreen() const { return fullScreen_; }
    uint32_t Revision() const { return revision_; }

    void SetResolution(int width, int height, bool fullScreen) {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        fullScreen_ = fullScreen;
        ++revision_;
    }
    /// The platform: the surface now has this size (a window opened, resized or applied a request).
    void SetSize(int width, int height, bool fullScreen) {
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
    }

private:
    int width_ = 960;
    int height_ = 540;
    bool fullScreen_ = false;
    uint32_t revision_ = 0;
};

}  // namespace vek::engine
