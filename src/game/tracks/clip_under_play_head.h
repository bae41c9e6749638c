// How a motion-track behaviour finds "its" clip: by the track name the kind requires, not by the
// clip it was built from, so the first matching track of the sequence decides.
#pragma once

#include "engine/sequencer/sequence_player.h"

#include <string_view>

namespace vek::game {

/// On the sequence's first track named exactly `trackName`, the first clip whose start is at or
/// before the player's time and whose end is at or after it; nullptr when there is none.
inline const engine::SequenceClip* ClipUnderPlayHead(const engine::ClipContext& context, std::string_view trackName) {
    const engine::SequenceTrack* track = context.sequence.FindTrack(trackName);
    if (!track) return nullptr;
    const double now = context.PlayerTime();
    for (const engine::SequenceClip& clip : track->clips)
        if (clip.start <= now && clip.End() >= now) return &clip;
    return nullptr;
}

}  // namespace vek::game
