#include "engine/ui/ui_types.h"

#include "engine/content/type_registry.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"

#include <cmath>

namespace vek::engine {

namespace {

bool Finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Component<FixedJoystick>("FixedJoystick")
        .Field("center", &FixedJoystick::center)
        .Field("radius", &FixedJoystick::radius)
        .Validate([](const FixedJoystick& j, ValidationContext& v) {
            if (!std::isfinite(j.radius) || j.radius <= 0.0f)
                v.Error("radius", "must be a finite number of pixels above 0");
        });

    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("scale", &RectTransform::scale)
        .Field("rotation", &RectTransform::rotation)
        .Validate([](const RectTransform& r, ValidationContext& v) {
            if (!Finite(r.anchoredPosition) || !Finite(r.sizeDelta) || !Finite(r.scale) || !std::isfinite(r.rotation) ||
                !Finite(r.pivot))
                v.Error("", "positions, sizes, scales, pivot and rotation must be finite numbers");
            for (float a : {r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y})
                if (!(a >= 0.0f && a <= 1.0f)) v.Error("anchorMin", "anchors are fractions of the parent, 0 to 1");
        });

    registry.Component<UiCanvas>("UiCanvas")
        .Field("referenceSize", &UiCanvas::referenceSize)
        .Validate([](const UiCanvas& c, ValidationContext& v) {
            if (!(c.referenceSize.x > 0.0f && c.referenceSize.y > 0.0f && Finite(c.referenceSize)))
                v.Error("referenceSize", "must be two finite numbers of units above 0");
        });

    registry.Enum<UiShape>("UiShape", {{"Solid", 0}, {"Panel", 1}, {"Outline", 2}, {"Disc", 3}});
    registry.Enum<ImageFill>("ImageFill", {{"None", 0}, {"Horizontal", 1}, {"Radial", 2}});
    registry.Component<UiImage>("UiImage")
        .Field("shape", &UiImage::shape)
        .Field("color", &UiImage::color)
        .Field("border", &UiImage::border)
        .Field("fill", &UiImage::fill)
        .Field("fillAmount", &UiImage::fillAmount)
        .Validate([](const UiImage& i, ValidationContext& v) {
            if (!(i.fillAmount >= 0.0f && i.fillAmount <= 1.0f)) v.Error("fillAmount", "must be 0 to 1");
            if (!(i.border >= 0.0f) || !std::isfinite(i.border)) v.Error("border", "must be finite units >= 0");
        });

    registry.Enum<TextAlign>("TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    registry.Component<UiText>("UiText")
        .Field("text", &UiText::text)
        .Field("fontSize", &UiText::fontSize)
        .Field("color", &UiText::color)
        .Field("align", &UiText::align)
        .Field("verticalAlign", &UiText::verticalAlign)
        .Field("wrap", &UiText::wrap)
        .Validate([](const UiText& t, ValidationContext& v) {
            if (!(t.fontSize > 0.0f) || !std::isfinite(t.fontSize)) v.Error("fontSize", "must be finite units above 0");
        });

    registry.Component<UiButton>("UiButton")
        .Field("operation", &UiButton::operation)
        .Validate([](const UiButton& b, ValidationContext& v) {
            if (b.operation.empty()) v.Error("operation", "a button needs the name of the operation it runs");
        });
}

}  // namespace vek::engine
