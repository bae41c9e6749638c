// Checking a scene of N root objects, each with a component whose field refers to another root
// by absolute path: the cost per object should not grow with N (the complexity fit says O(N)).
#include "engine/content/content.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vek::bench {
namespace {

class Pointer : public engine::Component {
public:
    engine::Weak<engine::Object> target;
};

void BM_CheckSceneOfNObjectsWithReferences(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vek_content_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    {
        std::ofstream scene(root / "scenes/Big.yaml");
        scene << "objects:\n";
        for (int i = 0; i < objects; ++i)
            scene << "  - name: O" << i << "\n    components: [{type: Pointer, target: /O" << objects - 1 - i << "}]\n";
    }
    engine::TypeRegistry registry;
    registry.Component<Pointer>("Pointer").Field("target", &Pointer::target);
    engine::Assets assets(root, registry);
    for (auto _ : state) {
        std::vector<engine::ContentError> errors = engine::CheckScene(assets, "scenes/Big.yaml");
        if (!errors.empty()) {
            state.SkipWithError(errors.front().ToString().c_str());
            break;
        }
    }
    std::filesystem::remove_all(root);
    state.SetComplexityN(objects);
}
BENCHMARK(BM_CheckSceneOfNObjectsWithReferences)->Arg(2000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vek::bench
