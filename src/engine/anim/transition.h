// A clip transition: which clip to play and how to fade into it. Plain authored data.
#pragma once

#include <optional>
#include <string>

namespace vek::engine {

struct ClipTransition {
    /// Name of the clip to play.
    std::string clip;
    /// Cross-fade from the previous state, in seconds of game time.
    float fadeDuration = 0.25f;
    /// Playback speed multiplier (1 = authored speed).
    float speed = 1.0f;
    /// Where playback starts, as a fraction of the clip length (0 = start); absent keeps the
    /// state's current time when the state is already playing.
    std::optional<float> normalizedStartTime;
};

}  // namespace vek::engine
