/*
 * Turns the clips playing on an object into one pose through shared channels. AddClip puts a clip
 * in the library, but its curves are bound only at its first Play, when StateFor maps them to
 * channels: one property of one object, or one parameter, with the rest value it had when the
 * channel was made. Each Tick moves clocks and weights, then WriteBlend sums the weighted curve
 * values per channel, gives unclaimed weight to the rest value and writes the result. A state is
 * bound once and reused by later plays.
 */
#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {

const char* PropertyName(TransformProperty property) {
    static const char* const kNames[kTransformPropertyCount] = {
        "position.x", "position.y", "position.z", "rotation.x", "rotation.y",
        "rotation.z", "scale.x",    "scale.y",    "scale.z",
    };
    return kNames[static_cast<int>(property)];
}

/// Local position, Euler rotation or scale (group 0, 1, 2) of a transform.
Vec3 ReadGroup(const Transform& t, int group) {
    if (group == 0) return t.LocalPosition();
    if (group == 1) return t.LocalEulerAngles();
    return t.LocalScale();
}

void WriteGroup(Transform& t, int group, const Vec3& value) {
    if (group == 0)
        t.SetLocalPosition(value);
    else if (group == 1)
        t.SetLocalEulerAngles(value);
    else
        t.SetLocalScale(value);
}

}  // namespace

// ---- AnimationState ----

void AnimationState::Reset(const AnimationClip* clip) {
    clip_ = clip;
    length_ = clip ? clip->length : 0.0f;
    // A clip of length 0 never counts as looping, so the fmod and the division by length_ in
    // SetTime and Advance cannot meet a zero.
    looping_ = clip && clip->looping && length_ > 0.0f;
    time_ = 0.0f;
    speed_ = 1.0f;
    weight_ = targetWeight_ = fadeSpeed_ = 0.0f;
    endArmed_ = true;
    pendingEnds_ = 0;
    callbacks_.clear();
}

void AnimationState::SetTime(float seconds) {
    if (!std::isfinite(seconds)) seconds = 0.0f;
    if (looping_) {
        // fmod keeps the sign of its first argument, so a negative result needs one length added:
        // with length 2, 5 becomes 1 and -0.5 becomes 1.5.
        time_ = std::fmod(seconds, length_);
        if (time_ < 0.0f) time_ += length_;
        if (time_ >= length_) time_ = 0.0f;  // rounding of a tiny negative remainder
    } else {
        time_ = std::max(seconds, 0.0f);
    }
    // Placing a one-shot clip at or past its end disarms it, so the jump itself is not reported as
    // an end. A clip of length 0 stays armed, and its first forward step reports the end.
    endArmed_ = time_ < length_ || length_ <= 0.0f;
    pendingEnds_ = 0;
}

void AnimationState::Advance(float delta) {
    if (delta == 0.0f) return;
    time_ += delta;
    if (looping_) {
        // With length 2, time 1.5 and a step of 5, time reaches 6.5: floor(3.25) gives 3 ends to
        // report, and the clock goes on from 0.5.
        if (time_ >= length_) {
            // Bounded so a huge step cannot overflow the count.
            float passes = std::min(std::floor(time_ / length_), 1.0e6f);
            pendingEnds_ += static_cast<int>(passes);
            time_ = std::fmod(time_, length_);
        } else if (time_ < 0.0f) {
            // Wrapping backwards reports no end. At an exact multiple, such as -4 with length 2,
            // the sum is length_ itself, which the next check turns into 0.
            time_ = std::fmod(time_, length_) + length_;
        }
        if (time_ < 0.0f || time_ >= length_) time_ = 0.0f;
        return;
    }
    if (time_ < 0.0f) time_ = 0.0f;
    // A one-shot clock may run on past length_; WriteBlend clamps it when sampling. endArmed_
    // keeps this to one report until the clock steps back below the end.
    if (delta > 0.0f && endArmed_ && time_ >= length_) {
        endArmed_ = false;
        pendingEnds_ = 1;
    } else if (delta < 0.0f && time_ < length_) {
        endArmed_ = true;
    }
}

