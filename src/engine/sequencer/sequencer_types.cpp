#include "engine/sequencer/sequencer_types.h"

namespace vek::engine {

void RegisterSequencerTypes(TypeRegistry& registry) {
    registry.Enum<WrapMode>("WrapMode", {{"Hold", 0}, {"Loop", 1}, {"None", 2}});
    registry.Enum<UpdateMode>("UpdateMode", {{"Scaled", 0}, {"Unscaled", 1}, {"Manual", 2}});

    registry.Struct<SequenceClip>("SequenceClip")
        .Field("start", &SequenceClip::start)
        .Field("duration", &SequenceClip::duration)
        .Field("name", &SequenceClip::name)
        .Field("settings", &SequenceClip::settings)
        .Validate([](const SequenceClip& clip, ValidationContext& v) {
            if (!clip.settings) v.Error("settings", "a clip needs settings with the clip's type");
            if (clip.start < 0.0) v.Error("start", "must not be negative");
            if (!(clip.duration > 0.0)) v.Error("duration", "must be above 0");
        });

    // A marker track has no `clips` field, so clips written on it are refused as unknown.
    registry.Kind<SequenceTrack, MarkerTrack>("MarkerTrack")
        .Field("name", &SequenceTrack::name)
        .Field("binding", &SequenceTrack::binding)
        .Field("muted", &SequenceTrack::muted)
        .Field("markers", &SequenceTrack::markers);

    registry.Asset<SequenceAsset>("Timeline")
        .Field("name", &SequenceAsset::name)
        .Field("duration", &SequenceAsset::duration)
        .Field("tracks", &SequenceAsset::tracks)
        .Field("markers", &SequenceAsset::markers)
        .Validate([](const SequenceAsset& seq, ValidationContext& v) {
            if (seq.duration < 0.0) v.Error("duration", "must not be negative");
            for (auto& track : seq.tracks)
                if (track && track->name.empty()) v.Error("tracks", "every track needs a name");
        });

    registry.Component<SequencePlayer>("SequencePlayer")
        .Field("wrapMode", &SequencePlayer::wrapMode)
        .Field("updateMode", &SequencePlayer::updateMode);
}

}  // namespace vek::engine
