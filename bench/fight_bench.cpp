// One headless frame of the shipped fight: the scene "Vek" loaded from content, the boss's tree
// attacking, the player resting. Reports time per frame and heap allocations per frame (skills
// starting build sequence runs, so a fight frame is not allocation-free; the counter shows how
// much it costs on average).
#include "steady_frames.h"

#include "engine/content/content.h"
#include "game/game_types.h"

namespace vek::bench {
namespace {

void BM_HeadlessFightFrame(benchmark::State& state) {
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    engine::Assets assets(VEK_CONTENT_DIR, registry);
    engine::World world;
    world.SetSceneLoader(engine::MakeSceneLoader(assets));
    if (!world.LoadSceneNow("Vek")) {
        state.SkipWithError("the scene Vek did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) world.Step(kFrameSeconds);  // past the entrance
    StepSteadyFrames(state, world);
}
BENCHMARK(BM_HeadlessFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek::bench
