// Rectangle layout, text layout with the CJK font, the canvas's scaling, hit tests and buttons.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vek::engine {
namespace {

// Checks the interface's geometry from pure placement up to drawn vertices. The first tests chain
// RectTransform::Place from a root placement of a given size, as made here, and read points back
// through ToCanvas and Contains. The text tests lay out strings with glyphs from a UiAtlas and
// need the font, without which they are skipped. The last fixture puts one image with a button on
// a canvas and looks at it through the batch, the hit test and the click by operation, which have
// to agree on where it is and whether it is active.
UiPlacement Canvas(Vec2 size) {
    UiPlacement p;
    p.max = size;
    return p;
}

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Corners are given in the rectangle's own frame, before scale and rotation, so the turned case
// expects its bottom-left at the lower right of the canvas. Offset (-50, -25) from the pivot
// becomes (25, -50) after 90 degrees counter-clockwise, hence (505, 220).
TEST(RectTransformPlace, AnchorsPivotPositionSizeScaleAndRotation) {
    struct Case {
        const char* name;
        RectLayout rect;
        Vec2 bottomLeft, topRight, pivot;  // canvas positions of the corners and the pivot
    };
    auto make = [](Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size, Vec2 scale, float rotation) {
        RectLayout r;
        r.anchorMin = aMin, r.anchorMax = aMax, r.pivot = pivot, r.anchoredPosition = pos, r.sizeDelta = size;
        r.scale = scale, r.rotation = rotation;
        return r;
    };
    // A size delta is added to the span between the anchors: the stretched case is 960 - 40 = 920
    // wide, from 20 to 940. With equal anchors the span is 0 and the delta is the size itself.
    // Scale works outward from the pivot, so 100 x 50 at (2, 0.5) reaches from 480 to 680 and from
    // 270 to 295.
    const Case cases[] = {
        {"centred",
         make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, 0),
         {430, 245},
         {530, 295},
         {480, 270}},
        {"bottom-left corner, pivot at its corner",
         make({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, 0),
         {10, 20},
         {110, 70},
         {10, 20}},
        {"top-right anchor, pivot top-right",
         make({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, 0),
         {850, 480},
         {950, 530},
         {950, 530}},
        {"stretched across the width",
         make({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 30}, {1, 1}, 0),
         {20, 510},
         {940, 540},
         {480, 540}},
        {"scaled about the pivot",
         make({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {2, 0.5f}, 0),
         {480, 270},
         {680, 295},
         {480, 270}},
        {"turned a quarter",
         make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, 90),
         {505, 220},
         {455, 320},
         {480, 270}},
    };
    for (const Case& c : cases) {
        const UiPlacement p = RectTransform::Place(Canvas({960, 540}), c.rect);
        ExpectNear(p.ToCanvas(p.min), c.bottomLeft, c.name);
        ExpectNear(p.ToCanvas(p.max), c.topRight, c.name);
        // The origin is where the pivot lands on the canvas, and neither scale nor rotation moves
        // it.
        ExpectNear(p.origin, c.pivot, c.name);
    }
}

TEST(RectTransformPlace, NestsInTheParentsFrameAndHitTestsInverseIt) {
    RectLayout parent;  // 200 x 100 at the centre, turned a quarter and doubled
    parent.sizeDelta = {200, 100};
    parent.rotation = 90;
    parent.scale = {2, 2};
    RectLayout child;  // 20 x 20 at the parent's right edge
    child.anchorMin = child.anchorMax = {1, 0.5f};
    child.pivot = {1, 0.5f};
    child.sizeDelta = {20, 20};
    const UiPlacement p = RectTransform::Place(Canvas({960, 540}), parent);
    const UiPlacement c = RectTransform::Place(p, child);
    // The parent's right edge is 100 units along its x, which now points up, doubled.
    ExpectNear(c.origin, {480, 470}, "child pivot");
    // The child reaches 20 units back from its pivot along the parent's x and 10 to either side.
    // Turned and doubled, that covers x 460 to 500 and y 430 to 470, so the second point is too
    // low and the third too far right.
    EXPECT_TRUE(c.Contains({480, 450}));
    EXPECT_FALSE(c.Contains({480, 400}));
    EXPECT_FALSE(c.Contains({530, 450}));
}

TEST(UiCanvasScale, FitsTheReferenceSizeIntoTheImage) {
    World world;
    auto& canvas = world.CreateObject("Canvas").AddComponent<UiCanvas>();
    // The smaller of the two ratios wins: 1920 / 960 and 1080 / 540 are both 2, while for the next
    // image 960 / 960 = 1 is below 1080 / 540 = 2.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1920, 1080}), 2.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({960, 1080}), 1.0f);  // a tall image shows more height
    // The ratios are 2.5 and 2, so the factor is 2 and the canvas becomes 2400 / 2 = 1200 units
    // wide. The root placement carries this factor, which is why ToCanvas yields pixels here.
    const UiPlacement wide = canvas.Placement({2400, 1080});
    ExpectNear(wide.max, {1200, 540}, "a wide image shows more width");
    ExpectNear(wide.ToCanvas({960, 540}), {1920, 1080}, "units to pixels");
}

// Opens the font before each test; a skip in SetUp also keeps the test body from running. layout_
// may be passed to LayoutText again and again, as each call replaces the earlier result.
class UiTextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!atlas_.Open(UiAtlas::FontPath(), error)) GTEST_SKIP() << error;
    }
    // Glyph metrics are kept at the atlas's raster size and scaled to the font size. The glyph is
    // not checked for null, so use this only for characters the font has.
    float Advance(char32_t c, float size) { return atlas_.Glyph(c)->advance * size / UiAtlas::kRasterSize; }
    UiAtlas atlas_;
    TextLayout layout_;
};

