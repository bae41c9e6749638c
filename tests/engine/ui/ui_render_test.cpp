// The interface drawn by the renderer on a real OpenGL 3.3 core context; skipped without one.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace vek::engine {
namespace {

// Renders a small canvas through the real renderer, reads the pixels back and counts colours in
// regions of the image. The panel is pure red and the text bright, so one count cannot take in the
// other's pixels. A missing context or font skips the drawing test, while a renderer that cannot
// be created fails it. The last test needs neither: it reads the atlas's own pixels and compares
// the middle of two shapes with their hollow flag.
constexpr int kWidth = 480, kHeight = 270;  // half the reference size: one unit is half a pixel

// Counts over x0 <= x < x1 and y0 <= y < y1. Rows are packed without padding at 3 bytes per pixel,
// and the region must lie within the image, as nothing is clipped.
int CountPixels(const Image& image, int x0, int y0, int x1, int y1, bool (*test)(const uint8_t*)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 3);
    return n;
}
bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 40 && p[2] < 40; }
bool Bright(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }

TEST(UiRender, ImagesAndChineseTextDrawOverTheWorldInTheirRectangles) {
    std::string reason;
    // Declared before the renderer and so destroyed after it, which keeps the context alive for as
    // long as the renderer exists.
    std::unique_ptr<GlWindow> window = GlWindow::Open({"ui test", kWidth, kHeight, false, false}, reason);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << reason;
    std::string error;
    // This atlas only finds out whether the font can be opened, and is gone again after the check.
    if (UiAtlas probe; !probe.Open(UiAtlas::FontPath(), error)) GTEST_SKIP() << error;
    std::unique_ptr<Renderer> renderer = Renderer::Create({kWidth, kHeight, {}}, error);
    ASSERT_TRUE(renderer) << error;

    World world;
    Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<UiCanvas>();
    Object& panel = world.CreateObject("Panel", &canvas.GetTransform());
    auto& rect = panel.AddComponent<RectTransform>();  // the left quarter of the canvas, full height
    rect.anchorMin = {0, 0};
    // A quarter of 960 units is 240, which is 120 pixels in this image. The zero size delta leaves
    // the rectangle exactly on its anchors.
    rect.anchorMax = {0.25f, 1};
    rect.sizeDelta = {0, 0};
    panel.AddComponent<UiImage>().color = {1, 0, 0, 1};
    Object& label = world.CreateObject("Label", &canvas.GetTransform());
    auto& labelRect = label.AddComponent<RectTransform>();
    labelRect.anchorMin = {0.5f, 0};
    labelRect.anchorMax = {1, 1};
    labelRect.sizeDelta = {0, 0};
    auto& text = label.AddComponent<UiText>();
    text.text = "暂停中";
    // 60 pixels per character, so three take about 180 of the 240 pixels in the right half.
    text.fontSize = 120;

    renderer->Render(world);
    const Image image = renderer->ReadPixels();
    // The regions stop 2 pixels short of the edge at 120 and start again 2 pixels past it, so
    // blending along the edge cannot upset either count.
    EXPECT_GT(CountPixels(image, 0, 0, 118, kHeight, Red), 118 * kHeight * 9 / 10) << "the panel fills its quarter";
    EXPECT_EQ(CountPixels(image, 122, 0, kWidth, kHeight, Red), 0) << "and nothing else";
    const int inked = CountPixels(image, 240, 0, kWidth, kHeight, Bright);
    EXPECT_GT(inked, 1500) << "the text's strokes";
    EXPECT_LT(inked, 240 * kHeight / 2) << "strokes, not a filled box";
    EXPECT_EQ(CountPixels(image, 130, 0, 235, kHeight, Bright), 0) << "the text stays in its half";

    text.text = "";
    // The same renderer draws the same world again, so no stroke of the earlier frame may remain.
    renderer->Render(world);
    EXPECT_EQ(CountPixels(renderer->ReadPixels(), 240, 0, kWidth, kHeight, Bright), 0);
}

// Nine-slice frames leave out the middle of a hollow shape: only there is nothing covered.
TEST(UiRender, OnlyAHollowShapeCoversNothingInsideItsBorder) {
    UiAtlas atlas;
    // Makes sure the loop below has a hollow shape to test, and does not pass with both flags
    // false.
    EXPECT_TRUE(atlas.Shape(UiShape::Outline).hollow);
    for (UiShape shape : {UiShape::Panel, UiShape::Outline}) {
        const UiShapeRegion& region = atlas.Shape(shape);
        // The region's uv start half a texel in; its middle lies `border` texels in from each edge.
        const long x0 = std::lround(region.uvMin.x * UiAtlas::kSize - 0.5f);
        const long y0 = std::lround(region.uvMin.y * UiAtlas::kSize - 0.5f);
        const long b = std::lround(region.border), n = std::lround(region.texels);
        int covered = 0;
        // Goes over the middle alone: with a border of b texels, n - 2b remain in each direction.
        for (long y = y0 + b; y < y0 + n - b; ++y)
            for (long x = x0 + b; x < x0 + n - b; ++x)
                covered += atlas.Pixels()[static_cast<size_t>(y * UiAtlas::kSize + x)] != 0;
        // Holds both ways: a hollow shape may have no covered texel in its middle, and any other
        // needs at least one.
        EXPECT_EQ(covered == 0, region.hollow) << "shape " << static_cast<int>(shape) << ": " << covered;
    }
}

}  // namespace
}  // namespace vek::engine
