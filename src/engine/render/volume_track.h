// The volume track ("VolumeTrack"): switches and animates a post-processing volume from a
// sequence. The track is bound to an object that carries a Volume (volume.h).
//
// Contract:
// - While a clip plays, the volume's weight is `weight` evaluated at the clip's normalised time
//   (0 at its start, 1 at its end; clamped), written before each evaluation, so a volume authored
//   at weight 0 shows only inside its clips.
// - When the clip stops (its end, a pause, the sequence being stopped or replaced) the weight goes
//   back to what it was when the clip started. The stop reported when a sequence starts, before
//   the clip ever played, changes nothing.
// - A binding without a Volume makes the clip do nothing.
#pragma once

#include "engine/math/curve.h"
#include "engine/sequencer/sequence.h"

#include <memory>

namespace vek::engine {

class TypeRegistry;
class Volume;

struct VolumeTrack : SequenceTrack {};

struct VolumeClip : ClipSettings {
    /// Weight over the clip's normalised time.
    Curve weight;

    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override;
};

void RegisterVolumeTrack(TypeRegistry& registry);

}  // namespace vek::engine
