/*
 * Lets content files set up audio sources: it registers the fields a file may write and turns a
 * clip's path into a loaded clip. The clip is loaded while the field is being read, so a bad file
 * is reported at the node that names it.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/assets.h"

#include <fmt/format.h>

namespace vek::engine {

void ReadScalar(LoadContext& context, const YAML::Node& node, AudioClipRef& out) {
    AssetPath path;
    content_detail::ReadScalar(context, node, path);
    if (!path) {
        out = AudioClipRef();
        return;
    }
    const std::filesystem::path file = context.GetAssets()->Root() / path.Path();
    std::string error;
    auto clip = AudioClip::Load(file.string(), file.stem().string(), error);
    if (!clip) {
        context.Error(node, fmt::format("audio clip '{}': {}", path.Path(), error));
        // `out` keeps what it held when the clip fails to load.
        return;
    }
    out = AudioClipRef(std::move(clip));
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Enum<AudioGroup>("AudioGroup", {{"Effects", 0}, {"Music", 1}});
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("loop", &AudioSource::loop_)
        .Field("group", &AudioSource::group_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Validate([](const AudioSource& source, ValidationContext& v) {
            // Fields are written straight into the members, past SetVolume and its clamp, so the
            // range is checked here.
            if (source.volume_ < 0.0f || source.volume_ > 1.0f) v.Error("volume", "a volume is from 0 to 1");
        });
}

}  // namespace vek::engine
