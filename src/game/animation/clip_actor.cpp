/*
 * Looks up the player and actor a clip acts for, and skips the search while pd is set.
 */
#include "game/animation/clip_actor.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"

namespace vek::game {

void ClipActor::Find(const engine::ClipContext& context) {
    if (pd) return;
    pd = &context.player;
    sm = context.player.GetObject().GetComponentInParent<StateManager>(true);
}

}  // namespace vek::game
