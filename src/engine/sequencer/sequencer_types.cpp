#include "engine/sequencer/sequencer_types.h"

namespace vek::engine {

namespace {

/// Settings of the clips of a marker track: there are none, so no clip passes its validator.
struct NoClip : ClipSettings {
    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override { return std::make_unique<ClipBehaviour>(); }
};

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

    RegisterTrackKind<MarkerTrack, NoClip>(registry, "MarkerTrack", "NoClip")
        .Validate([](const NoClip&, ValidationContext& v) { v.Error("type", "a marker track holds no clips"); });

    registry.Asset<SequenceAsset>("Sequence")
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
