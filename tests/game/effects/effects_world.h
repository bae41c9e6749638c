// Test support: a combat world with an effect pool whose templates come from a scratch content
// root, and a recorder of the `effect` events.
//
// Templates: "Spark" (a ResetEffectByTime with DestoryTime 0.5 s and a child "Glow" with a looping
// particle system), "Bare" (no ResetEffectByTime), "Spark2" (a second template named "Spark"
// whose clones carry a marker child "Second") and "Odd" (named "Odd(1)").
#pragma once

#include "game/combat/combat_world.h"

#include "engine/content/content.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vek::game::test {

inline const engine::AssetPath kSpark("templates/effects/Spark.yaml");
inline const engine::AssetPath kBare("templates/effects/Bare.yaml");
inline const engine::AssetPath kSpark2("templates/effects/Spark2.yaml");
inline const engine::AssetPath kOdd("templates/effects/Odd.yaml");

/// The scratch content root; declared before the world that reads it.
struct EffectContent {
    std::filesystem::path root;
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;

    EffectContent() {
        root = TestScratchDir("vek_effects");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates/effects");
        Write("Spark", R"(name: Spark
components:
  - {type: ResetEffectByTime, DestoryTime: 0.5}
children:
  - name: Glow
    components:
      - {type: ParticleSystem, looping: true, rateOverTime: 30, startSpeed: [0, 0]}
)");
        Write("Bare", "name: Bare\n");
        Write("Spark2", R"(name: Spark
components:
  - {type: ResetEffectByTime, DestoryTime: 0.5}
children:
  - name: Second
)");
        Write("Odd", "name: Odd(1)\ncomponents:\n  - {type: ResetEffectByTime}\n");
        RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(root, registry);
    }
    ~EffectContent() { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root / "templates/effects" / (name + ".yaml")) << text;
    }
};

class EffectsWorld : public EffectContent {
public:
    CombatWorld w;
    engine::World& world = w.f.world;
    PoolManager& pools;
    std::vector<std::string> effects;  // `effect` events from '"name"' on

    explicit EffectsWorld(LevelState progress = LevelState::阶段3)
        : w(progress), pools(world.CreateObject("PoolManager").AddComponent<PoolManager>()) {
        world.System<engine::WorldAssets>().assets = assets.get();
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"effect\"") != std::string::npos)
                effects.push_back(line.substr(line.find("\"name\"")));
        });
    }

    static std::string Event(const char* name, int id, const char* action) {
        return std::string("\"name\":\"") + name + "\",\"id\":" + std::to_string(id) + ",\"action\":\"" + action +
               "\"}";
    }
    void Frames(int count) { w.Frames(count); }
};

}  // namespace vek::game::test
