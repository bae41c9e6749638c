/*
 * Packs the generated shapes and the font's glyphs into one coverage texture. The constructor
 * draws the shapes first, so they exist without a font; Open then installs the face and rasterises
 * printable ASCII, and Glyph adds other code points as they are asked for. All of them take their
 * space from Allocate, which fills shelves from the top and never gives space back.
 */
#include "engine/ui/ui_atlas.h"

#include "engine/core/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vek::engine {

namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kPadding = 2;  // texels between regions, so filtering never bleeds

}  // namespace

struct UiAtlas::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library that owns it. The null checks cover an Open that failed
    // halfway.
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Each ill-formed byte yields one U+FFFD and decoding resumes at the next byte, so bad input
// always makes progress.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out.push_back(U'\uFFFD');
            text.remove_prefix(1);
            continue;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(text.data());
        // Keeps the lead byte's payload bits; each continuation byte then adds six. E4 BD A0 goes
        // 0x4, 0x13D, 0x4F60.
        char32_t c = length == 1 ? b[0] : length == 2 ? (b[0] & 0x1Fu) : length == 3 ? (b[0] & 0x0Fu) : (b[0] & 0x07u);
        for (size_t i = 1; i < length; ++i) c = (c << 6) | (b[i] & 0x3Fu);
        out.push_back(c);
        text.remove_prefix(length);
    }
    return out;
}

UiAtlas::UiAtlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) { GenerateShapes(); }

// Defined here because destroying `ft_` needs the complete FreeType type.
UiAtlas::~UiAtlas() = default;

std::string UiAtlas::FontPath() {
    const char* set = std::getenv("VEK_FONT");
    return set && *set ? set : kDebianFont;
}

bool UiAtlas::Open(const std::string& fontFile, std::string& error) {
    // Built locally and moved into `ft_` only on success, so a failed Open leaves an earlier font
    // in place.
    auto ft = std::make_unique<FreeType>();
    if (FT_Init_FreeType(&ft->library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(ft->library, fontFile.c_str(), 0, &ft->face) != 0) {
        error = "cannot read the interface font '" + fontFile +
                "' (install the Debian package fonts-wqy-microhei with tools/setup.sh, or set VEK_FONT)";
        return false;
    }
    FT_Set_Pixel_Sizes(ft->face, 0, kRasterSize);
    // FreeType gives these metrics in 1/64 pixel: 2400 means 37.5 pixels.
    ascender_ = static_cast<float>(ft->face->size->metrics.ascender) / 64.0f;
    lineHeight_ = static_cast<float>(ft->face->size->metrics.height) / 64.0f;
    ft_ = std::move(ft);
    // Must follow the move into `ft_`, since Glyph returns null without it.
    for (char32_t c = 0x20; c < 0x7F; ++c) Glyph(c);
    return true;
}

bool UiAtlas::HasFont() const { return ft_ != nullptr; }

void UiAtlas::AddText(std::string_view text) {
    for (char32_t c : DecodeUtf8(text)) Glyph(c);
}

// Places regions left to right and starts a new shelf when the row is full. On an empty atlas a
// 4-texel square lands at (2, 2) and moves `shelfX_` to 6, so the next region starts at x = 8. On
// false, `topLeft` is not written.
bool UiAtlas::Allocate(int width, int height, Vec2& topLeft) {
    if (shelfX_ + width + kPadding > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kSize || width + kPadding > kSize) return false;
    topLeft = Vec2(static_cast<float>(shelfX_ + kPadding), static_cast<float>(shelfY_ + kPadding));
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

// The result is cached even when loading failed or the atlas was full, so such a code point is not
// tried again; it stays a glyph of zero size. Returned pointers survive later insertions, as
// unordered_map does not move its elements.
const UiGlyph* UiAtlas::Glyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (!ft_) return nullptr;
    FT_Face face = ft_->face;
    UiGlyph glyph;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        Vec2 at;
        if (w > 0 && h > 0 && Allocate(w, h, at)) {
            // Copied row by row because the bitmap's pitch can differ from its width.
            for (int y = 0; y < h; ++y)
                std::copy_n(bitmap.buffer + y * bitmap.pitch, w,
                            pixels_.data() + (static_cast<size_t>(at.y) + y) * kSize + static_cast<size_t>(at.x));
            glyph.uvMin = at / static_cast<float>(kSize);
            glyph.uvMax = (at + Vec2(w, h)) / static_cast<float>(kSize);
            glyph.size = Vec2(w, h);
            ++revision_;
        }
        // Outside the size test, so a space, which has no bitmap, still gets its advance.
        glyph.bearing = Vec2(face->glyph->bitmap_left, face->glyph->bitmap_top);
        glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    }
    return &glyphs_.emplace(codepoint, glyph).first->second;
}

void UiAtlas::GenerateShapes() {
    // Coverage of a rounded square of `n` texels, corner radius `r`, by its signed distance;
    // `ring` > 0 keeps only a band of that width inside the edge.
    auto draw = [this](UiShape shape, int n, float r, float ring, float border) {
        Vec2 at;
        // The result is not checked: on the empty atlas the four shapes take 236 texels of the
        // first shelf.
        Allocate(n, n, at);
        const float half = n * 0.5f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec2 p(x + 0.5f - half, y + 0.5f - half);
                const Vec2 q = glm::abs(p) - Vec2(half - r);
                // Negative inside, positive outside. For Panel (n 48, r 14) the texel (47, 24) has
                // q = (13.5, -9.5) and distance -0.5, so full coverage; the corner texel (47, 47)
                // is about 5.1 outside and gets none.
                const float outside = glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
                float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
                // Fades the inside out: with ring 3, coverage is full down to 2.5 texels inside
                // the edge and gone at 3.5.
                if (ring > 0.0f) coverage *= std::clamp(outside + ring + 0.5f, 0.0f, 1.0f);
                pixels_[(static_cast<size_t>(at.y) + y) * kSize + static_cast<size_t>(at.x) + x] =
                    static_cast<uint8_t>(std::lround(coverage * 255.0f));
            }
        UiShapeRegion& region = shapes_[static_cast<int>(shape)];
        // Half a texel in, so the edge texels are sampled at their centres.
        region.uvMin = (at + Vec2(0.5f)) / static_cast<float>(kSize);
        region.uvMax = (at + Vec2(n - 0.5f)) / static_cast<float>(kSize);
        region.border = border;
        region.texels = static_cast<float>(n);
        region.hollow = ring > 0.0f && ring <= border;
    };
    draw(UiShape::Solid, 4, 0.0f, 0.0f, 0.0f);
    draw(UiShape::Panel, 48, 14.0f, 0.0f, 16.0f);
    draw(UiShape::Outline, 48, 14.0f, 3.0f, 16.0f);
    // A radius of half the side leaves no straight edge, which makes the rounded square a circle.
    draw(UiShape::Disc, 128, 64.0f, 0.0f, 0.0f);
}

}  // namespace vek::engine
