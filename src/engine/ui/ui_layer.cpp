/*
 * Turns the tree of objects under each canvas into quads and triangles for the world's UiBatch,
 * and answers where a rectangle or button lies on the image. The batch calls Build, which readies
 * the atlas, walks every active canvas with Draw, then hands over the atlas pixels. Draw carries a
 * placement down the tree, while PlacementOf climbs from one rectangle to its canvas and replays
 * the same steps. The two must agree, or clicks land beside what is drawn. The atlas, the canvas
 * list and the layouts cached in each UiText are the shared state.
 */
#include "engine/ui/ui_layer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {

/// Emits the rectangle [min, max] of `at`'s frame with the texture rectangle [uvMin, uvMax].
void Rect(UiBatch& batch, const UiPlacement& at, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color) {
    // Texture rows run down, the frame's y runs up.
    batch.Quad({at.ToCanvas(min), {uvMin.x, uvMax.y}, color}, {at.ToCanvas({max.x, min.y}), uvMax, color},
               {at.ToCanvas(max), {uvMax.x, uvMin.y}, color}, {at.ToCanvas({min.x, max.y}), uvMin, color});
}

// Both axes share one border, clamped to half the shorter side so opposite corners meet but never
// cross: 16 units on a 20 by 100 rectangle become 10.
void NineSlice(UiBatch& batch, const UiPlacement& at, const UiShapeRegion& region, float border, const Vec4& color) {
    const Vec2 size = at.Size();
    const float b = std::clamp(border, 0.0f, std::min(size.x, size.y) * 0.5f);
    const float xs[4] = {at.min.x, at.min.x + b, at.max.x - b, at.max.x};
    const float ys[4] = {at.min.y, at.min.y + b, at.max.y - b, at.max.y};
    // The texture is cut at the region's own border whatever `b` came to, so a shrunken corner
    // shows its whole drawing, scaled down, and not a part of it.
    const Vec2 cut = (region.uvMax - region.uvMin) * (region.border / region.texels);
    const float us[4] = {region.uvMin.x, region.uvMin.x + cut.x, region.uvMax.x - cut.x, region.uvMax.x};
    // ys run up, texture rows down: the bottom row of the frame is the last of the region.
    const float vs[4] = {region.uvMax.y, region.uvMax.y - cut.y, region.uvMin.y + cut.y, region.uvMin.y};
    // An outline's middle is empty: drawing it would only blend nothing over its whole inside.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (!region.hollow || i != 1 || j != 1)
                Rect(batch, at, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, color);
}

/// The sector from 12 o'clock clockwise through `amount` of a turn, as triangles from the centre
/// to the rectangle's edge (exact: each eighth of the edge is one straight piece).
void Radial(UiBatch& batch, const UiPlacement& at, const UiShapeRegion& region, float amount, const Vec4& color) {
    // The work is done on a square from -1 to 1 and stretched by `half`, so an eighth of a turn
    // reaches the corner of any rectangle, square or not.
    const Vec2 center = (at.min + at.max) * 0.5f, half = at.Size() * 0.5f;
    const Vec2 uvCenter = (region.uvMin + region.uvMax) * 0.5f, uvHalf = (region.uvMax - region.uvMin) * 0.5f;
    auto vertex = [&](float degrees) {
        const float r = glm::radians(degrees);
        Vec2 d(std::cos(r), std::sin(r));
        // Dividing by the larger component pushes the point out to the edge: 45 degrees gives
        // (0.71, 0.71), which becomes the corner (1, 1).
        d /= std::max(std::abs(d.x), std::abs(d.y));  // onto the square's edge
        return UiVertex{
            at.ToCanvas(center + d * half), {uvCenter.x + d.x * uvHalf.x, uvCenter.y - d.y * uvHalf.y}, color};
    };
    const UiVertex middle{at.ToCanvas(center), uvCenter, color};
    // Angles are counter-clockwise from the right, so 12 o'clock is 90 and a clockwise sweep
    // counts down. An amount of 0.3 ends at 90 - 108 = -18.
    const float end = 90.0f - 360.0f * std::clamp(amount, 0.0f, 1.0f);
    // Steps of 45 degrees put a vertex on each corner passed; a longer step would cut the corner
    // off. For 0.3 the pieces are 90 to 45, 45 to 0 and 0 to -18; an amount of 0 gives none and a
    // full turn gives eight.
    for (float from = 90.0f; from > end; from -= 45.0f)
        batch.Triangle(middle, vertex(std::max(from - 45.0f, end)), vertex(from));
}