void AnimationState::Stop() {
    weight_ = targetWeight_ = 0.0f;
    pendingEnds_ = 0;
}

// Holds one callback per owner: a new one replaces the old, an empty one removes it. While
// callbacks fire, an entry is only emptied, since erasing would shift the indices that loop relies
// on.
void AnimationState::SetEndCallback(const void* owner, std::function<void()> callback) {
    for (size_t i = 0; i < callbacks_.size(); ++i) {
        EndCallback& entry = callbacks_[i];
        if (entry.owner != owner) continue;
        entry.fn = std::move(callback);
        ++entry.version;
        if (!entry.fn && firing_ == 0) callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    if (callback) callbacks_.push_back({owner, std::move(callback)});
}

// firing_ counts nested calls, so only the outermost one erases emptied entries. The target weight
// is tested before each callback because one may play another clip, which sets this target to 0
// and silences the rest.
void AnimationState::FireEndCallbacks() {
    ++firing_;
    while (pendingEnds_ > 0 && targetWeight_ > 0.0f) {
        --pendingEnds_;
        // Owners registered during this pass hear the next one.
        const size_t count = callbacks_.size();
        for (size_t i = 0; i < count && targetWeight_ > 0.0f; ++i) {
            // Moved out while it runs, so it may replace or remove itself; put back only if it
            // did not. Entries are not erased while firing, so index i stays this owner's.
            const uint32_t version = callbacks_[i].version;
            std::function<void()> fn = std::move(callbacks_[i].fn);
            callbacks_[i].fn = nullptr;
            if (!fn) continue;
            fn();
            if (callbacks_[i].version == version) callbacks_[i].fn = std::move(fn);
        }
    }
    pendingEnds_ = 0;  // passes made while fading out are not reported later
    if (--firing_ == 0) std::erase_if(callbacks_, [](const EndCallback& c) { return !c.fn; });
}

// ---- AnimationPlayer ----

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Awake() {
    for (const AssetRef<AnimationClip>& clip : clips)
        if (clip) AddClip(*clip);
}

void AnimationPlayer::OnEnable() { GetWorld().System<AnimationSystem>().Add(*this); }

void AnimationPlayer::OnDisable() { GetWorld().System<AnimationSystem>().Remove(*this); }

bool AnimationPlayer::AddClip(const AnimationClip& clip) {
    const char* problem = nullptr;
    if (clip.name.empty())
        problem = "has no name";
    else if (library_.contains(clip.name))
        problem = "has the name of a clip already in the library";
    else if (!std::isfinite(clip.length) || clip.length < 0.0f)
        problem = "needs a finite length of 0 seconds or more";
    else if (clip.IsBlend() && (!clip.transformCurves.empty() || !clip.parameterCurves.empty()))
        problem = "is a 2D blend and cannot have curves of its own";
    if (problem) {
        GetWorld().GetLog().Error("animation player on '{}': clip '{}' {}; not added", GetObject().Name(), clip.name,
                                  problem);
        return false;
    }
    // The library keeps a pointer to the clip, and bindings later point at its curves, so the clip
    // must stay alive and in place while the player uses it.
    library_.emplace(clip.name, Entry{&clip, MakeState(clip)});
    states_.reserve(library_.size());
    // A curve needs at most one channel and one target, and a blend reuses the curves of library
    // clips, so this sum is an upper bound that spares a first play from growing the vectors.
    curveCount_ += clip.transformCurves.size() + clip.parameterCurves.size();
    channels_.reserve(curveCount_);
    targets_.reserve(curveCount_);
    return true;
}

std::unique_ptr<AnimationState> AnimationPlayer::MakeState(const AnimationClip& clip) {
    constexpr size_t kEndCallbackOwners = 2;  // a state's usual listeners: the game and an Animator
    auto state = std::make_unique<AnimationState>();
    state->callbacks_.reserve(kEndCallbackOwners);
    if (clip.IsBlend()) {
        state->layers_.reserve(clip.blend.points.size());
    } else {
        state->layers_.push_back({&clip, {}});
        state->layers_.back().curves.reserve(clip.transformCurves.size() + clip.parameterCurves.size());
    }
    return state;
}

const AnimationClip* AnimationPlayer::FindClip(std::string_view name) const {
    auto it = library_.find(name);
    return it == library_.end() ? nullptr : it->second.clip;
}

AnimationState& AnimationPlayer::Play(const ClipTransition& transition) {
    auto it = library_.find(std::string_view(transition.clip));
    if (it == library_.end()) {
        GetWorld().GetLog().Error("animation player on '{}': no clip named '{}'", GetObject().Name(), transition.clip);
        // The caller still gets a usable state, reset on each failure so that callbacks set on it
        // earlier are dropped. The states in play are not touched.
        empty_.Reset(nullptr);
        return empty_;
    }
    AnimationState& state = StateFor(it->second);
    const bool wasPlaying = state.IsPlaying();
    state.speed_ = transition.speed;
    if (transition.normalizedStartTime)
        state.SetNormalizedTime(*transition.normalizedStartTime);
    else if (!wasPlaying)
        state.SetTime(0.0f);

    const float fade = transition.fadeDuration;
    if (!(fade > 0.0f && state.targetWeight_ == 1.0f)) {  // replaying the target keeps its fades
        for (AnimationState* s : states_) {
            const float target = s == &state ? 1.0f : 0.0f;
            s->targetWeight_ = target;
            if (fade > 0.0f) {
                // Speed is scaled to the distance left: with a fade of 0.3 seconds, a state rising
                // from 0.25 to 1 and one falling from 0.75 to 0 both move at 2.5 per second.
                s->fadeSpeed_ = std::fabs(s->weight_ - target) / fade;  // every fade ends after `fade`
            } else {
                s->weight_ = target;
                if (target == 0.0f) s->Stop();
            }
        }
    }
    current_ = &state;
    return state;
}

// Reaches only states bound by an earlier Play, and the next Play of a clip takes its speed from
// the transition again.
void AnimationPlayer::SetSpeedAll(float speed) {
    for (AnimationState* s : states_) s->speed_ = speed;
}

SmoothedVector2Parameter& AnimationPlayer::AddSmoothedParameter(std::string_view nameX, std::string_view nameY,
                                                                float smoothTime, float maxSpeed) {
    smoothed_.push_back(std::make_unique<SmoothedVector2Parameter>(parameters_, nameX, nameY, smoothTime, maxSpeed));
    return *smoothed_.back();
}

AnimationState& AnimationPlayer::StateFor(Entry& entry) {
    AnimationState& state = *entry.state;
    // Reset clears the clock and the callbacks, so it must run only at the first bind; later plays
    // leave here with the state intact.
    if (entry.bound) return state;
    entry.bound = true;
    const AnimationClip& clip = *entry.clip;
    state.Reset(&clip);
    if (!clip.IsBlend()) {
        BindLayer(state.layers_.front());  // made with the state
    } else {
        // An empty name leaves the id at -1, which WriteBlend reads as 0.
        state.blendX_ = clip.blend.parameterX.empty() ? AnimParameterId{} : parameters_.GetOrAdd(clip.blend.parameterX);
        state.blendY_ = clip.blend.parameterY.empty() ? AnimParameterId{} : parameters_.GetOrAdd(clip.blend.parameterY);
        state.layerWeights_.resize(clip.blend.points.size());
        for (const BlendPoint2D& point : clip.blend.points) {
            const AnimationClip* child = FindClip(point.clip);
            if (!child || child->IsBlend()) {
                // Kept as an empty layer: its share of the weight goes to the rest pose.
                GetWorld().GetLog().Error("animation player on '{}': blend clip '{}' names '{}', {}",
                                          GetObject().Name(), clip.name, point.clip,
                                          child ? "which is itself a blend" : "which is not in the library");
                child = nullptr;
            }
            // Pushed even when child is null, so that layer, weight and blend point share one
            // index.
            state.layers_.push_back({child, {}});
            if (child) BindLayer(state.layers_.back());
        }
    }
    states_.push_back(&state);
    return state;
}

void AnimationPlayer::BindLayer(AnimationState::Layer& layer) {
    const AnimationClip& clip = *layer.clip;
    layer.curves.reserve(clip.transformCurves.size() + clip.parameterCurves.size());  // blend layers
    // `what` names the driven channel; it is formatted only for the warning.
    auto add = [&](const Curve& curve, int channel, auto&& what) {
        // WriteBlend adds the layer's weight once per curve, so two curves on one channel would
        // claim it twice and could push the rest pose's share below 0.
        for (const auto& bound : layer.curves) {
            if (bound.channel != channel) continue;
            GetWorld().GetLog().Warn("animation player on '{}': clip '{}' drives {} twice; the later curve is ignored",
                                     GetObject().Name(), clip.name, what());
            return;
        }
        layer.curves.push_back({&curve, channel});
    };
    for (const TransformCurve& tc : clip.transformCurves) {
        Transform* target = tc.path.empty() ? &GetTransform() : GetTransform().Find(tc.path);
        if (!target) {
            GetWorld().GetLog().Warn("animation player on '{}': clip '{}' animates '{}', which does not exist",
                                     GetObject().Name(), clip.name, tc.path);
            continue;
        }
        add(tc.curve, TransformChannel(*target, tc.property),
            [&] { return fmt::format("'{}' {}", tc.path, PropertyName(tc.property)); });
    }
    for (const ParameterCurve& pc : clip.parameterCurves)
        add(pc.curve, ParameterChannel(parameters_.GetOrAdd(pc.parameter)),
            [&] { return fmt::format("parameter '{}'", pc.parameter); });
}

int AnimationPlayer::TransformChannel(Transform& transform, TransformProperty property) {
    Object* object = &transform.GetObject();
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.object.Get() == object; });
    if (it == targets_.end()) {
        Target target{object, {}};
        std::fill(std::begin(target.channels), std::end(target.channels), -1);
        targets_.push_back(target);
        it = targets_.end() - 1;
    }
    int& index = it->channels[static_cast<int>(property)];
    if (index < 0) {
        const int p = static_cast<int>(property);
        // Properties come in threes: ScaleY is 7, so group 2 and axis 1. The value is read once,
        // when the channel is made, and serves every clip that drives it.
        float rest = ReadGroup(transform, p / 3)[p % 3];
        if (p / 3 == 1) rest = WrapAngle180(rest);  // authored angles sit around 0, not 0 .. 360
        Channel channel;
        channel.target = static_cast<int>(it - targets_.begin());
        channel.property = property;
        channel.rest = rest;
        index = static_cast<int>(channels_.size());
        channels_.push_back(channel);
    }
    return index;
}

