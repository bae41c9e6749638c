/*
 * Runs layered keyframe states on interface objects. Init makes one run per controller layer and
 * enters its first state; Enter resolves the curves' targets once into bindings, and Apply writes
 * sampled values through them. LateUpdate advances each layer, takes at most one transition and
 * applies the pose. The runs hold pointers into the controller's layers and states, so they are
 * rebuilt when the controller's address changes. Triggers belong to the whole animator: an earlier
 * layer that consumes one takes it from the later layers.
 */
#include "engine/ui/ui_animator.h"

#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

// Returns a pointer into `layer.states`, null when no name matches exactly; the first of two equal
// names wins.
const UiState* UiAnimator::FindState(const UiLayerDef& layer, std::string_view name) {
    for (const UiState& state : layer.states)
        if (state.name == name) return &state;
    return nullptr;
}

// After an earlier play this finds the layers already built and changes nothing, so the played
// state is not reset to the default.
void UiAnimator::Start() { Init(); }

void UiAnimator::Init() {
    if (!controller || (!layers_.empty() && builtFrom_ == controller.Get())) return;
    builtFrom_ = controller.Get();
    layers_.clear();
    layers_.resize(controller->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].def = &controller->layers[i];
        // A layer without states keeps a null `state`, which LateUpdate and the name queries check
        // for.
        if (!layers_[i].def->states.empty()) Enter(layers_[i], layers_[i].def->states.front());
    }
}

// Restarts the layer in `state` even if it is already the current one; callers that want to leave
// a running state alone must compare first, as Play does.
void UiAnimator::Enter(LayerRun& layer, const UiState& state) {
    layer.state = &state;
    layer.time = 0.0f;
    // Tells the next LateUpdate not to add its frame time, so the pose at time 0 is held for that
    // frame.
    layer.startedThisFrame = true;
    layer.bindings.clear();
    Transform& root = GetObject().GetTransform();
    for (const UiCurve& curve : state.clip.curves) {
        Transform* target = curve.path.empty() ? &root : root.Find(curve.path);
        Binding binding;
        if (target) {
            Object& object = target->GetObject();
            binding = {&object, object.GetComponent<RectTransform>(), object.GetComponent<UiImage>(),
                       object.GetComponent<UiText>()};
        } else {
            GetWorld().GetLog().Warn("animator '{}': state '{}' animates '{}', which is not below it",
                                     GetObject().Name(), state.name, curve.path);
        }
        // Pushed even when the target was not found: Apply pairs `bindings[i]` with `curves[i]`,
        // so a skipped entry would shift every later curve onto the wrong object.
        layer.bindings.push_back(binding);
    }
    GetWorld().Events().Emit("ui", {{"animator", GetObject().Name()}, {"state", state.name}});
    // Writes the first pose at once instead of leaving the old one until the next LateUpdate.
    Apply(layer);
}

bool UiAnimator::PlayFromStart(std::string_view name) {
    Init();
    const UiState* state = layers_.empty() ? nullptr : FindState(*layers_[0].def, name);
    if (!state) {
        GetWorld().GetLog().Warn("animator '{}' has no state '{}' on its first layer", GetObject().Name(), name);
        return false;
    }
    Enter(layers_[0], *state);
    return true;
}

bool UiAnimator::Play(std::string_view name) {
    Init();
    for (LayerRun& layer : layers_)
        if (const UiState* state = FindState(*layer.def, name)) {
            // Layers are searched in order, so a name found on two layers plays on the earlier
            // one.
            if (layer.state != state) Enter(layer, *state);
            return true;
        }
    GetWorld().GetLog().Warn("animator '{}' has no state '{}'", GetObject().Name(), name);
    return false;
}

void UiAnimator::SetTrigger(std::string_view trigger) {
    // Each trigger is held at most once, so the single erase in LateUpdate fully consumes it
    // however often it was set.
    if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.emplace_back(trigger);
}

