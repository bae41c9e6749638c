// 200 actors each playing a looping skill sequence of 10 tracks x 5 clips and 10 markers.
// Runs are built once (building may allocate); evaluating them, clips entering and leaving and
// markers being delivered must not.
#include "steady_frames.h"

#include "engine/sequencer/sequence_player.h"

namespace vek::bench {
namespace {

constexpr int kActors = 200;
constexpr int kTracks = 10;
constexpr int kClipsPerTrack = 5;
constexpr int kMarkers = 10;
constexpr double kClipLength = 0.2;  // seconds: 5 clips fill a 1 s sequence

struct CountingBehaviour : engine::ClipBehaviour {
    // Has no initial value: CreateBehaviour must set it before any callback runs.
    int64_t* work;
    void OnClipStarted(const engine::ClipContext&) override { ++*work; }
    void OnClipStopped(const engine::ClipContext&) override { ++*work; }
    // The cast drops the fraction, so a ClipTime of 0.15 adds 1 and one of 0.05 adds 0.
    void Evaluate(const engine::ClipContext& c) override { *work += static_cast<int64_t>(c.ClipTime() * 10.0); }
};

struct CountingClip : engine::ClipSettings {
    int64_t* work = nullptr;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override {
        auto b = std::make_unique<CountingBehaviour>();
        b->work = work;
        return b;
    }
};

struct MarkerCounter : engine::Component, engine::NotificationReceiver {
    int64_t* delivered = nullptr;
    void OnNotify(const engine::SequencePlayer&, const engine::Marker&) override { ++*delivered; }
};

void BM_Frame200ActorsPlayingSkillSequences(benchmark::State& state) {
    // The counters and the asset are declared before the world, so they are destroyed after it;
    // clips, receivers and players hold plain pointers to them.
    int64_t work = 0, delivered = 0;
    engine::SequenceAsset skill;
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<engine::SequenceTrack>();
        track->name = "Track" + std::to_string(t);
        for (int c = 0; c < kClipsPerTrack; ++c) {
            auto settings = std::make_unique<CountingClip>();
            settings->work = &work;
            // Clips sit end to end: clip 2 starts at 0.4 s and lasts until 0.6 s, where clip 3
            // begins, so one stops as the next starts.
            track->clips.push_back({c * kClipLength, kClipLength, "clip", std::move(settings)});
        }
        skill.tracks.push_back(std::move(track));
    }
    for (int m = 0; m < kMarkers; ++m) {
        auto marker = std::make_unique<engine::Marker>();
        // Markers are 0.1 s apart and offset by half a step, at 0.05, 0.15 up to 0.95 s, which
        // keeps them off the clip boundaries and the loop point.
        marker->time = (m + 0.5) * (kClipsPerTrack * kClipLength / kMarkers);
        skill.markers.push_back(std::move(marker));
    }

    engine::World world;
    for (int i = 0; i < kActors; ++i) {
        engine::Object& actor = world.CreateObject("Actor");
        actor.AddComponent<MarkerCounter>().delivered = &delivered;
        auto& player = actor.AddComponent<engine::SequencePlayer>();
        player.wrapMode = engine::WrapMode::Loop;
        // All 200 players share this one asset, so it must stay alive and unchanged while they
        // play.
        player.SetSequence(&skill);
        player.Play();
    }
    StepSteadyFrames(state, world);
    benchmark::DoNotOptimize(work);
    // The 5 matches the warm-up steps in StepSteadyFrames, whose markers are counted in
    // `delivered` too; change both together or the average is skewed.
    state.counters["markers_per_frame"] = static_cast<double>(delivered) / static_cast<double>(state.iterations() + 5);
}
BENCHMARK(BM_Frame200ActorsPlayingSkillSequences);

}  // namespace
}  // namespace vek::bench
