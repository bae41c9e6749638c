// Interface animators: named states, each a keyframe clip on interface properties, in layers,
// with triggers and transitions.
//
// Contract:
// - A `UiAnimatorController` (a content asset) holds layers; each layer holds states (its first
//   is the default) and transitions. A state plays a clip: curves on properties of descendants of
//   the animator's object, found by path ("" is the object itself), bound once when first needed.
//   A clip's name defaults to its state's name.
// - Properties: "anchoredPosition.x|y", "sizeDelta.x|y", "scale.x|y", "rotation" (RectTransform),
//   "color.r|g|b|a" (UiImage and UiText of the object, whichever it has), "fillAmount" (UiImage),
//   "active" (the object is active while the curve is at 0.5 or more).
// - Time: each frame (late callbacks) every layer's state advances by the frame's scaled time,
//   or real time with `unscaledTime`, then transitions are checked, then the curves are applied,
//   layer by layer (a later layer's curve wins on the same property). A looping clip wraps; any
//   other holds its last pose. A state started this frame shows its pose at time 0.
// - A transition leaves `from` for `to` when its trigger (if it names one) is set and the state's
//   normalised time (time / length, counting loops) has reached `exitTime` (if it has one); it
//   consumes the trigger. A trigger stays set until a transition uses it or `ResetTrigger`.
// - `PlayFromStart(state)`: on layer 0, jump to the state at normalised time 0, restarting it if
//   it is already current. `Play(state)`: switch to the state on its own layer, leaving it
//   running undisturbed if it is already current. Both return false (after a warning) for a state
//   the layer or controller lacks.
// - Every layer enters its default state before the animator's first frame (or at the first
//   play, when that comes sooner). Every start of a state (a default, a play, a transition)
//   emits the event `ui` (`animator`: the object's name, `state`).
// - A controller replaced under the same reference (a content reload) takes effect at the next
//   play: every layer starts over from its default state, then the play goes on as above.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/curve.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class Object;
class RectTransform;
class UiImage;
class UiText;

enum class UiProperty : uint8_t {
    AnchoredX,
    AnchoredY,
    SizeX,
    SizeY,
    ScaleX,
    ScaleY,
    Rotation,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    FillAmount,
    Active
};

struct UiCurve {
    std::string path;  // descendant of the animator's object, "" for itself
    UiProperty property = UiProperty::AnchoredX;
    Curve curve;
};

struct UiClip {
    std::string name;     // defaults to the state's name
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<UiCurve> curves;
};

struct UiState {
    std::string name;
    UiClip clip;
};

struct UiTransition {
    std::string from, to;
    std::string trigger;            // empty: none needed
    std::optional<float> exitTime;  // normalised time; absent: none needed
};

struct UiLayerDef {
    std::string name;
    std::vector<UiState> states;  // the first is the default
    std::vector<UiTransition> transitions;
};

struct UiAnimatorController {
    std::vector<UiLayerDef> layers;
};

class UiAnimator : public Component {
public:
    AssetRef<UiAnimatorController> controller;
    bool unscaledTime = false;

    bool PlayFromStart(std::string_view state);
    bool Play(std::string_view state);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);

    /// The current state's and its clip's name on `layer`; empty for a layer that does not exist.
    std::string_view CurrentState(int layer = 0) const;
    std::string_view CurrentClip(int layer = 0) const;
    /// Seconds into the current state of `layer`.
    float StateTime(int layer = 0) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Binding {
        Weak<Object> object;
        Weak<RectTransform> rect;
        Weak<UiImage> image;
        Weak<UiText> text;
    };
    struct LayerRun {
        const UiLayerDef* def = nullptr;
        const UiState* state = nullptr;
        float time = 0.0f;
        bool startedThisFrame = false;
        std::vector<Binding> bindings;  // by curve of the current state
    };

    /// Enters every layer's default state, once a controller is there (again when the controller
    /// changed since).
    void Init();
    void Enter(LayerRun& layer, const UiState& state);
    void Apply(const LayerRun& layer) const;
    static const UiState* FindState(const UiLayerDef& layer, std::string_view name);

    std::vector<LayerRun> layers_;
    const UiAnimatorController* builtFrom_ = nullptr;  // the controller layers_ point into
    std::vector<std::string> triggers_;
};

}  // namespace vek::engine