int AnimationPlayer::ParameterChannel(AnimParameterId parameter) {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].target < 0 && channels_[i].parameter == parameter) return static_cast<int>(i);
    Channel channel;
    channel.parameter = parameter;
    channel.rest = parameters_.Get(parameter);
    channels_.push_back(channel);
    return static_cast<int>(channels_.size()) - 1;
}

void AnimationPlayer::Tick() {
    const float deltaSeconds = GetWorld().GetTime().DeltaTime();
    for (auto& smoothed : smoothed_) smoothed->Update(deltaSeconds);
    for (AnimationState* s : states_)
        if (s->IsPlaying()) s->Advance(deltaSeconds * s->speed_);
    for (AnimationState* s : states_) {
        // min and max stop exactly on the target, which lets this equality test end the fade: 0.9
        // with a step of 0.2 gives 1, not 1.1.
        if (s->weight_ == s->targetWeight_) continue;
        const float step = s->fadeSpeed_ * deltaSeconds;
        s->weight_ = s->weight_ < s->targetWeight_ ? std::min(s->targetWeight_, s->weight_ + step)
                                                   : std::max(s->targetWeight_, s->weight_ - step);
        if (s->weight_ == 0.0f && s->targetWeight_ == 0.0f) s->Stop();
    }
    // By index: a callback may play a clip for the first time, adding a state.
    for (size_t i = 0; i < states_.size(); ++i) states_[i]->FireEndCallbacks();
    // Comes after the callbacks, so a Play made in one of them with a fade of 0 already shows in
    // this frame's pose.
    WriteBlend();
}

