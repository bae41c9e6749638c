/*
 * Describes the interface's components, enums, structs and animator asset to the type registry, so
 * that content can name their types and fields. Each entry ties a name to a member and may add a
 * validator. Validators take the value as const and only report errors against a field path; they
 * correct nothing, so one pass can report several faults. Enums are registered ahead of the types
 * whose fields use them, and curves, clips, states and transitions ahead of the layer and
 * controller built from them.
 */
#include "engine/ui/ui_types.h"

#include "engine/content/type_registry.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"

#include <cmath>
#include <set>
#include <string>

namespace vek::engine {

namespace {

// False for NaN as well as for either infinity, in either component.
bool Finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// The strings are the names content uses, so renaming one breaks existing data even though the
// code still compiles. A new member of a component stays out of reach of content until it gets a
// Field here.
void RegisterUiTypes(TypeRegistry& registry) {
    registry.Component<FixedJoystick>("FixedJoystick")
        .Field("center", &FixedJoystick::center)
        .Field("radius", &FixedJoystick::radius)
        .Field("knob", &FixedJoystick::knob)
        .Field("knobTravel", &FixedJoystick::knobTravel)
        .Validate([](const FixedJoystick& j, ValidationContext& v) {
            // isfinite is tested on its own because NaN <= 0 is false and would pass the second
            // test.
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
            // Only finiteness is asked for: negative offsets and zero or negative scales pass. One
            // bad number would spread through RectTransform::Place to every rectangle below, hence
            // the check here. The empty path reports against the component as a whole, since
            // several fields share the message.
            if (!Finite(r.anchoredPosition) || !Finite(r.sizeDelta) || !Finite(r.scale) || !std::isfinite(r.rotation) ||
                !Finite(r.pivot))
                v.Error("", "positions, sizes, scales, pivot and rotation must be finite numbers");
            // Written as a negated range so that NaN, which fails both comparisons, is reported
            // too. Each bad anchor gives its own error.
            for (float a : {r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y})
                if (!(a >= 0.0f && a <= 1.0f)) v.Error("anchorMin", "anchors are fractions of the parent, 0 to 1");
        });

    registry.Component<UiCanvas>("UiCanvas")
        .Field("referenceSize", &UiCanvas::referenceSize)
        .Validate([](const UiCanvas& c, ValidationContext& v) {
            // UiCanvas::ScaleFactor divides by both sides. It has a fallback for sizes that are
            // not positive, but an infinite side would bring the scale down to 0.
            if (!(c.referenceSize.x > 0.0f && c.referenceSize.y > 0.0f && Finite(c.referenceSize)))
                v.Error("referenceSize", "must be two finite numbers of units above 0");
        });

    registry.Enum<UiShape>("UiShape", {{"Solid", 0}, {"Panel", 1}, {"Outline", 2}, {"Disc", 3}});
    // The numbers must match the order of the enumerators in ImageFill; inserting one in the
    // middle there means renumbering here. The same holds for the other enums.
    registry.Enum<ImageFill>("ImageFill", {{"None", 0}, {"Horizontal", 1}, {"Radial", 2}});
    registry.Component<UiImage>("UiImage")
        .Field("shape", &UiImage::shape)
        .Field("color", &UiImage::color)
        .Field("border", &UiImage::border)
        .Field("fill", &UiImage::fill)
        .Field("fillAmount", &UiImage::fillAmount)
        .Validate([](const UiImage& i, ValidationContext& v) {
            // Drawing clamps the amount as well, which covers values changed at run time; this
            // check is for what the content states.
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
            // LayoutText multiplies every advance and line height by a scale made from this size,
            // so zero would collapse the text to nothing and infinity would spoil every position.
            if (!(t.fontSize > 0.0f) || !std::isfinite(t.fontSize)) v.Error("fontSize", "must be finite units above 0");
        });

    registry.Component<UiButton>("UiButton")
        .Field("operation", &UiButton::operation)
        .Validate([](const UiButton& b, ValidationContext& v) {
            // Checks only that a name is present, not that an operation of that name exists.
            if (b.operation.empty()) v.Error("operation", "a button needs the name of the operation it runs");
        });

    // `first` and `layer` have no check: an empty list is allowed, and focus then falls to the
    // first pressable button in child order.
    registry.Component<UiScreen>("UiScreen")
        .Field("first", &UiScreen::first)
        .Field("layer", &UiScreen::layer)
        .Field("highlight", &UiScreen::highlight)
        .Field("highlightBorder", &UiScreen::highlightBorder)
        .Field("highlightMargin", &UiScreen::highlightMargin)
        .Validate([](const UiScreen& s, ValidationContext& v) {
            if (!(s.highlightBorder >= 0.0f) || !std::isfinite(s.highlightBorder))
                v.Error("highlightBorder", "must be finite units >= 0");
            // Zero is allowed and puts the outline right on the button's edge; a negative margin
            // would draw it inside.
            if (!(s.highlightMargin >= 0.0f) || !std::isfinite(s.highlightMargin))
                v.Error("highlightMargin", "must be finite units >= 0");
        });

    // Dotted names are single enum values, one per animated number, not paths to be split. A curve
    // therefore drives one component: moving a rectangle diagonally takes two curves, one for x
    // and one for y.
    registry.Enum<UiProperty>("UiProperty", {{"anchoredPosition.x", 0},
                                             {"anchoredPosition.y", 1},
                                             {"sizeDelta.x", 2},
                                             {"sizeDelta.y", 3},
                                             {"scale.x", 4},
                                             {"scale.y", 5},
                                             {"rotation", 6},
                                             {"color.r", 7},
                                             {"color.g", 8},
                                             {"color.b", 9},
                                             {"color.a", 10},
                                             {"fillAmount", 11},
                                             {"active", 12}});
    registry.Struct<UiCurve>("UiCurve")
        .Field("path", &UiCurve::path)
        .Field("property", &UiCurve::property)
        .Field("curve", &UiCurve::curve)
        .Validate([](const UiCurve& c, ValidationContext& v) {
            // An empty curve has no value to give at any time, so at least one key is required.
            if (c.curve.Empty()) v.Error("curve", "needs at least one key");
        });
    registry.Struct<UiClip>("UiClip")
        .Field("name", &UiClip::name)
        .Field("length", &UiClip::length)
        .Field("loop", &UiClip::loop)
        .Field("curves", &UiClip::curves)
        .Validate([](const UiClip& c, ValidationContext& v) {
            // Zero is refused along with negative, infinite and NaN lengths, so a clip always
            // lasts some time.
            if (!(c.length > 0.0f) || !std::isfinite(c.length))
                v.Error("length", "must be a number of seconds above 0");
        });
    registry.Struct<UiState>("UiState")
        .Field("name", &UiState::name)
        .Field("clip", &UiState::clip)
        .Validate([](const UiState& s, ValidationContext& v) {
            if (s.name.empty()) v.Error("name", "a state needs a name");
        });
    registry.Struct<UiTransition>("UiTransition")
        .Field("from", &UiTransition::from)
        .Field("to", &UiTransition::to)
        .Field("trigger", &UiTransition::trigger)
        .Field("exitTime", &UiTransition::exitTime)
        .Validate([](const UiTransition& t, ValidationContext& v) {
            // With neither of the two, nothing could ever set the transition off.
            if (t.trigger.empty() && !t.exitTime) v.Error("", "a transition needs a trigger, an exitTime or both");
            // `exitTime` is optional and is read only once it is known to be set. Values above 1
            // are accepted.
            if (t.exitTime && !(*t.exitTime >= 0.0f)) v.Error("exitTime", "must be a normalised time of 0 or more");
        });
    // Content calls this type "UiLayer", which is not the C++ class UiLayer that draws the
    // interface; the struct behind it is UiLayerDef.
    registry.Struct<UiLayerDef>("UiLayer")
        .Field("name", &UiLayerDef::name)
        .Field("states", &UiLayerDef::states)
        .Field("transitions", &UiLayerDef::transitions)
        .Validate([](const UiLayerDef& l, ValidationContext& v) {
            // Filled by the first loop and read by the second, so all states must be in before any
            // transition is checked. That lets a transition name a state listed anywhere in the
            // layer.
            std::set<std::string> names;
            // insert reports false for a name already present, so the later one gets the error:
            // with states idle, open, idle the path is states[2].name.
            for (size_t i = 0; i < l.states.size(); ++i)
                if (!names.insert(l.states[i].name).second)
                    v.Error("states[" + std::to_string(i) + "].name",
                            "'" + l.states[i].name + "' is already a state of this layer");
            // Both ends are looked up, and comparing addresses tells which one failed. If the
            // second transition leads to an unknown state, the path is transitions[1].to. Names
            // are matched within this layer only.
            for (size_t i = 0; i < l.transitions.size(); ++i)
                for (const std::string* end : {&l.transitions[i].from, &l.transitions[i].to})
                    if (!names.count(*end))
                        v.Error(
                            "transitions[" + std::to_string(i) + "]." + (end == &l.transitions[i].from ? "from" : "to"),
                            "'" + *end + "' is not a state of this layer");
        });
    registry.Asset<UiAnimatorController>("UiAnimatorController")
        .Field("layers", &UiAnimatorController::layers)
        .Validate([](const UiAnimatorController& c, ValidationContext& v) {
            // Only the first layer must have a state; later layers may be empty. The order of the
            // tests matters, since front() on an empty list is undefined.
            if (c.layers.empty() || c.layers.front().states.empty())
                v.Error("layers", "an animator needs a first layer with at least one state");
        });
    registry.Component<UiAnimator>("UiAnimator")
        .Field("controller", &UiAnimator::controller)
        .Field("unscaledTime", &UiAnimator::unscaledTime)
        .Validate([](const UiAnimator& a, ValidationContext& v) {
            // Only the presence of a controller is checked here; its content is covered by the
            // validators above.
            if (!a.controller) v.Error("controller", "an animator needs its controller file");
        });
}

}  // namespace vek::engine
