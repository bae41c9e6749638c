// Content registration of the audio module.
//
// In YAML an audio source reads:
//   - type: AudioSource
//     clip: audio/sounds/hit_light.ogg   # optional; a path under the content root
//     volume: 0.5                        # 0..1 (default 1)
//     loop: true
//     playOnAwake: false
// Any field of type AudioClipRef is written the same way: a path to an .ogg file that loads
// (audio_clip.h says which files do); every other file is an error naming the field.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/type_registry.h"

namespace vek::engine {

void RegisterAudioTypes(TypeRegistry& registry);

/// Reads an AudioClipRef field (found by the registry's field reader).
void ReadScalar(LoadContext& context, const YAML::Node& node, AudioClipRef& out);

}  // namespace vek::engine
