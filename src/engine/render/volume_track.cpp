/*
 * Plays a curve into the weight of the bound object's Volume: the start hook saves the weight it
 * finds and writes a first sample, later evaluations overwrite it, and the stop hook puts the
 * saved weight back.
 */
#include "engine/render/volume_track.h"

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/render/volume.h"
#include "engine/sequencer/sequencer_types.h"

#include <algorithm>

namespace vek::engine {

namespace {

class VolumeBehaviour final : public ClipBehaviour {
public:
    explicit VolumeBehaviour(const VolumeClip& clip) : weight_(clip.weight) {}

    void OnClipStarted(const ClipContext& context) override {
        volume_ = context.bound ? context.bound->GetComponent<Volume>() : nullptr;
        if (Volume* v = volume_.Get()) {
            saved_ = v->weight;
            Write(context);
        }
    }
    void BeforeEvaluate(const ClipContext& context) override { Write(context); }
    void OnClipStopped(const ClipContext&) override {
        // The stop reported during run set-up arrives before any start, while volume_ is still
        // empty, so the initial 0 in saved_ is not written.
        if (Volume* v = volume_.Get()) v->weight = saved_;
        volume_ = nullptr;
    }

private:
    void Write(const ClipContext& context) {
        Volume* v = volume_.Get();
        if (!v) return;
        const double span = context.clip.duration;
        // A zero-length clip has no span to divide by and samples the curve at 0; 3 seconds into a
        // 4-second clip samples it at 0.75.
        const double t = span > 0.0 ? std::clamp(context.ClipTime() / span, 0.0, 1.0) : 0.0;
        v->weight = weight_.Evaluate(static_cast<float>(t));
    }

    Curve weight_;
    Weak<Volume> volume_;  // while the clip plays
    float saved_ = 0.0f;
};

}  // namespace

std::unique_ptr<ClipBehaviour> VolumeClip::CreateBehaviour() const { return std::make_unique<VolumeBehaviour>(*this); }

void RegisterVolumeTrack(TypeRegistry& registry) {
    RegisterTrackKind<VolumeTrack, VolumeClip>(registry, "VolumeTrack", "VolumeClip")
        .Field("weight", &VolumeClip::weight);
}

}  // namespace vek::engine
