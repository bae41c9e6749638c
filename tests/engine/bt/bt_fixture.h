// Behaviour-tree tests: recording task kinds, a temporary content root and actors that run trees
// in a real world.
//
// Trace entries written by the recording tasks: "+a" entry (OnStart), "a" tick (OnUpdate,
// re-evaluations included), "-a" end (OnEnd). Each actor's Recorder holds its own trace.
#pragma once

#include "engine/bt/bt.h"
#include "engine/content/content.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vek::engine::test {

struct Recorder : Component {
    std::vector<std::string> trace;
    int awakes = 0;
    bool traceFrame = false;  // also record "update" and "late" from the frame's callbacks

    void Add(std::string entry) { trace.push_back(std::move(entry)); }
    /// The trace so far joined by spaces; clears it.
    std::string Take() {
        std::string joined;
        for (const std::string& e : trace) joined += (joined.empty() ? "" : " ") + e;
        trace.clear();
        return joined;
    }

protected:
    void Update() override {
        if (traceFrame) Add("update");
    }
    void LateUpdate() override {
        if (traceFrame) Add("late");
    }
};

/// A recording task. Each run stays running for `ticks` ticks, then gives the next of `results`.
class Act final : public Action<Act> {
public:
    std::string label = "a";
    int ticks = 0;
    std::vector<TaskStatus> results{TaskStatus::Success};

protected:
    void OnAwake() override {
        recorder_ = GetObject().GetComponent<Recorder>();
        ++recorder_->awakes;
    }
    void OnStart() override {
        left_ = ticks;
        recorder_->Add("+" + label);
    }
    TaskStatus OnUpdate() override {
        recorder_->Add(label);
        if (left_-- > 0) return TaskStatus::Running;
        return results[runs_++ % results.size()];
    }
    void OnEnd() override { recorder_->Add("-" + label); }

private:
    Recorder* recorder_ = nullptr;
    int left_ = 0;
    size_t runs_ = 0;
};

/// A recording conditional that passes while `pass` is true.
class Check final : public Conditional<Check> {
public:
    std::string label = "c";
    SharedField<bool> pass = true;

protected:
    void OnStart() override { Trace().Add("+" + label); }
    TaskStatus OnUpdate() override {
        Trace().Add(label);
        return Get(pass) ? TaskStatus::Success : TaskStatus::Failure;
    }
    void OnEnd() override { Trace().Add("-" + label); }

private:
    Recorder& Trace() const { return *GetObject().GetComponent<Recorder>(); }
};

/// Disables its own tree from inside its tick.
class SwitchOff final : public Action<SwitchOff> {
protected:
    void OnStart() override { GetObject().GetComponent<Recorder>()->Add("+off"); }
    TaskStatus OnUpdate() override {
        GetObject().GetComponent<Recorder>()->Add("off");
        Tree().SetEnabled(false);
        return TaskStatus::Success;
    }
    void OnEnd() override { GetObject().GetComponent<Recorder>()->Add("-off"); }
};

inline void RegisterTestTasks(TypeRegistry& registry) {
    registry.Enum<TaskStatus>("TaskStatus", {{"Success", 0}, {"Failure", 1}, {"Running", 2}});
    RegisterTaskKind<Act>(registry, "Act")
        .Field("label", &Act::label)
        .Field("ticks", &Act::ticks)
        .Field("results", &Act::results);
    RegisterTaskKind<Check>(registry, "Check").Field("label", &Check::label).Field("pass", &Check::pass);
    RegisterTaskKind<SwitchOff>(registry, "SwitchOff");
}

class TreeTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    std::filesystem::path root = TestScratchDir("vek_bt");
    TypeRegistry registry;
    std::unique_ptr<Assets> assets;
    World world;

    struct Actor {
        Object& object;
        BehaviorTree& tree;
        Recorder& recorder;
    };

    TreeTest() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        RegisterBehaviorTreeTypes(registry);
        RegisterTestTasks(registry);
        assets = std::make_unique<Assets>(root, registry);
    }
    ~TreeTest() override { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }

    /// A tree file whose `root:` is `rootNode` (one line of flow YAML), after `variables` lines.
    static std::string TreeFile(const std::string& rootNode, const std::string& variables = "") {
        return "type: BehaviorTreeAsset\n" + variables + "root: " + rootNode + "\n";
    }

    /// Loads `text` as a new tree file; a load error fails the test.
    AssetRef<BehaviorTreeAsset> Load(const std::string& text) {
        const std::string path = "trees/t" + std::to_string(files_++) + ".yaml";
        Write(path, text);
        std::vector<ContentError> errors;
        AssetRef<BehaviorTreeAsset> tree = assets->Load<BehaviorTreeAsset>(path, errors);
        for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();
        return tree;
    }

    Actor Spawn(World& in, const AssetRef<BehaviorTreeAsset>& tree, const std::string& name = "Actor") {
        Object& object = in.CreateObject(name);
        Recorder& recorder = object.AddComponent<Recorder>();
        BehaviorTree& bt = object.AddComponent<BehaviorTree>();
        bt.SetTree(tree);
        return {object, bt, recorder};
    }
    Actor Spawn(const AssetRef<BehaviorTreeAsset>& tree) { return Spawn(world, tree); }

    /// Steps one frame of `world` and returns what `actor` recorded meanwhile.
    std::string Step(Actor& actor, double seconds = kFrame) {
        actor.recorder.Take();
        world.Step(seconds);
        return actor.recorder.Take();
    }

private:
    int files_ = 0;
};

}  // namespace vek::engine::test