void AnimationPlayer::WriteBlend() {
    float total = 0.0f;
    for (const AnimationState* s : states_) total += s->weight_;
    // With no weight at all, the objects keep the pose last written, and the division by total
    // below is never reached.
    if (!(total > 0.0f)) return;
    for (Channel& c : channels_) {
        c.sum = c.weight = 0.0f;
        c.touched = false;
    }

    auto read = [this](AnimParameterId id) { return id.index >= 0 ? parameters_.Get(id) : 0.0f; };
    for (AnimationState* s : states_) {
        // A state that just dropped to weight 0 is blended once more, at weight 0, so the parts
        // it alone moved return to their rest pose.
        const bool blendedBefore = s->blended_;
        s->blended_ = s->weight_ > 0.0f;
        if (!s->blended_ && !blendedBefore) continue;
        const float clipTime = s->looping_ ? s->time_ : std::min(s->time_, s->length_);
        const float normalized = s->length_ > 0.0f ? clipTime / s->length_ : 0.0f;
        const bool blend = !s->layerWeights_.empty();
        if (blend) ComputeBlendWeights2D(s->clip_->blend, Vec2(read(s->blendX_), read(s->blendY_)), s->layerWeights_);
        for (size_t l = 0; l < s->layers_.size(); ++l) {
            const AnimationState::Layer& layer = s->layers_[l];
            const float w = s->weight_ * (blend ? s->layerWeights_[l] : 1.0f);
            if (!layer.clip) continue;  // even at blend weight 0 its parts go toward rest
            // Keeps the clips of a blend in step: 0.5 seconds into a blend of length 2, normalized
            // is 0.25, and a layer of length 4 is sampled at 1.
            const float t = blend ? normalized * layer.clip->length : clipTime;
            for (const auto& binding : layer.curves) {
                Channel& c = channels_[static_cast<size_t>(binding.channel)];
                c.sum += w * binding.curve->Evaluate(t);
                c.weight += w;
                c.touched = true;
            }
        }
    }

    // Weight that no curve claimed on this channel counts as the rest value. With total 1, a curve
    // value of 10 at weight 0.4 and a rest of 5, the result is 4 + 0.6 * 5 = 7.
    auto blended = [total](const Channel& c) { return (c.sum + (total - c.weight) * c.rest) / total; };
    for (const Target& target : targets_) {
        Object* object = target.object.Get();
        if (!object) continue;
        Transform& transform = object->GetTransform();
        for (int group = 0; group < 3; ++group) {
            bool animated = false;
            for (int axis = 0; axis < 3; ++axis) {
                const int ch = target.channels[group * 3 + axis];
                animated |= ch >= 0 && channels_[static_cast<size_t>(ch)].touched;
            }
            if (!animated) continue;
            // Starting from the current value leaves axes without a touched channel as they are.
            Vec3 value = ReadGroup(transform, group);
            for (int axis = 0; axis < 3; ++axis) {
                const int ch = target.channels[group * 3 + axis];
                if (ch >= 0 && channels_[static_cast<size_t>(ch)].touched)
                    value[axis] = blended(channels_[static_cast<size_t>(ch)]);
            }
            WriteGroup(transform, group, value);
        }
    }
    // Written after the blend weights were computed, so a curve that drives a blend parameter
    // affects those weights from the next Tick on.
    for (const Channel& c : channels_)
        if (c.target < 0 && c.touched) parameters_.Set(c.parameter, blended(c));
}

}  // namespace vek::engine
