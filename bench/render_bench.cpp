// One rendered 960 x 540 frame of an arena-sized scene, offscreen, on whatever OpenGL the machine
// has (Mesa's software rasteriser in CI): shadow map, lit parts, a dissolving part; and the same
// frame with every screen effect of the game switched on (the depth and normal prepass and five
// full-screen passes). The frame is waited for (glFinish), so the time is the GPU's as well as
// ours. Without an OpenGL 3.3 context the benchmark reports why and is skipped.
// And the shipped fight at its heaviest: the scene "Vek" from content, started in phase 4 and
// played headless until the thunder, the bullets and the effects are all live, then that one
// world drawn again and again (the world stands still, so every iteration draws the same frame).
#include "alloc_counter.h"
#include "shared_gpu.h"

#include "engine/content/content.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl_window.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/renderer.h"
#include "engine/render/volume.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/render/screen_effects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vek::bench {
namespace {

using engine::MeshKind;
using engine::Vec3;
using engine::Vec4;

constexpr int kPhase4Frames = 360;

std::shared_ptr<engine::Material> MakeMaterial(Vec4 color, float dissolve) {
    auto m = std::make_shared<engine::Material>();
    m->SetColor("_BaseColor", color);
    m->SetFloat("_Dissolve", dissolve);
    return m;
}

void Part(engine::World& world, MeshKind kind, Vec3 size, Vec3 position,
          const std::shared_ptr<engine::Material>& material) {
    engine::Object& o = world.CreateObject("Part");
    o.GetTransform().SetPosition(position);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.material = engine::AssetRef<engine::Material>("bench", material);
}

/// Ground, four walls, eight props and two actors of eight parts each.
void BuildArena(engine::World& world) {
    engine::Object& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 5.5f, -9});
    eye.GetTransform().SetEulerAngles({24, 0, 0});
    eye.AddComponent<engine::RenderCamera>();
    world.CreateObject("Sun").AddComponent<engine::DirectionalLight>().GetTransform().SetEulerAngles({50, -30, 0});

    const auto stone = MakeMaterial({0.3f, 0.3f, 0.32f, 1}, 0.0f);
    const auto hero = MakeMaterial({0.2f, 0.4f, 0.85f, 1}, 0.0f);
    const auto boss = MakeMaterial({0.7f, 0.2f, 0.2f, 1}, 0.3f);  // half dissolved: discards and edges
    Part(world, MeshKind::Plane, {40, 1, 40}, {0, 0, 0}, stone);
    for (float side : {-1.0f, 1.0f}) {
        Part(world, MeshKind::Box, {40, 3, 1}, {0, 1.5f, side * 20}, stone);
        Part(world, MeshKind::Box, {1, 3, 40}, {side * 20, 1.5f, 0}, stone);
    }
    for (int i = 0; i < 8; ++i) {
        const float x = -14.0f + 4.0f * static_cast<float>(i);
        Part(world, i % 2 ? MeshKind::Cylinder : MeshKind::Sphere, {1.5f, 2.0f, 1.5f}, {x, 1.0f, 12.0f}, stone);
    }
    for (const auto& [material, x] : {std::pair{hero, -1.5f}, std::pair{boss, 1.5f}}) {
        Part(world, MeshKind::Capsule, {0.8f, 1.8f, 0.8f}, {x, 0.9f, 0}, material);
        Part(world, MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, {x, 2.0f, 0}, material);
        for (float side : {-1.0f, 1.0f}) {
            Part(world, MeshKind::Box, {0.2f, 0.8f, 0.2f}, {x + side * 0.55f, 1.2f, 0}, material);
            Part(world, MeshKind::Cylinder, {0.25f, 0.9f, 0.25f}, {x + side * 0.2f, 0.45f, 0}, material);
        }
        Part(world, MeshKind::Disc, {1.2f, 0, 1.2f}, {x, 0.01f, 0}, stone);
        Part(world, MeshKind::Box, {0.1f, 1.2f, 0.1f}, {x + 0.7f, 1.0f, 0.3f}, stone);
    }
}

/// The game's render pipeline with every screen effect switched on by one global volume.
void AddAllScreenEffects(engine::World& world) {
    engine::Object& o = world.CreateObject("PostProcessing");
    auto& pipeline = o.AddComponent<engine::RenderPipeline>();
    auto outlint = std::make_unique<game::Outlint>();
    outlint->settings.shader = "Vek/Outlint";
    pipeline.features.push_back(std::move(outlint));
    pipeline.features.push_back(std::make_unique<game::OutlineRender_qrz>());
    pipeline.features.push_back(std::make_unique<game::SpecialRender>());
    pipeline.features.push_back(std::make_unique<game::InvRender>());
    pipeline.features.push_back(std::make_unique<game::EdgeEffectRender>());
    auto& volume = o.AddComponent<engine::Volume>();
    auto enable = [&](auto settings) {
        settings->enable = engine::BoolParameter(true);
        settings->enable.overrideState = true;
        volume.profile.push_back(std::move(settings));
    };
    enable(std::make_unique<game::OutlineProperty_qrz>());
    enable(std::make_unique<game::SpecialProperty>());
    enable(std::make_unique<game::InvProperty>());
    auto edge = std::make_unique<game::EdgeEffectProperty>();
    edge->Size黑 = engine::ClampedFloatParameter(3.0f, 0.0f, 5.0f);
    edge->Size黑.overrideState = true;
    enable(std::move(edge));
}

/// One rendered frame of the arena, with (`state.range(0)` = 1) or without every screen effect.
void BM_RenderedFrame960x540(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError(("no OpenGL 3.3 context: " + gpu.error).c_str());
        return;
    }
    engine::World world;
    BuildArena(world);
    if (state.range(0)) AddAllScreenEffects(world);
    gpu.renderer->Attach(world);
    for (int i = 0; i < 5; ++i) {  // warm-up: shaders specialise, bindings and buffers settle
        world.Step(1.0 / 60.0);
        gpu.renderer->Finish();
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
        gpu.renderer->Finish();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    gpu.renderer->Detach();
}
// With repetitions, "min" is the figure to compare: a loaded machine only ever adds time.
BENCHMARK(BM_RenderedFrame960x540)
    ->ArgName("screen_effects")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_RenderedPhase4Frame960x540(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    if (!gpu.renderer) {
        state.SkipWithError(("no OpenGL 3.3 context: " + gpu.error).c_str());
        return;
    }
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    engine::Assets assets(VEK_CONTENT_DIR, registry);
    engine::World world;
    world.SetSceneLoader(engine::MakeSceneLoader(assets));
    world.System<game::StartOverride>().leveltest = game::LevelTest::第四阶段;
    // A player past the first launch: the consent dialog stays closed, as in any fight.
    world.System<engine::Prefs>().SetInt("隐私条款", 1);
    if (!world.LoadSceneNow("Vek")) {
        state.SkipWithError("the scene Vek did not load");
        return;
    }
    // Six seconds into phase 4: the storm has begun, bolts and bullets are out.
    for (int i = 0; i < kPhase4Frames; ++i) world.Step(1.0 / 60.0);
    for (int i = 0; i < 5; ++i) {
        gpu.renderer->Render(world);
        gpu.renderer->Finish();
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        gpu.renderer->Render(world);
        gpu.renderer->Finish();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
// CPU is the work of every thread of the process (the software rasteriser's too): on a loaded
// machine it moves far less than the wall time, so it is the figure to compare between builds.
BENCHMARK(BM_RenderedPhase4Frame960x540)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
}  // namespace vek::bench
