// The colour-grading filter: a full-screen pass over the camera's image, after the world and
// before the screen overlay.
//
// Contract:
// - Works on display colours c (0..1 per channel), per channel, in this order:
//   lift:  c + lift * (1 - c)        raises the shadows towards 1 (0 leaves them);
//   gain:  c * gain                  scales the whole range (1 leaves it);
//   gamma: pow(c, 1 / gamma)         above 1 brightens the mid-tones (1 leaves them);
//   then saturation mixes the colour with its luminance (0 grey, 1 unchanged, above 1 richer).
//   The result is clamped to 0..1. Only rgb of the colour fields is used.
// - Runs while the component is active and enabled; with several, the one enabled first runs.
//   Disabled, the image is exactly the plain one.
// - Content type "ColorGrading"; gamma must be above 0 and saturation not negative.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

#include <algorithm>
#include <vector>

namespace vek::engine {

class ColorGrading final : public Component {
public:
    Vec4 lift{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4 gamma{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 gain{1.0f, 1.0f, 1.0f, 1.0f};
    float saturation = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// The world's active colour-grading filters, in the order they were (last) enabled.
class ColorGradings final : public WorldSystem {
public:
    explicit ColorGradings(World&) {}
    void Add(ColorGrading& grading) {
        if (std::find(list_.begin(), list_.end(), &grading) == list_.end()) list_.push_back(&grading);
    }
    void Remove(ColorGrading& grading) { std::erase(list_, &grading); }
    /// The filter that runs, or null.
    const ColorGrading* Active() const { return list_.empty() ? nullptr : list_.front(); }

private:
    std::vector<ColorGrading*> list_;
};

inline void ColorGrading::OnEnable() { GetWorld().System<ColorGradings>().Add(*this); }
inline void ColorGrading::OnDisable() { GetWorld().System<ColorGradings>().Remove(*this); }

}  // namespace vek::engine
