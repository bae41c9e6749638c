// Text on an interface rectangle: UTF-8, laid out in lines inside the rectangle.
//
// Contract:
// - `fontSize` is interface units per em; `color` is RGBA.
// - `LayoutText` breaks lines at '\n' and, when `maxWidth` > 0, before the character that would
//   cross it: at the last space of the line when there is one (the space is dropped), else
//   between any two characters (Chinese has no spaces). A line always keeps its first character.
// - Glyph positions are in units relative to the top-left of the text block, y up (so they are
//   at or below 0); each line is placed by `align` within `maxWidth` (or the widest line).
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class UiAtlas;
struct UiGlyph;

enum class TextAlign : uint8_t { Left, Center, Right };

struct PlacedGlyph {
    const UiGlyph* glyph;
    Vec2 min, max;  // the bitmap's corners, units, relative to the block's top-left
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // units
    Vec2 size{0.0f};                // units of the whole block
};

class UiText : public Component {
public:
    std::string text;
    float fontSize = 24.0f;  // units per em
    Vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    /// Vertical place of the block in the rectangle: 0 bottom, 0.5 middle, 1 top.
    float verticalAlign = 0.5f;
    bool wrap = true;  // break lines at the rectangle's width

private:
    friend class UiLayer;
    // The last layout, redone only when the text, size or width changes.
    std::string laidOutText_;
    float laidOutSize_ = -1.0f, laidOutWidth_ = -1.0f;
    TextAlign laidOutAlign_ = TextAlign::Left;
    TextLayout layout_;
};

/// Lays `text` out at `fontSize` units per em; glyphs come from (and are added to) `atlas`.
void LayoutText(UiAtlas& atlas, std::string_view text, float fontSize, float maxWidth, TextAlign align,
                TextLayout& out);

}  // namespace vek::engine
