// How a clip behaviour of a sequence finds the actor it acts for. Every custom clip kind uses one
// of the two rules below, once, when its sequence starts:
// - by player: the StateManager on the sequence player's object or its nearest ancestor
//   (`ClipActor`);
// - by track name: the object the player binds to the first track of the sequence whose name is
//   exactly a fixed track name such as "AttackTrack" or "SupperTrack" (`BoundToTrack`,
//   `BoundComponent`).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/sequencer/sequence_player.h"

#include <string_view>

namespace vek::game {

class StateManager;

/// The sequence player that plays a clip (`pd`) and its actor (`sm`), found once per behaviour
/// when its sequence starts.
struct ClipActor {
    engine::Weak<engine::SequencePlayer> pd;
    /// The first StateManager on pd's object or, failing that, on its nearest ancestor.
    engine::Weak<StateManager> sm;

    /// Fills `pd` and `sm` from the clip's context unless they were found already.
    void Find(const engine::ClipContext& context);
};

/// The object the clip's player binds to the first track of the clip's sequence named exactly
/// `trackName`; nullptr when the sequence has no such track or its binding did not resolve.
engine::Object* BoundToTrack(const engine::ClipContext& context, std::string_view trackName);

/// The first component T on the object bound to the track `trackName`, or nullptr.
template <typename T>
T* BoundComponent(const engine::ClipContext& context, std::string_view trackName) {
    engine::Object* bound = BoundToTrack(context, trackName);
    return bound ? bound->GetComponent<T>() : nullptr;
}

}  // namespace vek::game
