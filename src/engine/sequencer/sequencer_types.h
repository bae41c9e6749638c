// Content registration of the sequencer: sequence assets, players, and helpers with which game
// code registers its track, clip and marker kinds by name.
//
// In YAML a sequence asset reads:
//   type: Timeline
//   duration: 1.2                      # optional (0: lasts to the last clip end or marker)
//   tracks:
//     - type: AttackTrack              # a registered track kind
//       name: AttackTrack              # game code finds tracks by this name
//       binding: Model/Sword           # optional; "" or "." = the player's object
//       muted: false
//       clips:
//         - {start: 0.2, duration: 0.3, settings: {type: AttackClip, ...fields}}
//       markers:
//         - {type: ChangePhaseMarker, time: 0.5, phase: 2}
//   markers: [...]                     # markers on the sequence itself
// A track kind accepts only clips of its own clip kind; a clip needs settings, a start >= 0 and a
// duration > 0; marker times are >= 0. A declared duration holds every clip and marker. Every
// mistake is a load error with file and line.
#pragma once

#include "engine/content/type_registry.h"
#include "engine/sequencer/sequence_player.h"

#include <string>

namespace vek::engine {

void RegisterSequencerTypes(TypeRegistry& registry);

/// Registers track kind TrackT (a SequenceTrack) whose clips hold ClipT settings; returns the
/// builder of ClipT so the caller adds the clip's fields.
template <typename TrackT, typename ClipT>
TypeBuilder<ClipT> RegisterTrackKind(TypeRegistry& registry, std::string trackKind, std::string clipKind) {
    static_assert(std::is_base_of_v<SequenceTrack, TrackT> && std::is_base_of_v<ClipSettings, ClipT>);
    std::string expected = clipKind;
    registry.Kind<SequenceTrack, TrackT>(std::move(trackKind))
        .Field("name", &SequenceTrack::name)
        .Field("binding", &SequenceTrack::binding)
        .Field("muted", &SequenceTrack::muted)
        .Field("clips", &SequenceTrack::clips)
        .Field("markers", &SequenceTrack::markers)
        .Validate([expected](const TrackT& track, ValidationContext& v) {
            for (const SequenceClip& clip : track.clips)
                if (clip.settings && !dynamic_cast<const ClipT*>(clip.settings.get()))
                    v.Error("clips", "this track holds only " + expected + " clips");
        });
    return registry.Kind<ClipSettings, ClipT>(std::move(clipKind));
}

/// Registers marker kind M with its `time` field; returns its builder for the marker's fields.
template <typename M>
TypeBuilder<M> RegisterMarkerKind(TypeRegistry& registry, std::string kind) {
    static_assert(std::is_base_of_v<Marker, M>);
    return registry.Kind<Marker, M>(std::move(kind)).Field("time", &Marker::time);
}

}  // namespace vek::engine
