// An image filling its interface rectangle: a generated shape in a colour, optionally filled only
// in part (gauges).
//
// Contract:
// - `Solid` and `Disc` stretch over the rectangle; `Panel` and `Outline` are nine-slice frames
//   whose corners keep `border` units whatever the rectangle's size (shrunk to fit a small one).
// - `fill` None draws all of it; Horizontal draws the left `fillAmount` (0..1) of it; Radial draws
//   the sector from 12 o'clock clockwise through `fillAmount` of a turn. Fills apply to Solid and
//   Disc images; a nine-slice frame ignores them.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/ui_atlas.h"

namespace vek::engine {

enum class ImageFill : uint8_t { None, Horizontal, Radial };

class UiImage : public Component {
public:
    UiShape shape = UiShape::Solid;
    Vec4 color{1.0f};
    float border = 16.0f;  // units, nine-slice frames
    ImageFill fill = ImageFill::None;
    float fillAmount = 1.0f;
};

}  // namespace vek::engine
