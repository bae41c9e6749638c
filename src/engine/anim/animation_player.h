// Animation players: fade between clip states on an actor and write the blend to its parts.
//
// Contract:
// - Play(transition) fades to the clip's state over the transition's fade duration (seconds of
//   game time) and returns it; every other state fades out over the same time, each fade ending
//   exactly then, so the weights keep summing to 1 through cross-fades. A fade of 0 switches at
//   once. Playing the state already fading in (or in) keeps the fades under way. Rotation angles
//   are blended as authored numbers; rest angles are taken in (-180, 180].
//   A state that reaches weight 0 stops: it no longer advances.
// - Play sets the state's speed from the transition. With a normalised start time the state jumps
//   there; without one a playing state keeps its time and a stopped one starts at 0.
// - Play with a clip name not in the library logs an error naming the object and the clip,
//   changes nothing and returns the player's empty state: no clip, length 0, never advances,
//   never calls its end callback; writing to it is harmless.
// - Each frame, in the Animation phase, players in enable order: the owned smoothed parameters
//   ease; every playing state advances by the scaled frame delta times its speed; fades move;
//   end callbacks fire; then the blend is written.
// - Time: a looping state's time wraps into [0, length); a non-looping state's time runs on past
//   its length, holding the last frame. A clip of length 0 counts as non-looping.
// - End callbacks, one per owner (a new one replaces that owner's earlier one, an empty function
//   removes it), fire in the order the owners first registered: for a looping state at every
//   pass of its end, for a non-looping one once each time its time reaches its length (setting
//   the time back before the end re-arms it). A state fading out because another was played
//   fires none. A callback may play any state, set times, or replace or remove callbacks,
//   its own included; setting a state's time cancels its passes not yet reported this frame.
// - Blend: each driven property gets the weighted mean of the states animating it, weights
//   normalised over all playing states; the share of states that do not animate it goes to the
//   property's rest value (its value when the player first bound it), so a part fades back when
//   the clip moving it fades out (or is switched off by a zero fade), reaching rest in the frame
//   the clip's weight reaches 0. A property no weighted state animates is left alone. Euler
//   rotations are rebuilt from the current rotation's angles for the axes not animated.
// - Bindings (paths and parameter names) resolve once per clip per player, when its state is
//   first played; a path that does not resolve then is warned about and stays unbound.
// - Ticking never allocates: states are pooled per clip, bindings are cached.
#pragma once

#include "engine/anim/anim_parameters.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/smoothed_parameter.h"
#include "engine/anim/transition.h"
#include "engine/content/asset_ref.h"
#include "engine/core/core.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek::engine {

class AnimationPlayer;

/// The playback state of one clip on one player.
class AnimationState {
public:
    /// Seconds of clip time.
    float Time() const { return time_; }
    void SetTime(float seconds);
    /// Time as a fraction of the length (0 for a clip of length 0).
    float NormalizedTime() const { return length_ > 0.0f ? time_ / length_ : 0.0f; }
    void SetNormalizedTime(float normalized) { SetTime(normalized * length_); }
    /// Clip seconds per second of game time; 0 freezes the state.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    /// Current fade weight, 0 .. 1.
    float Weight() const { return weight_; }
    /// Fading in, fully in, or fading out.
    bool IsPlaying() const { return weight_ > 0.0f || targetWeight_ > 0.0f; }
    /// The clip, or nullptr for the empty state.
    const AnimationClip* Clip() const { return clip_; }
    /// Seconds of clip time.
    float Length() const { return length_; }
    bool IsLooping() const { return looping_; }

    /// Registers `callback` for `owner`, replacing that owner's earlier one; empty removes it.
    void SetEndCallback(const void* owner, std::function<void()> callback);

private:
    friend class AnimationPlayer;

    struct CurveBinding {
        const Curve* curve;
        int channel;
    };
    /// One clip the state samples: the clip itself, or one point of a 2D blend.
    struct Layer {
        const AnimationClip* clip;
        std::vector<CurveBinding> curves;
    };
    struct EndCallback {
        const void* owner;
        std::function<void()> fn;
        uint32_t version = 0;  // bumped on every replacement
    };

