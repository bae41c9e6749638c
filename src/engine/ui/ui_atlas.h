// The interface's one texture: an 8-bit coverage atlas holding the glyphs of the interface font
// and the generated shapes images use (a white texel, a rounded panel, a rounded outline, a disc).
//
// Contract:
// - `Open` loads the font with FreeType (the file is `FontPath()`: $VEK_FONT, else the CJK font
//   Debian's fonts-wqy-microhei installs) and rasterises printable ASCII and the extra code
//   points given; it returns false with an error naming the file when the font cannot be read.
//   Shapes are generated even without a font, so images draw regardless.
// - Glyphs are rasterised once at `kRasterSize` pixels and scaled when drawn; a code point first
//   met later is added then (the revision grows, so the renderer uploads again). A code point the
//   font lacks draws as the font's missing-glyph box.
// - Metrics are in raster pixels; `LayoutText` (ui_text.h) scales them.
// - Texture coordinates are fractions of the atlas, y down (row 0 first), as uploaded.
#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::engine {

/// Generated shapes, drawn as nine-slice images (Panel, Outline) or stretched (Solid, Disc).
enum class UiShape : uint8_t { Solid, Panel, Outline, Disc };

struct UiGlyph {
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    Vec2 size{0.0f};     // raster pixels of the bitmap
    Vec2 bearing{0.0f};  // from the pen position to the bitmap's top-left corner, y up
    float advance = 0.0f;
};

/// A shape's texture rectangle and, for nine-slice shapes, its border in texels.
struct UiShapeRegion {
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    float border = 0.0f;  // texels of each edge that keep their size when stretched
    float texels = 0.0f;  // side of the region in texels
    bool hollow = false;  // nothing is covered inside the border (a ring no wider than it)
};

class UiAtlas {
public:
    static constexpr int kRasterSize = 40;  // pixels per em of the rasterised glyphs
    static constexpr int kSize = 2048;      // texels per side

    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    /// The font file used: $VEK_FONT when set, else Debian's WenQuanYi Micro Hei.
    static std::string FontPath();

    bool Open(const std::string& fontFile, std::string& error);
    bool HasFont() const;
    /// Rasterises every code point of the UTF-8 `text` not yet in the atlas.
    void AddText(std::string_view text);

    /// The glyph of `codepoint`, rasterised now when new; null without a font.
    const UiGlyph* Glyph(char32_t codepoint);
    /// Raster pixels from one baseline to the next, and from the baseline up to the ascender.
    float LineHeight() const { return lineHeight_; }
    float Ascender() const { return ascender_; }
    const UiShapeRegion& Shape(UiShape shape) const { return shapes_[static_cast<int>(shape)]; }

    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    /// Grows whenever the pixels change.
    uint64_t Revision() const { return revision_; }

private:
    struct FreeType;
    bool Allocate(int width, int height, Vec2& topLeft);
    void GenerateShapes();

    std::unique_ptr<FreeType> ft_;
    std::unordered_map<char32_t, UiGlyph> glyphs_;
    UiShapeRegion shapes_[4];
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    float lineHeight_ = kRasterSize * 1.2f;
    float ascender_ = kRasterSize * 0.9f;
    uint64_t revision_ = 1;
};

/// The code points of UTF-8 text; ill-formed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace vek::engine
