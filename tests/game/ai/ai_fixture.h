// Test support for the game's tree tasks: actors assembled as the game assembles them (see
// game/animation/actor_world.h), trees loaded from YAML with the game's registry, and a probe tree
// that runs one task and records how it ended.
//
// Frames are stepped at 0.02 s, the fixed-step length, so each frame runs exactly one fixed step
// (the input component samples once per frame).
#pragma once

#include "engine/anim/anim_types.h"
#include "engine/bt/bt.h"
#include "engine/bt/bt_types.h"
#include "engine/camera/camera_types.h"
#include "engine/content/content.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_types.h"
#include "game/actor/actor_types.h"
#include "game/ai/ai_types.h"
#include "game/animation/actor_world.h"
#include "game/animation/animation_types.h"
#include "game/camera/camera_service_types.h"
#include "game/flow/flow_types.h"
#include "game/game_types.h"
#include "game/markers/marker_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vek::game::test {

using game::RegisterGameTypes;

/// A tree that runs one task once (it does not restart) and records the result.
struct Probe {
    engine::BehaviorTree* tree = nullptr;

    /// Builds the tree instance now: the tasks' creation hook runs and caches its references.
    void Create() { tree->Variables(); }
    template <engine::VariableValue T>
    T& Var(const std::string& name) {
        T* value = tree->Variables().Find<T>(name);
        EXPECT_NE(value, nullptr) << "no variable " << name;
        static T none{};
        return value ? *value : none;
    }
};

class AiTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    std::filesystem::path root = TestScratchDir("vek_ai");
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;
    ActorWorld w;  // after the assets: trees outlive the world's components

    AiTest() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(root, registry);
    }
    ~AiTest() override { std::filesystem::remove_all(root); }

    engine::World& World() { return w.world; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) w.world.Step(kFrame);
    }

    /// Loads `text` as a tree file under trees/; a load error fails the test.
    engine::AssetRef<engine::BehaviorTreeAsset> LoadTree(const std::string& text) {
        const std::string path = "trees/t" + std::to_string(files_++) + ".yaml";
        std::filesystem::create_directories(root / "trees");
        std::ofstream(root / path) << text;
        std::vector<engine::ContentError> errors;
        auto tree = assets->Load<engine::BehaviorTreeAsset>(path, errors);
        for (const engine::ContentError& e : errors) ADD_FAILURE() << e.ToString();
        return tree;
    }

    /// Adds a tree component to `object`, switched off; the actor's `behaviorTree` when `actor`.
    engine::BehaviorTree& AddTree(engine::Object& object, const std::string& text, StateManager* actor = nullptr) {
        auto& tree = object.AddComponent<engine::BehaviorTree>();
        tree.SetEnabled(false);
        tree.SetTree(LoadTree(text));
        if (actor) actor->behaviorTree = &tree;
        return tree;
    }

    /// A probe running `task` (a one-line YAML node) that writes "Success" or "Failure" into the
    /// string variable Outcome; further `variables` lines (two-space indent) are declared too.
    Probe AddProbe(engine::Object& object, const std::string& task, const std::string& variables = "") {
        const std::string text = "type: BehaviorTreeAsset\nvariables:\n  Outcome: string\n" + variables +
                                 "root:\n  type: Selector\n  children:\n"
                                 "    - type: Sequence\n      children:\n        - " +
                                 task +
                                 "\n"
                                 "        - {type: SetString, variable: {var: Outcome}, value: Success}\n"
                                 "    - {type: SetString, variable: {var: Outcome}, value: Failure}\n";
        Probe probe{&AddTree(object, text)};
        probe.tree->restartWhenComplete = false;
        return probe;
    }
    Probe AddProbe(const Actor& actor, const std::string& task, const std::string& variables = "") {
        Probe probe = AddProbe(*actor.object, task, variables);
        actor.sm->behaviorTree = probe.tree;
        return probe;
    }

    /// Runs the probe's tree from its root for one frame: "Success", "Failure" or "Running".
    std::string Run(Probe& probe) {
        probe.Var<std::string>("Outcome").clear();
        probe.tree->SetEnabled(false);
        probe.tree->SetEnabled(true);
        return Continue(probe);
    }
    /// Steps `frames` more frames of the same run; its outcome so far.
    std::string Continue(Probe& probe, int frames = 1) {
        Step(frames);
        const std::string& outcome = probe.Var<std::string>("Outcome");
        return outcome.empty() ? "Running" : outcome;
    }

    /// Lines of `log` that come from a missing reference of a tree task.
    static int MissingWarnings(const engine::LogCapture& log) {
        int count = 0;
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Warning && line.message.starts_with("behaviour tree '")) ++count;
        return count;
    }

private:
    int files_ = 0;
};

}  // namespace vek::game::test