    void Advance(float deltaSeconds);
    void FireEndCallbacks();
    void Stop();
    void Reset(const AnimationClip* clip);

    const AnimationClip* clip_ = nullptr;
    float length_ = 0.0f;
    bool looping_ = false;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    float weight_ = 0.0f;
    float targetWeight_ = 0.0f;
    float fadeSpeed_ = 0.0f;  // weight per second of game time
    bool endArmed_ = true;    // non-looping: the end is still to be reached
    int pendingEnds_ = 0;     // end passes of this frame not yet reported
    bool blended_ = false;    // had weight in the last blend written
    int firing_ = 0;          // end callbacks running; entries are not erased meanwhile

    std::vector<Layer> layers_;
    std::vector<float> layerWeights_;  // 2D blend weights, one per layer
    AnimParameterId blendX_, blendY_;  // index -1: no parameter, reads 0
    std::vector<EndCallback> callbacks_;
};

class AnimationPlayer : public Component {
public:
    ~AnimationPlayer() override;

    /// Authored clip library, added to the player when it wakes.
    std::vector<AssetRef<AnimationClip>> clips;

    /// Adds `clip` to the library under its name. The clip is not owned: loaded clips outlive
    /// every world that plays them. Refused (logged, false) for an empty or duplicate name, a
    /// negative or non-finite length, or a blend clip with curves of its own.
    bool AddClip(const AnimationClip& clip);
    const AnimationClip* FindClip(std::string_view name) const;

    AnimationState& Play(const ClipTransition& transition);
    /// The state played last (the empty state before the first Play).
    AnimationState& CurrentState() { return current_ ? *current_ : empty_; }
    /// Sets the speed of every state of this player at once.
    void SetSpeedAll(float speed);

    AnimParameters& Parameters() { return parameters_; }
    /// A smoothed two-axis parameter on this player's table, owned and eased by the player each
    /// frame before the blend reads the parameters.
    SmoothedVector2Parameter& AddSmoothedParameter(std::string_view nameX, std::string_view nameY, float smoothTime,
                                                   float maxSpeed = -1.0f);

    /// One frame by the frame's scaled delta; called by the animation system.
    void Tick();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// One driven property: a transform property of a target, or a parameter.
    struct Channel {
        int target = -1;  // index into targets_, -1 for a parameter
        TransformProperty property = TransformProperty::PositionX;
        AnimParameterId parameter;
        float rest = 0.0f;
        float sum = 0.0f;      // weighted values this frame
        float weight = 0.0f;   // weight of the states animating it this frame
        bool touched = false;  // some state blended this frame animates it
    };
    struct Target {
        Weak<Object> object;
        int channels[kTransformPropertyCount];
    };
    struct Entry {
        const AnimationClip* clip;
        std::unique_ptr<AnimationState> state;  // made with the entry, its storage reserved
        bool bound = false;                     // its curves bound to channels, on first Play
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    /// The state of a clip just added: made now, with room for its layers, bindings and end
    /// callbacks, so that its first Play binds without allocating (blend layers excepted).
    std::unique_ptr<AnimationState> MakeState(const AnimationClip& clip);
    /// The entry's state, bound to its channels on first use.
    AnimationState& StateFor(Entry& entry);
    void BindLayer(AnimationState::Layer& layer);
    int TransformChannel(Transform& transform, TransformProperty property);
    int ParameterChannel(AnimParameterId parameter);
    void WriteBlend();
    void WriteTarget(Target& target, float totalWeight);

    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> library_;
    std::vector<AnimationState*> states_;  // in the order first played
    AnimationState* current_ = nullptr;
    AnimationState empty_;
    AnimParameters parameters_;
    std::vector<std::unique_ptr<SmoothedVector2Parameter>> smoothed_;
    std::vector<Channel> channels_;
    std::vector<Target> targets_;
    size_t curveCount_ = 0;  // curves of the library's clips: at most this many channels
};

/// Ticks every enabled animation player once per frame, in the Animation phase.
using AnimationSystem = PhaseTicker<AnimationPlayer, FramePhase::Animation>;

}  // namespace vek::engine
