// How a clip behaviour of an actor's skill sequence finds the actor it acts for.
#pragma once

#include "engine/core/handle.h"
#include "engine/sequencer/sequence_player.h"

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

}  // namespace vek::game
