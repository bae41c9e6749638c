// 10,000 routines resumed every frame, each looping on NextFrame.
#include "steady_frames.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vek::bench {
namespace {

constexpr int kRoutines = 10'000;
constexpr int kOwners = 100;

// The loop has no exit, so a running routine never finishes by itself; it holds only a reference,
// so the counter must outlive it.
engine::Routine CountFrames(int64_t& frames) {
    for (;;) {
        ++frames;
        co_await engine::NextFrame{};
    }
}

class FrameCounter final : public engine::Component {
public:
    void Start() override {
        // 10,000 / 100 starts 100 routines per owner; kOwners must divide kRoutines evenly, or the
        // items reported by the benchmark would overstate the resumes.
        for (int i = 0; i < kRoutines / kOwners; ++i) StartRoutine(CountFrames(frames_));
    }

private:
    int64_t frames_ = 0;
};

void BM_Frame10000RoutineResumes(benchmark::State& state) {
    engine::World world;
    world.Routines().Reserve(kRoutines);
    for (int i = 0; i < kOwners; ++i) world.CreateObject("Owner").AddComponent<FrameCounter>();
    StepSteadyFrames(state, world);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_Frame10000RoutineResumes);

}  // namespace
}  // namespace vek::bench
