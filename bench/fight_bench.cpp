// Headless frames of the shipped fight: the scene "Vek" loaded from content, logic and physics
// stepped, nothing rendered. Reports time per frame and heap allocations per frame (skills
// starting build sequence runs, so a fight frame is not allocation-free; the counter shows how
// much it costs on average).
//   - BM_HeadlessFightFrame: the boss's tree attacking, the player resting;
//   - BM_HeaviestFightFrame: the fourth fight phase at its busiest: the storm striking with two
//     bolts, the boss's shots, impacts and sparks live, while the player backs away and stops.
#include "steady_frames.h"

#include "engine/content/content.h"
#include "engine/ui/fixed_joystick.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace vek::bench {
namespace {

struct FightWorld {
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;
    engine::World world;

    explicit FightWorld(std::optional<game::LevelTest> start = std::nullopt) {
        game::RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(VEK_CONTENT_DIR, registry);
        world.SetSceneLoader(engine::MakeSceneLoader(*assets));
        if (start) world.System<game::StartOverride>().leveltest = *start;
    }
    bool Load() { return world.LoadSceneNow("Vek"); }
};

void BM_HeadlessFightFrame(benchmark::State& state) {
    FightWorld fight;
    if (!fight.Load()) {
        state.SkipWithError("the scene Vek did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) fight.world.Step(kFrameSeconds);  // past the entrance
    StepSteadyFrames(state, fight.world);
}
BENCHMARK(BM_HeadlessFightFrame)->Unit(benchmark::kMicrosecond);

// The heaviest stretch of the fourth phase with the input below, read from its event log: the
// storm strikes at frame 511 (bolts spawned at 511 and 534, each 1.4 s), the boss gathers and
// launches an orb (544 to 619) and impacts land (559, 582). Frames 510 to 630 are timed.
constexpr int kHeavyFrom = 510;
constexpr int kHeavyFrames = 120;

/// The player backs away from the boss and stops, three times: the boss shoots and calls the
/// storm on the player at rest. Stick positions by frame, as an input script holds them.
void PlayInput(engine::World& world, int frame) {
    struct Hold {
        int frame;
        float y;
    };
    static constexpr Hold kHolds[] = {{150, -1.0f}, {260, 0.0f}, {400, -1.0f}, {500, 0.0f}, {620, -1.0f}, {720, 0.0f}};
    for (const Hold& hold : kHolds)
        if (hold.frame == frame)
            if (auto* stick = world.FindObjectOfType<engine::FixedJoystick>()) stick->HoldAt({0.0f, hold.y});
}

void BM_HeaviestFightFrame(benchmark::State& state) {
    FightWorld fight(game::LevelTest::第四阶段);
    if (!fight.Load()) {
        state.SkipWithError("the scene Vek did not load");
        return;
    }
    engine::World& world = fight.world;
    int frame = 0;
    for (; frame < kHeavyFrom; ++frame) {
        PlayInput(world, frame);
        world.Step(kFrameSeconds);
    }
    // Each iteration is one frame of the stretch; the stretch is played once per run. The worst
    // frame is reported too: a spawn that finds no clone built ahead builds one then.
    double worst = 0.0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        PlayInput(world, frame++);
        const auto start = std::chrono::steady_clock::now();
        world.Step(kFrameSeconds);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, us);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
    state.counters["worst_frame_us"] = worst;
}
BENCHMARK(BM_HeaviestFightFrame)->Iterations(kHeavyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek::bench