TEST_F(UiTextLayout, ChineseGlyphsAreInTheFontAndAdvanceByTheirWidth) {
    const UiGlyph* zhong = atlas_.Glyph(U'中');
    ASSERT_NE(zhong, nullptr);
    EXPECT_GT(zhong->size.x, 10.0f) << "a real bitmap, not the missing box";
    // A width of 0 means no wrapping, so the four characters stay on one line.
    LayoutText(atlas_, "开始游戏", 20.0f, 0.0f, TextAlign::Left, layout_);
    ASSERT_EQ(layout_.glyphs.size(), 4u);
    ASSERT_EQ(layout_.lineWidths.size(), 1u);
    const float expected = Advance(U'开', 20) + Advance(U'始', 20) + Advance(U'游', 20) + Advance(U'戏', 20);
    EXPECT_NEAR(layout_.lineWidths[0], expected, 1e-3f);
    EXPECT_NEAR(expected, 80.0f, 4.0f) << "CJK glyphs are about one em wide";
    for (size_t i = 1; i < layout_.glyphs.size(); ++i) EXPECT_GT(layout_.glyphs[i].min.x, layout_.glyphs[i - 1].min.x);
    // Text hangs down from y = 0 at the top of its block, so lower lines have more negative y.
    for (const PlacedGlyph& g : layout_.glyphs) EXPECT_LE(g.max.y, 0.0f) << "below the block's top";
}

TEST_F(UiTextLayout, BreaksAtNewlinesAtSpacesAndBetweenChineseCharacters) {
    struct Case {
        const char* text;
        float maxWidth;  // in em of a 10-unit font
        std::vector<size_t> glyphsPerLine;
    };
    // With 2.5 em, two Chinese characters of about 1 em fit and a third does not, giving 2, 2 and
    // 1. At 0.1 em nothing fits, and the rule of one character per line keeps the breaking from
    // getting stuck.
    const Case cases[] = {
        {"暂停\n继续", 0, {2, 2}},
        {"一二三四五", 2.5f, {2, 2, 1}},               // Chinese breaks anywhere
        {"ab cd", 1.4f, {2, 2}},                       // at the space, which is dropped
        {"abcdefgh", 0.1f, {1, 1, 1, 1, 1, 1, 1, 1}},  // a line always keeps one character
    };
    for (const Case& c : cases) {
        LayoutText(atlas_, c.text, 10.0f, c.maxWidth * 10.0f, TextAlign::Left, layout_);
        // Stops here on a wrong line count, because perLine has one slot for each expected line
        // and is indexed by the line found.
        ASSERT_EQ(layout_.lineWidths.size(), c.glyphsPerLine.size()) << c.text;
        std::vector<size_t> perLine(c.glyphsPerLine.size(), 0);
        const float lineHeight = atlas_.LineHeight() * 10.0f / UiAtlas::kRasterSize;
        for (const PlacedGlyph& g : layout_.glyphs) ++perLine[static_cast<size_t>(-g.max.y / lineHeight)];
        EXPECT_EQ(perLine, c.glyphsPerLine) << c.text;
    }
}

TEST_F(UiTextLayout, CentresAndRightAlignsEachLineInTheWidth) {
    LayoutText(atlas_, "中", 10.0f, 100.0f, TextAlign::Center, layout_);
    ASSERT_EQ(layout_.glyphs.size(), 1u);
    const float centre = (layout_.glyphs[0].min.x + layout_.glyphs[0].max.x) * 0.5f;
    // The check uses the glyph's box, which need not sit in the middle of its advance, hence the
    // tolerance.
    EXPECT_NEAR(centre, 50.0f, 1.5f);
    LayoutText(atlas_, "中", 10.0f, 100.0f, TextAlign::Right, layout_);
    EXPECT_NEAR(layout_.glyphs[0].max.x, 100.0f, 1.5f);
}

