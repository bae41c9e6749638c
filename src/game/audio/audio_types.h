// Content registration of the game's audio: the AudioManager service and the music track.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

void RegisterAudioServiceTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