void UiAnimator::ResetTrigger(std::string_view trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

std::string_view UiAnimator::CurrentState(int layer) const {
    if (layer < 0 || layer >= LayerCount() || !layers_[layer].state) return {};
    return layers_[layer].state->name;
}

std::string_view UiAnimator::CurrentClip(int layer) const {
    if (layer < 0 || layer >= LayerCount() || !layers_[layer].state) return {};
    const UiState& state = *layers_[layer].state;
    return state.clip.name.empty() ? std::string_view(state.name) : std::string_view(state.clip.name);
}

float UiAnimator::StateTime(int layer) const { return layer < 0 || layer >= LayerCount() ? 0.0f : layers_[layer].time; }

void UiAnimator::LateUpdate() {
    const Time& time = GetWorld().GetTime();
    const float dt = unscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime();
    for (LayerRun& layer : layers_) {
        if (!layer.state) continue;
        if (!layer.startedThisFrame) layer.time += dt;
        layer.startedThisFrame = false;
        // `layer.time` is not wrapped for looping clips, so exit times above 1 count loops: 3 s
        // into a 2 s clip gives 1.5.
        const float normalised = layer.time / layer.state->clip.length;
        for (const UiTransition& t : layer.def->transitions) {
            if (t.from != layer.state->name) continue;
            if (t.exitTime && normalised < *t.exitTime) continue;
            auto trigger = std::find(triggers_.begin(), triggers_.end(), t.trigger);
            if (!t.trigger.empty() && trigger == triggers_.end()) continue;
            const UiState* to = FindState(*layer.def, t.to);
            // A transition to an unknown state is passed over before its trigger is erased, so the
            // trigger stays set for another transition.
            if (!to) continue;
            if (!t.trigger.empty()) triggers_.erase(trigger);
            Enter(layer, *to);
            // Enter set the flag, but this frame already shows time 0; left set, it would hold the
            // pose for a second frame.
            layer.startedThisFrame = false;
            // Needed because `normalised` still describes the state just left; the new state's own
            // transitions wait for the next frame.
            break;
        }
        Apply(layer);
    }
}

void UiAnimator::Apply(const LayerRun& layer) const {
    const UiClip& clip = layer.state->clip;
    float t = layer.time;
    // With length 2, time 5 samples a looping clip at 1, while the `min` below holds any other
    // clip at 2. The length test keeps a zero out of `fmod`, which would give NaN.
    if (clip.loop && clip.length > 0.0f) t = std::fmod(t, clip.length);
    t = std::min(t, clip.length);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const Binding& b = layer.bindings[i];
        const float v = clip.curves[i].curve.Evaluate(t);
        // Writes one colour channel to the image and the text alike, whichever the object has.
        auto color = [&](int channel) {
            if (UiImage* image = b.image.Get()) image->color[channel] = v;
            if (UiText* text = b.text.Get()) text->color[channel] = v;
        };
        RectTransform* rect = b.rect.Get();
        switch (clip.curves[i].property) {
            case UiProperty::AnchoredX:
                if (rect) rect->anchoredPosition.x = v;
                break;
            case UiProperty::AnchoredY:
                if (rect) rect->anchoredPosition.y = v;
                break;
            case UiProperty::SizeX:
                if (rect) rect->sizeDelta.x = v;
                break;
            case UiProperty::SizeY:
                if (rect) rect->sizeDelta.y = v;
                break;
            case UiProperty::ScaleX:
                if (rect) rect->scale.x = v;
                break;
            case UiProperty::ScaleY:
                if (rect) rect->scale.y = v;
                break;
            case UiProperty::Rotation:
                if (rect) rect->rotation = v;
                break;
            case UiProperty::ColorR: color(0); break;
            case UiProperty::ColorG: color(1); break;
            case UiProperty::ColorB: color(2); break;
            case UiProperty::ColorA: color(3); break;
            case UiProperty::FillAmount:
                if (UiImage* image = b.image.Get()) image->fillAmount = std::clamp(v, 0.0f, 1.0f);
                break;
            case UiProperty::Active:
                // Calls SetActive only when the object's own flag would change, not on every frame
                // the curve is applied.
                if (Object* object = b.object.Get(); object && object->ActiveSelf() != (v >= 0.5f))
                    object->SetActive(v >= 0.5f);
                break;
        }
    }
}

}  // namespace vek::engine
