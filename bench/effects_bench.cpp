// Frames with 0, 100 and 500 live pooled effects: the shipped hit spark spawned from the pool onto
// a target at the rate that keeps that many alive through its lifetime, each one returning by its
// own timer. "BM_PooledEffectsFrame" steps the world alone; "BM_PooledEffectsRenderedFrame" also
// draws it at 960 x 540 (skipped without an OpenGL 3.3 context). Both report heap allocations per
// steady frame (the target is 0: the pools, their particle buffers and every list have reached
// their size in the warm-up).
#include "alloc_counter.h"
#include "shared_gpu.h"
#include "steady_frames.h"

#include "engine/content/content.h"
#include "engine/core/object.h"
#include "engine/render/render_camera.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/game_types.h"

#include <memory>

namespace vek::bench {
namespace {

const engine::AssetPath kSpark("templates/effects/HitSpark.yaml");
constexpr double kSparkLife = 0.8;  // seconds: the template's DestoryTime

/// A world with the effect pool, a camera and a target that sparks keep landing on.
struct SparkWorld {
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;
    engine::World world;
    double owed = 0.0;  // effects owed to the spawn rate

    explicit SparkWorld(int live) {
        game::RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(VEK_CONTENT_DIR, registry);
        world.System<engine::WorldAssets>().assets = assets.get();
        world.CreateObject("PoolManager").AddComponent<game::PoolManager>();
        engine::Object& eye = world.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 2, -8});
        eye.AddComponent<engine::RenderCamera>();
        engine::Transform& target = world.CreateObject("Target").GetTransform();
        const double perFrame = live * kFrameSeconds / kSparkLife;
        world.AddFrameHook(engine::FramePhase::Sequencer, [this, perFrame, &target] {
            for (owed += perFrame; owed >= 1.0; owed -= 1.0) {
                engine::Object* spark = game::PoolManager::Spawn(world, kSpark, 100.0f, nullptr);
                if (!spark) continue;
                spark->GetTransform().SetParent(&target, true);
                spark->GetTransform().SetLocalPosition({0, 1, 0});
            }
        });
        for (int i = 0; i < 120; ++i) world.Step(kFrameSeconds);  // past one lifetime: the pool is full
    }
    size_t Live() { return game::PoolManager::Instance(world)->allVFX.size(); }
};

void BM_PooledEffectsFrame(benchmark::State& state) {
    SparkWorld sparks(static_cast<int>(state.range(0)));
    StepSteadyFrames(state, sparks.world);
    state.counters["live_effects"] = static_cast<double>(sparks.Live());
}
BENCHMARK(BM_PooledEffectsFrame)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PooledEffectsRenderedFrame(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError(("no OpenGL 3.3 context: " + gpu.error).c_str());
        return;
    }
    SparkWorld sparks(static_cast<int>(state.range(0)));
    gpu.renderer->Attach(sparks.world);
    for (int i = 0; i < 5; ++i) {  // warm-up: buffers reach their size
        sparks.world.Step(kFrameSeconds);
        gpu.renderer->Finish();
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        sparks.world.Step(kFrameSeconds);
        gpu.renderer->Finish();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["live_effects"] = static_cast<double>(sparks.Live());
    gpu.renderer->Detach();
}
BENCHMARK(BM_PooledEffectsRenderedFrame)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vek::bench
