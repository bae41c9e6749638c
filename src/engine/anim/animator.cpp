/*
 * Runs a state machine over the clips of an AnimationPlayer. Init resolves state names to indices
 * once and enters state 0. After that Check, run from Update and from the player's end callback,
 * looks for a transition that holds and passes its target to Enter, which starts the clip and
 * moves the callback onto its playback state. Triggers wait in a list until Check consumes them or
 * ResetTrigger removes them.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <algorithm>

namespace vek::engine {

void Animator::Start() { Init(); }

void Animator::Update() {
    Init();
    Check();
}

void Animator::OnDestroy() { Detach(); }

void Animator::Init() {
    if (initialised_) return;
    // Set before the early return, so a missing controller or player is not looked for again;
    // current_ then stays -1 and Check does nothing.
    initialised_ = true;
    AnimationPlayer* player = GetObject().GetComponent<AnimationPlayer>();
    if (!controller || controller->states.empty() || !player) {
        if (controller && !player)
            GetWorld().GetLog().Warn("animator '{}' has no animation player on its object", GetObject().Name());
        return;
    }
    player_ = player;
    triggers_.reserve(controller->transitions.size());  // room for every trigger set at once
    const std::vector<AnimatorStateDef>& states = controller->states;
    auto index = [&states](const std::string& name) {
        auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorStateDef& s) { return s.name == name; });
        return it == states.end() ? -1 : static_cast<int>(it - states.begin());
    };
    links_.resize(states.size());
    for (const AnimatorTransitionDef& t : controller->transitions) {
        const int from = index(t.from), to = index(t.to);
        // The link points into the controller's own transitions, so that list must not be resized
        // afterwards.
        if (from >= 0 && to >= 0) links_[from].push_back({to, &t});  // names were checked at load
    }
    Enter(0);
}

void Animator::Detach() {
    // playing_ belongs to the player, so it is touched only while the weak handle still resolves.
    if (AnimationPlayer* player = player_.Get(); player && playing_) playing_->SetEndCallback(this, {});
    playing_ = nullptr;
}

void Animator::Enter(int state) {
    AnimationPlayer* player = player_.Get();
    if (!player) return;
    // Must come before playing_ changes, or the old state would keep a callback that captures this
    // animator.
    Detach();
    current_ = state;
    ended_ = false;
    playing_ = &player->Play(controller->states[state].motion);
    playing_->SetEndCallback(this, [this] {
        ended_ = true;
        if (IsActiveAndEnabled()) Check();
    });
}

void Animator::Check() {
    if (current_ < 0) return;
    for (const Link& link : links_[current_]) {
        const AnimatorTransitionDef& t = *link.def;
        if (t.atEnd && !ended_) continue;
        auto trigger = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (!t.trigger.empty()) {
            if (trigger == triggers_.end()) continue;
            // Reached only after the atEnd test, so a trigger set early survives until the clip
            // ends.
            triggers_.erase(trigger);
        }
        Enter(link.to);
        return;
    }
}

bool Animator::Play(std::string_view state) {
    Init();
    // player_ is set only once Init has found a controller with states, so this test also covers
    // the controller used below.
    if (!player_.Get()) return false;
    const std::vector<AnimatorStateDef>& states = controller->states;
    auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorStateDef& s) { return s.name == state; });
    if (it == states.end()) {
        GetWorld().GetLog().Warn("animator '{}' has no state '{}'", GetObject().Name(), state);
        return false;
    }
    const int index = static_cast<int>(it - states.begin());
    if (index != current_) Enter(index);
    return true;
}

void Animator::SetTrigger(std::string_view trigger) {
    Init();
    if (!TriggerSet(trigger)) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

bool Animator::TriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

std::string_view Animator::CurrentState() const {
    return current_ < 0 ? std::string_view{} : std::string_view(controller->states[current_].name);
}

}  // namespace vek::engine
