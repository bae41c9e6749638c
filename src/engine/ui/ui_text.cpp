/*
 * Breaks a string into lines and places a glyph for each visible character. The first pass only
 * measures and records ranges of code points; the second needs the widest line from it before it
 * can align any of them. Both passes ask the atlas for glyphs, and the output keeps pointers to
 * them, so the atlas must outlive the layout.
 */
#include "engine/ui/ui_text.h"

#include "engine/ui/ui_atlas.h"

#include <algorithm>

namespace vek::engine {

void LayoutText(UiAtlas& atlas, std::string_view text, float fontSize, float maxWidth, TextAlign align,
                TextLayout& out) {
    out.glyphs.clear();
    out.lineWidths.clear();
    out.size = Vec2(0.0f);
    // Without a font the result stays empty, with size 0.
    if (!atlas.HasFont()) return;
    const float scale = fontSize / static_cast<float>(UiAtlas::kRasterSize);
    const float lineHeight = atlas.LineHeight() * scale;
    const std::u32string codepoints = DecodeUtf8(text);

    // Pass 1: line breaks, as [begin, end) ranges of code points with their widths.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t begin = 0;
    float width = 0.0f;
    // Index of the latest space on the current line; SIZE_MAX means none, and each break resets
    // it.
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const char32_t c = codepoints[i];
        if (c == U'\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float advance = atlas.Glyph(c)->advance * scale;
        // A space never causes a break itself; it may overhang, and the next character then breaks
        // there.
        if (maxWidth > 0.0f && i > begin && width + advance > maxWidth && c != U' ') {
            if (lastSpace != SIZE_MAX) {
                float kept = 0.0f;
                // With advances of 10 and a limit of 45, "ab cde" overflows at 'd': the line keeps
                // "ab" at 20, and the next starts at 'c' with 10 already used.
                for (size_t k = begin; k < lastSpace; ++k) kept += atlas.Glyph(codepoints[k])->advance * scale;
                lines.push_back({begin, lastSpace, kept});
                begin = lastSpace + 1;
                width = 0.0f;
                for (size_t k = begin; k < i; ++k) width += atlas.Glyph(codepoints[k])->advance * scale;
            } else {
                lines.push_back({begin, i, width});
                begin = i;
                width = 0.0f;
            }
            lastSpace = SIZE_MAX;
        }
        if (c == U' ') lastSpace = i;
        width += advance;
    }
    lines.push_back({begin, codepoints.size(), width});

    // With wrapping the block is at least `maxWidth` wide; without it, as wide as the widest line.
    float blockWidth = maxWidth;
    for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);
    const float ascender = atlas.Ascender() * scale;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = align == TextAlign::Left     ? 0.0f
                  : align == TextAlign::Center ? (blockWidth - line.width) * 0.5f
                                               : blockWidth - line.width;
        const float baseline = -ascender - static_cast<float>(n) * lineHeight;
        for (size_t i = line.begin; i < line.end; ++i) {
            const UiGlyph* g = atlas.Glyph(codepoints[i]);
            // Glyphs without a bitmap, such as a space, only advance `x`.
            if (g->size.x > 0.0f) {
                const Vec2 topLeft(x + g->bearing.x * scale, baseline + g->bearing.y * scale);
                out.glyphs.push_back(
                    {g, {topLeft.x, topLeft.y - g->size.y * scale}, {topLeft.x + g->size.x * scale, topLeft.y}});
            }
            x += g->advance * scale;
        }
        out.lineWidths.push_back(line.width);
    }
    out.size = Vec2(blockWidth, static_cast<float>(lines.size()) * lineHeight);
}

}  // namespace vek::engine