TEST(UiAtlasFont, AMissingFontIsAClearErrorAndShapesStillExist) {
    UiAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.Open("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    // The message has to name the package that supplies the font as well as the path that was
    // tried.
    EXPECT_NE(error.find("fonts-wqy-microhei"), std::string::npos) << error;
    EXPECT_EQ(atlas.Glyph(U'a'), nullptr);
    // Shapes come from the atlas itself and do not depend on a font having been opened.
    const UiShapeRegion& disc = atlas.Shape(UiShape::Disc);
    EXPECT_LT(disc.uvMin.x, disc.uvMax.x);
}

/// A canvas with one image in a world, and the batch it builds for a 960 x 540 image.
class UiCanvasDraw : public ::testing::Test {
protected:
    // The image is 200 x 100 around the centre of the canvas, so it covers x 380 to 580 and y 220
    // to 320.
    UiCanvasDraw() {
        Object& canvas = world_.CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        Object& gauge = world_.CreateObject("Gauge", &canvas.GetTransform());
        rect_ = &gauge.AddComponent<RectTransform>();
        rect_->sizeDelta = {200, 100};
        image_ = &gauge.AddComponent<UiImage>();
        button_ = &gauge.AddComponent<UiButton>();
        button_->operation = "开始";
    }
    // Builds afresh from the components' present state, so a change to the image shows in the next
    // call. Read the result before building again.
    const std::vector<UiVertex>& Build() {
        world_.System<UiBatch>().Build({960, 540});
        return world_.System<UiBatch>().Vertices();
    }
    float MaxX() {
        float x = 0.0f;
        for (const UiVertex& v : Build()) x = std::max(x, v.position.x);
        return x;
    }
    World world_;
    RectTransform* rect_;
    UiImage* image_;
    UiButton* button_;
};

TEST_F(UiCanvasDraw, FillsCutTheImageAndInactiveObjectsDrawNothing) {
    EXPECT_EQ(Build().size(), 6u);
    EXPECT_FLOAT_EQ(MaxX(), 580.0f);
    image_->fill = ImageFill::Horizontal;
    image_->fillAmount = 0.25f;
    // A quarter of the 200 units, counted from the left edge: 380 + 50.
    EXPECT_FLOAT_EQ(MaxX(), 430.0f);
    image_->fill = ImageFill::Radial;
    image_->fillAmount = 0.25f;  // 12 to 3 o'clock: two eighths
    // One triangle for each eighth begun. The two here include the top-right corner, so the right
    // edge is still reached.
    EXPECT_EQ(Build().size(), 6u);
    EXPECT_FLOAT_EQ(MaxX(), 580.0f);
    image_->fillAmount = 0.1f;  // within the first eighth, never right of 12 o'clock's eighth
    // 0.1 of a turn is 0.8 of an eighth: a single triangle that ends short of the corner.
    EXPECT_EQ(Build().size(), 3u);
    EXPECT_LT(MaxX(), 580.0f);
    image_->shape = UiShape::Panel;  // nine quads
    // The fill is still radial at 0.1, yet all nine quads of 6 vertices are there: the sliced
    // shape is drawn whole.
    EXPECT_EQ(Build().size(), 54u);
    rect_->GetObject().SetActive(false);
    EXPECT_TRUE(Build().empty());
}

TEST_F(UiCanvasDraw, ButtonsArePressedWhereTheyAreDrawnAndClickedByOperation) {
    int runs = 0;
    world_.System<UiOperations>().Register("开始", [&] { ++runs; });
    UiLayer& layer = world_.System<UiLayer>();
    EXPECT_EQ(layer.ButtonAt({480, 270}, {960, 540}), button_);
    // The factor is 2 for this image, so the point is (550, 300) in canvas units and lies inside
    // the image.
    EXPECT_EQ(layer.ButtonAt({1100, 600}, {1920, 1080}), button_) << "scaled with the image";
    EXPECT_EQ(layer.ButtonAt({300, 270}, {960, 540}), nullptr);
    // Click looks for an active button bound to the operation and reports whether it pressed one.
    EXPECT_TRUE(world_.System<UiOperations>().Click("开始"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(world_.System<UiOperations>().Click("退出")) << "no button bound";
    rect_->GetObject().SetActive(false);
    EXPECT_FALSE(world_.System<UiOperations>().Click("开始")) << "an inactive button is not pressed";
    EXPECT_EQ(layer.ButtonAt({480, 270}, {960, 540}), nullptr);
    // Neither of the two refused clicks ran the operation.
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vek::engine
