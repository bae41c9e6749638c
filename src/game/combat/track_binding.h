// How a combat clip behaviour finds its actor through a fixed track name.
#pragma once

#include "engine/core/object.h"
#include "engine/sequencer/sequence.h"

#include <string_view>

namespace vek::game {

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
