/*
 * Resolves what a sequence clip acts on, from the player's object upwards or through a named
 * track's binding.
 */
#include "game/actor/clip_actor.h"

#include "game/actor/state_manager.h"

namespace vek::game {

void ClipActor::Find(const engine::ClipContext& context) {
    if (pd) return;
    pd = &context.player;
    sm = context.player.GetObject().GetComponentInParent<StateManager>(true);
}

engine::Object* BoundToTrack(const engine::ClipContext& context, std::string_view trackName) {
    const auto& tracks = context.sequence.tracks;
    // Counts by index because a track's position is also the key to its binding.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i]->name == trackName) return context.player.BoundObject(static_cast<int>(i));
    return nullptr;
}

}  // namespace vek::game
