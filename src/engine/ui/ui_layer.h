// The interface layer: canvases of rectangles drawn over the world, and pointer hit tests.
//
// Contract:
// - A `UiCanvas` is the root of one interface: its object's descendants with a RectTransform
//   are placed inside it (a descendant without one passes its parent's rectangle on). The canvas
//   covers the whole image: it is `referenceSize` units scaled uniformly to fit the image, so a
//   16:9 image shows exactly the reference area and a wider or taller one shows more.
// - Drawing order: canvases in creation order; in a canvas, depth first in child order, each
//   object's image before its text, parents before children. Inactive objects (and their
//   subtrees) and disabled components draw nothing. The focused button (ui_focus.h) gets its
//   outline after its subtree.
// - The layer fills the world's UiBatch when the renderer asks (render/ui_batch.h). The atlas is
//   made at the first draw: the font opens then and the glyphs of every text in the scene are
//   rasterised at once; a font that cannot be read is one error in the log and text draws
//   nothing while images still draw.
// - `ButtonAt` is the pressable button drawn on top at a pixel of an image of the given size.
// - A steady frame (no new text, no new code point) allocates nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <optional>
#include <vector>

namespace vek::engine {

class UiAtlas;
class UiBatch;
class UiButton;
class Object;
class Transform;

class UiCanvas : public Component {
public:
    Vec2 referenceSize{960.0f, 540.0f};  // units shown across a 16:9 image

    /// Pixels per unit on an image of `screenPixels`.
    float ScaleFactor(Vec2 screenPixels) const;
    /// The canvas rectangle on an image of `screenPixels`, its frame mapped to pixels.
    UiPlacement Placement(Vec2 screenPixels) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class UiLayer final : public WorldSystem {
public:
    explicit UiLayer(World& world);
    ~UiLayer() override;

    /// The placement of `rect` (pixels) on an image of `screenPixels`; nullopt when it is not
    /// under an active canvas.
    std::optional<UiPlacement> PlacementOf(const RectTransform& rect, Vec2 screenPixels) const;
    UiButton* ButtonAt(Vec2 pixel, Vec2 screenPixels) const;
    /// Whether any canvas is in the world.
    bool HasCanvas() const { return !canvases_.empty(); }
    /// The atlas, its font opened on first use.
    UiAtlas& Atlas();

private:
    friend class UiCanvas;
    void Build(UiBatch& batch, Vec2 screenPixels);
    void Draw(UiBatch& batch, const Transform& node, const UiPlacement& parent);
    /// The keyboard and pad focus's outline around a button (ui_focus.h).
    void DrawFocusFrame(UiBatch& batch, const UiPlacement& button);

    World& world_;
    std::vector<UiCanvas*> canvases_;        // creation order
    const Object* focusedObject_ = nullptr;  // the focused button's, during a Build
    std::unique_ptr<UiAtlas> atlas_;
    bool fontTried_ = false;
};

}  // namespace vek::engine
