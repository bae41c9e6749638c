#include "engine/sequencer/sequencer_types.h"

#include <fmt/format.h>

namespace vek::engine {

namespace {

// Authored times are decimal fractions: a clip written to end at the length may add up to a hair
// past it.
constexpr double kTimeTolerance = 1e-6;

/// Checks marker times: not negative, and within `length` when one is declared (above 0).
void ValidateMarkers(const std::vector<std::unique_ptr<Marker>>& markers, double length, const std::string& path,
                     ValidationContext& v) {
    for (size_t m = 0; m < markers.size(); ++m) {
        const std::string at = fmt::format("{}[{}].time", path, m);
        if (markers[m]->time < 0.0)
            v.Error(at, "must not be negative");
        else if (length > 0.0 && markers[m]->time > length + kTimeTolerance)
            v.Error(at, fmt::format("{:g} is after the end of the sequence ({:g} s)", markers[m]->time, length));
    }
}

void ValidateTimeline(const SequenceAsset& seq, ValidationContext& v) {
    if (seq.duration < 0.0) v.Error("duration", "must not be negative");
    // A sequence without a declared length lasts to its last clip end or marker.
    const double length = seq.duration;
    ValidateMarkers(seq.markers, length, "markers", v);
    for (size_t t = 0; t < seq.tracks.size(); ++t) {
        const SequenceTrack& track = *seq.tracks[t];
        if (track.name.empty()) v.Error(fmt::format("tracks[{}]", t), "every track needs a name");
        ValidateMarkers(track.markers, length, fmt::format("tracks[{}].markers", t), v);
        if (length <= 0.0) continue;
        for (size_t c = 0; c < track.clips.size(); ++c)
            if (track.clips[c].End() > length + kTimeTolerance)
                v.Error(fmt::format("tracks[{}].clips[{}]", t, c),
                        fmt::format("the clip ends at {:g} s, after the end of the sequence ({:g} s)",
                                    track.clips[c].End(), length));
    }
    seq.MarkersByTime();  // indexed once at load: the first run plays without building it
}

}  // namespace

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
        .Validate(ValidateTimeline);

    registry.Component<SequencePlayer>("SequencePlayer")
        .Field("wrapMode", &SequencePlayer::wrapMode)
        .Field("updateMode", &SequencePlayer::updateMode)
        .Field("reportEvents", &SequencePlayer::reportEvents);
}

}  // namespace vek::engine
