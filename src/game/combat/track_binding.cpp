/*
 * Finds the object bound to a track by the track's name.
 */
#include "game/combat/track_binding.h"

#include "engine/sequencer/sequence_player.h"

namespace vek::game {

engine::Object* BoundToTrack(const engine::ClipContext& context, std::string_view trackName) {
    const auto& tracks = context.sequence.tracks;
    // The first match decides, even if its binding gives null; its position is the key for
    // BoundObject.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i]->name == trackName) return context.player.BoundObject(static_cast<int>(i));
    return nullptr;
}

}  // namespace vek::game
