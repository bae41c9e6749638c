/*
 * Gives a hit clip its behaviour, which only looks up its actor when the sequence starts.
 */
#include "game/combat/hit_track.h"

#include "game/actor/clip_actor.h"
#include "game/actor/state_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> HitClip::CreateBehaviour() const {
    return std::make_unique<HitBehaviour>(*this);
}

void HitBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    // A handle that still resolves is kept, so later starts skip the search.
    if (!sm) sm = BoundComponent<StateManager>(context, "HitTrack");
}

}  // namespace vek::game
