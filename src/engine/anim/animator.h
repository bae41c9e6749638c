// Animators: named states over the clips of an animation player, switched by triggers and by the
// end of a state's clip.
//
// Contract:
// - An `AnimatorController` (a content asset) lists states (the first is the default), each
//   playing one clip transition on the AnimationPlayer of the animator's own object, and
//   transitions between them. State and transition names are checked when the asset loads and
//   resolved to indices once, when the animator first runs.
// - A transition leaves `from` for `to` when its trigger (if it names one) is set and, with
//   `atEnd`, once the current state's clip has reached its end (each pass of a looping clip
//   counts). Transitions are checked in authored order, the first that holds wins and consumes
//   its trigger. A trigger stays set until a transition uses it or `ResetTrigger`.
// - Checks run in the per-frame callbacks (Update) and at once when the clip reaches its end (in
//   the Animation phase, from the player's end callback), so an end transition takes no extra
//   frame; a state entered that way is not checked again until the next Update. A disabled
//   animator takes no transition (its clip plays on in the player).
// - The default state is entered before the animator's first frame (or at the first Play or
//   SetTrigger, when that comes sooner). `Play(state)` switches to the state at once, leaving it
//   undisturbed when it is already current; false (after a warning) for a state not in the
//   controller. `CurrentState()` is the one layer's state (empty before the first entry or
//   without a controller or player).
// - Without a controller or an AnimationPlayer on its object the animator does nothing.
#pragma once

#include "engine/anim/transition.h"
#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class AnimationPlayer;
class AnimationState;

struct AnimatorStateDef {
    std::string name;
    ClipTransition motion;
};

struct AnimatorTransitionDef {
    std::string from, to;
    std::string trigger;  // empty: none needed
    bool atEnd = false;   // wait for the end of the state's clip
};

struct AnimatorController {
    std::vector<AnimatorStateDef> states;  // the first is the default
    std::vector<AnimatorTransitionDef> transitions;
};

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;

    bool Play(std::string_view state);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool TriggerSet(std::string_view trigger) const;
    std::string_view CurrentState() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Link {
        int to;
        const AnimatorTransitionDef* def;
    };

    /// Resolves the controller and enters the default state, once.
    void Init();
    void Enter(int state);
    /// Takes the first transition out of the current state that holds.
    void Check();
    void Detach();

    bool initialised_ = false;
    Weak<AnimationPlayer> player_;
    AnimationState* playing_ = nullptr;  // the current state's playback, which carries our end callback
    int current_ = -1;
    bool ended_ = false;                    // the current state's clip reached its end
    std::vector<std::vector<Link>> links_;  // by state: its transitions, in authored order
    std::vector<std::string> triggers_;
};

}  // namespace vek::engine
