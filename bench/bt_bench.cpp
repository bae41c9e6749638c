// 100 actors each running a tree of 50 nodes loaded from YAML. Every tick re-evaluates guards of
// self and lower-priority aborts, reruns a forever-repeated sequence of stock set and compare
// tasks, and resumes a wait. Building the instances may allocate; ticking must not.
#include "steady_frames.h"

#include "engine/bt/bt.h"
#include "engine/content/content.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vek::bench {
namespace {

constexpr int kTrees = 100;
constexpr int kNodes = 50;

// 12 nodes: a guarded branch with a lower-priority guard above it and self-abort guards in it.
constexpr const char* kBranch = R"(
    - type: Selector
      children:
        - type: Sequence
          abortType: LowerPriority
          children:
            - {type: CompareInt, value: {var: Alarm}, operation: Greater, compareTo: 0}
            - {type: Wait, seconds: 1}
        - type: Sequence
          abortType: Self
          children:
            - {type: CompareFloat, value: {var: Distance}, operation: Less, compareTo: 10}
            - {type: Inverter, child: {type: CompareBool, value: {var: Flag}, compareTo: true}}
            - type: Repeater
              forever: true
              child:
                type: Sequence
                children:
                  - {type: SetFloat, variable: {var: Distance}, value: 5}
                  - {type: CompareString, value: {var: Name}, compareTo: walker})";

// A parallel root over four branches and a wait that outlasts the run: 1 + 4 * 12 + 1 nodes.
std::string TreeYaml() {
    std::string yaml = R"(type: BehaviorTreeAsset
variables:
  Alarm: int
  Distance: float
  Flag: bool
  Name: {type: string, value: walker}
root:
  type: Parallel
  children:)";
    for (int i = 0; i < 4; ++i) yaml += kBranch;
    yaml += "\n    - {type: Wait, seconds: 1000000}\n";
    return yaml;
}

void BM_Tick100TreesOf50Nodes(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vek_bt_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "trees");
    std::ofstream(root / "trees/bench.yaml") << TreeYaml();

    engine::TypeRegistry registry;
    engine::RegisterBehaviorTreeTypes(registry);
    engine::Assets assets(root, registry);
    std::vector<engine::ContentError> errors;
    engine::AssetRef<engine::BehaviorTreeAsset> tree =
        assets.Load<engine::BehaviorTreeAsset>("trees/bench.yaml", errors);
    std::filesystem::remove_all(root);
    if (!tree) {
        state.SkipWithError(errors.empty() ? "tree not loaded" : errors.front().ToString().c_str());
        return;
    }
    if (tree->root.Nodes().size() != kNodes) {
        state.SkipWithError("the bench tree should have 50 nodes");
        return;
    }

    engine::World world;
    for (int i = 0; i < kTrees; ++i)
        world.CreateObject("Actor" + std::to_string(i)).AddComponent<engine::BehaviorTree>().SetTree(tree);
    StepSteadyFrames(state, world);
    // Seconds per tree tick (the frame's cost shared among the trees it ticked).
    state.counters["tree_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTrees,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tick100TreesOf50Nodes);

}  // namespace
}  // namespace vek::bench