void DrawImage(UiBatch& batch, const UiPlacement& at, const UiImage& image, UiAtlas& atlas) {
    const UiShapeRegion& region = atlas.Shape(image.shape);
    // Frames leave before the fill switch, which is why `fill` has no effect on them.
    if (image.shape == UiShape::Panel || image.shape == UiShape::Outline) {
        NineSlice(batch, at, region, image.border, image.color);
        return;
    }
    switch (image.fill) {
        case ImageFill::None: Rect(batch, at, at.min, at.max, region.uvMin, region.uvMax, image.color); break;
        case ImageFill::Horizontal: {
            const float t = std::clamp(image.fillAmount, 0.0f, 1.0f);
            if (t <= 0.0f) break;
            // Rectangle and texture are cut at the same fraction, so the shape is cropped and not
            // squeezed: 0.25 of a 200 unit bar draws its left 50 units with the left quarter of
            // the region.
            const Vec2 max(at.min.x + at.Size().x * t, at.max.y);
            const Vec2 uvMax(region.uvMin.x + (region.uvMax.x - region.uvMin.x) * t, region.uvMax.y);
            Rect(batch, at, at.min, max, region.uvMin, uvMax, image.color);
            break;
        }
        case ImageFill::Radial: Radial(batch, at, region, image.fillAmount, image.color); break;
    }
}

}  // namespace

// The smaller ratio wins, so the whole reference area fits. With 960 by 540 units, a 2560 by 1080
// image gives min(2.67, 2) = 2.
float UiCanvas::ScaleFactor(Vec2 screenPixels) const {
    // The negated tests also catch NaN; one pixel per unit is the fallback.
    if (!(referenceSize.x > 0.0f) || !(referenceSize.y > 0.0f)) return 1.0f;
    return std::min(screenPixels.x / referenceSize.x, screenPixels.y / referenceSize.y);
}

UiPlacement UiCanvas::Placement(Vec2 screenPixels) const {
    const float scale = ScaleFactor(screenPixels);
    UiPlacement p;
    p.min = Vec2(0.0f);
    // The side with room to spare gets more units: 2560 by 1080 at scale 2 is 1280 by 540. An
    // image of no size gives an empty rectangle in place of a division by zero.
    p.max = scale > 0.0f ? screenPixels / scale : Vec2(0.0f);
    p.axisX = Vec2(scale, 0.0f);
    p.axisY = Vec2(0.0f, scale);
    return p;
}

// The list holds raw pointers, so each canvas enters it here and must leave it in OnDestroy.
// Disabling a canvas keeps its entry, and with it its place in the drawing order.
void UiCanvas::Awake() { GetWorld().System<UiLayer>().canvases_.push_back(this); }

void UiCanvas::OnDestroy() {
    auto& canvases = GetWorld().System<UiLayer>().canvases_;
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}

UiLayer::UiLayer(World& world) : world_(world) {
    // The builder captures `this`, so it may only run while the layer exists.
    world.System<UiBatch>().SetBuilder([this](UiBatch& batch, Vec2 screen) { Build(batch, screen); });
}

// Defined here because the header only declares UiAtlas, and the unique_ptr needs the full type to
// delete it.
UiLayer::~UiLayer() = default;

UiAtlas& UiLayer::Atlas() {
    if (!atlas_) atlas_ = std::make_unique<UiAtlas>();
    if (!fontTried_) {
        // Set before the attempt, so a font that fails to open is logged once and not on every
        // call.
        fontTried_ = true;
        std::string error;
        if (!atlas_->Open(UiAtlas::FontPath(), error)) world_.GetLog().Error("interface: {}", error);
    }
    return *atlas_;
}

void UiLayer::Build(UiBatch& batch, Vec2 screenPixels) {
    // Has to be read before Atlas(), which sets the flag.
    const bool first = !fontTried_;
    UiAtlas& atlas = Atlas();
    if (first) {
        // The glyph atlas of every text the scene holds, made at once.
        std::vector<UiText*> texts;
        for (UiCanvas* canvas : canvases_) canvas->GetObject().GetComponentsInChildren(texts, true);
        for (UiText* text : texts) atlas.AddText(text->text);
    }
    const UiButton* focused = world_.System<UiNavigation>().Focused();
    focusedObject_ = focused ? &focused->GetObject() : nullptr;
    for (UiCanvas* canvas : canvases_) {
        if (!canvas->IsActiveAndEnabled()) continue;
        Draw(batch, canvas->GetObject().GetTransform(), canvas->Placement(screenPixels));
    }
    // Comes after drawing because laying out text can add glyphs; the batch then gets pixels and a
    // revision that include them.
    batch.SetAtlas(atlas.Pixels().data(), UiAtlas::kSize, atlas.Revision());
}

