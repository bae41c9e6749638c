// The timed loop of frame benchmarks: one World::Step per iteration, after a warm-up, reporting
// heap allocations per steady frame as the counter "allocs_per_frame" (the target is 0).
#pragma once

#include "alloc_counter.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

namespace vek::bench {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

inline void StepSteadyFrames(benchmark::State& state, engine::World& world) {
    // Warm-up: Start hooks run and every container reaches its steady size.
    for (int i = 0; i < 5; ++i) world.Step(kFrameSeconds);
    const uint64_t before = AllocationCount();
    for (auto _ : state) world.Step(kFrameSeconds);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
}

}  // namespace vek::bench
