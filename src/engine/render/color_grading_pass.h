// The GPU side of the colour-grading filter (color_grading.h): grades a frame's target in place.
//
// Contract:
// - Needs a current GL context for its whole life. `Create` returns nullptr with the driver's
//   error when its shader or its copy target cannot be made.
// - `Apply` copies the colour of framebuffer `target` (width x height, multisampled or not) into
//   its own texture and draws it back through the grading; it leaves `target` bound, depth test,
//   face culling, blending and the vertex array off. A steady frame allocates nothing.
#pragma once

#include <memory>
#include <string>

namespace vek::engine {

class ColorGrading;
class GlProgram;

class ColorGradingPass {
public:
    static std::unique_ptr<ColorGradingPass> Create(int width, int height, std::string& error);
    ~ColorGradingPass();
    ColorGradingPass(const ColorGradingPass&) = delete;
    ColorGradingPass& operator=(const ColorGradingPass&) = delete;

    void Apply(unsigned target, const ColorGrading& grading);

private:
    ColorGradingPass() = default;

    int width_ = 0, height_ = 0;
    unsigned copyFbo_ = 0, copyTexture_ = 0, vao_ = 0;
    std::unique_ptr<GlProgram> program_;
    int image_ = -1, lift_ = -1, gamma_ = -1, gain_ = -1, saturation_ = -1;
};

}  // namespace vek::engine