// Begins with the children, so an image or text on the canvas object itself is not drawn. Needs
// `atlas_` to exist, which Build ensures.
void UiLayer::Draw(UiBatch& batch, const Transform& node, const UiPlacement& parent) {
    for (Transform* child : node.Children()) {
        Object& object = child->GetObject();
        // Skips the whole subtree, whereas a disabled component below skips only itself: with a
        // disabled RectTransform the children still draw, in the parent's rectangle.
        if (!object.ActiveSelf() || object.Destroying()) continue;
        UiPlacement here = parent;
        if (auto* rect = object.GetComponent<RectTransform>(); rect && rect->IsActiveAndEnabled())
            here = RectTransform::Place(parent, *rect);
        if (auto* image = object.GetComponent<UiImage>(); image && image->IsActiveAndEnabled())
            DrawImage(batch, here, *image, *atlas_);
        if (auto* text = object.GetComponent<UiText>(); text && text->IsActiveAndEnabled() && !text->text.empty()) {
            const Vec2 size = here.Size();
            // Unwrapped text uses 0 as its width, so resizing its rectangle moves the block
            // without a new layout.
            const float width = text->wrap ? size.x : 0.0f;
            if (text->laidOutText_ != text->text || text->laidOutSize_ != text->fontSize ||
                text->laidOutWidth_ != width || text->laidOutAlign_ != text->align) {
                LayoutText(*atlas_, text->text, text->fontSize, width, text->align, text->layout_);
                text->laidOutText_ = text->text;
                text->laidOutSize_ = text->fontSize;
                text->laidOutWidth_ = width;
                text->laidOutAlign_ = text->align;
            }
            const TextLayout& layout = text->layout_;
            const float slack = size.x - layout.size.x;
            // Wrapped lines were already aligned within the rectangle's width by LayoutText. An
            // unwrapped block is only as wide as its widest line and is shifted whole: 80 units in
            // 200 start at 60 when centred and at 120 when right-aligned.
            const float left = here.min.x + (text->wrap                         ? 0.0f
                                             : text->align == TextAlign::Left   ? 0.0f
                                             : text->align == TextAlign::Center ? slack * 0.5f
                                                                                : slack);
            // Glyphs hang below the block's top. A block 30 high in a rectangle 100 high has its
            // top at 30, 65 or 100 for a `verticalAlign` of 0, 0.5 or 1.
            const float top = here.min.y + layout.size.y + (size.y - layout.size.y) * text->verticalAlign;
            for (const PlacedGlyph& g : layout.glyphs)
                Rect(batch, here, Vec2(left, top) + g.min, Vec2(left, top) + g.max, g.glyph->uvMin, g.glyph->uvMax,
                     text->color);
        }
        Draw(batch, *child, here);
        if (const UiButton* focused = world_.System<UiNavigation>().Focused();
            focused && &focused->GetObject() == &object)
            DrawFocusFrame(batch, here);
    }
}

void UiLayer::DrawFocusFrame(UiBatch& batch, const UiPlacement& button) {
    const UiScreen* screen = world_.System<UiNavigation>().FrontScreen();
    if (!screen) return;  // a focus always has its screen
    UiPlacement frame = button;
    // The margin is added in the button's own frame, so the outline follows the button's
    // placement, scale included.
    frame.min -= Vec2(screen->highlightMargin);
    frame.max += Vec2(screen->highlightMargin);
    NineSlice(batch, frame, atlas_->Shape(UiShape::Outline), screen->highlightBorder, screen->highlight);
}

std::optional<UiPlacement> UiLayer::PlacementOf(const RectTransform& rect, Vec2 screenPixels) const {
    // The chain of rectangles from the canvas down to `rect`.
    const Transform* node = &rect.GetObject().GetTransform();
    std::vector<const RectTransform*> chain;
    const UiCanvas* canvas = nullptr;
    for (const Transform* t = node; t; t = t->Parent()) {
        const Object& object = t->GetObject();
        // One inactive object on the way up hides the rectangle, as it stops the walk in Draw.
        if (!object.ActiveSelf()) return std::nullopt;
        if (auto* c = object.GetComponent<UiCanvas>(); c && t != node) {
            canvas = c;
            break;
        }
        if (auto* r = object.GetComponent<RectTransform>(); r && r->IsActiveAndEnabled()) chain.push_back(r);
    }
    if (!canvas || !canvas->IsActiveAndEnabled()) return std::nullopt;
    UiPlacement placement = canvas->Placement(screenPixels);
    // The chain was gathered from the leaf upwards, so it is walked backwards: each rectangle is
    // placed inside its already placed parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placement = RectTransform::Place(placement, **it);
    return placement;
}

UiButton* UiLayer::ButtonAt(Vec2 pixel, Vec2 screenPixels) const {
    UiButton* top = nullptr;
    std::vector<UiButton*> buttons;
    for (UiCanvas* canvas : canvases_) {
        buttons.clear();
        canvas->GetObject().GetComponentsInChildren(buttons);
        for (UiButton* button : buttons) {
            auto* rect = button->GetObject().GetComponent<RectTransform>();
            if (!button->Pressable() || !rect) continue;
            const std::optional<UiPlacement> at = PlacementOf(*rect, screenPixels);
            // Later hits replace earlier ones, because what is visited later is drawn on top;
            // stopping at the first hit would return the button underneath.
            if (at && at->Contains(pixel)) top = button;
        }
    }
    return top;
}

}  // namespace vek::engine
