// Interface animators: the two ways of playing, transitions with triggers and exit time, layers,
// unscaled time, the `ui` event, and controller files with their errors.
#include "engine/ui/ui_animator.h"
#include "engine/content/assets.h"
#include "engine/content/type_registry.h"
#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vek::engine {
namespace {

// Plays a two-layer controller built in memory on a live world, then loads controllers from YAML.
// Each state made here has one curve that sets Panel's x, so a test reads how far a clip has run
// straight from the rectangle: 展开 covers 100 units in 1 second. The first fixture steps the world
// in 0.1 s frames and collects event lines; the second writes a.yaml into a scratch directory and
// loads it through Assets. A state started before the first frame shows time 0 in that frame, so
// after n frames it is (n - 1) * 0.1 s in.
UiState State(std::string name, float length, Curve x, bool loop = false) {
    UiState s;
    s.name = std::move(name);
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.curves.push_back({"Panel", UiProperty::AnchoredX, std::move(x)});
    return s;
}

class UiAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = std::make_shared<UiAnimatorController>();
        UiLayerDef base;
        base.states.push_back(State("Idle", 1.0f, Curve::Constant(0)));
        base.states.push_back(State("展开", 1.0f, Curve::Linear(0, 0, 1, 100)));
        base.states.push_back(State("退出", 0.5f, Curve::Constant(-50)));
        // The clip's name differs from the state's, so a test can tell CurrentClip() from
        // CurrentState().
        base.states.back().clip.name = "Exit_Idle";
        base.transitions.push_back({"展开", "Idle", "", 1.0f});            // back to rest after one play
        // Without an exit time this one can fire at any moment of Idle, on the first frame after
        // the trigger is set.
        base.transitions.push_back({"Idle", "退出", "关", std::nullopt});  // on the trigger
        UiLayerDef blink;
        UiState off;
        off.name = "灭";
        off.clip.curves.push_back({"Panel", UiProperty::ColorA, Curve::Constant(1.0f)});
        blink.states.push_back(off);
        UiState on;
        on.name = "亮";
        on.clip.curves.push_back({"Panel", UiProperty::ColorA, Curve::Constant(0.25f)});
        blink.states.push_back(on);
        controller->layers = {base, blink};

        // The listener is in place before any object exists, so the events of the very first frame
        // are recorded too.
        world_.Events().AddListener([this](const std::string& line) { events_.push_back(line); });
        // The batch stays open until SetUp returns, by which time the animator has its controller.
        World::CreationBatch batch(world_);
        Object& root = world_.CreateObject("菜单");
        // This name is the path the curves use: the animator sits on the parent and drives the
        // rectangle and image of this child.
        Object& panel = world_.CreateObject("Panel", &root.GetTransform());
        rect_ = &panel.AddComponent<RectTransform>();
        image_ = &panel.AddComponent<UiImage>();
        animator_ = &root.AddComponent<UiAnimator>();
        animator_->controller = AssetRef<UiAnimatorController>("ui/animators/test.yaml", controller);
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world_.Step(dt);
    }
    World world_;
    RectTransform* rect_;
    UiImage* image_;
    UiAnimator* animator_;
    std::vector<std::string> events_;
};

TEST_F(UiAnimatorTest, StartsInTheDefaultStatesAndAnnouncesEveryStart) {
    EXPECT_TRUE(events_.empty()) << "nothing before the first frame";
    Frames(1);
    EXPECT_EQ(animator_->CurrentState(0), "Idle");
    EXPECT_EQ(animator_->CurrentState(1), "灭");
    EXPECT_EQ(animator_->CurrentState(2), "");
    animator_->PlayFromStart("展开");
    // Two lines come from the first frame, one for each layer's default state, and the third from
    // PlayFromStart, which announces at once without a further frame.
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_NE(events_[0].find(R"("ev":"ui","animator":"菜单","state":"Idle")"), std::string::npos) << events_[0];
    EXPECT_NE(events_[2].find(R"("state":"展开")"), std::string::npos) << events_[2];
}

TEST_F(UiAnimatorTest, PlayFromStartRestartsAndPlayLeavesTheCurrentStateRunning) {
    animator_->PlayFromStart("展开");
    Frames(5);  // 0.4 s in: the first frame shows time 0
    EXPECT_NEAR(rect_->anchoredPosition.x, 40.0f, 1e-3f);
    animator_->Play("展开");
    // The sixth frame brings the clip to 0.5 s, so x is 50; a restart by Play would have shown 0
    // here.
    Frames(1);
    EXPECT_NEAR(rect_->anchoredPosition.x, 50.0f, 1e-3f) << "no restart";
    const size_t before = events_.size();
    animator_->PlayFromStart("展开");
    // No frame is stepped in between: PlayFromStart writes the pose of time 0 itself.
    EXPECT_NEAR(rect_->anchoredPosition.x, 0.0f, 1e-3f) << "restarted at time 0";
    EXPECT_EQ(events_.size(), before + 1);
    // 亮 exists only on the second layer. PlayFromStart refuses it, while Play looks through the
    // layers and starts it where it belongs.
    EXPECT_FALSE(animator_->PlayFromStart("亮")) << "not on the first layer";
    EXPECT_TRUE(animator_->Play("亮")) << "found on its own layer";
    EXPECT_EQ(animator_->CurrentState(1), "亮");
    EXPECT_EQ(animator_->CurrentState(0), "展开") << "the other layer runs on";
    // Play, too, applies the new state's values before the next frame.
    EXPECT_FLOAT_EQ(image_->color.a, 0.25f);
    EXPECT_FALSE(animator_->Play("nowhere"));
}

TEST_F(UiAnimatorTest, TransitionsWaitForTheirExitTimeAndConsumeTheirTrigger) {
    animator_->PlayFromStart("展开");
    Frames(10);  // 0.9 s
    EXPECT_EQ(animator_->CurrentState(), "展开");
    Frames(1);  // 1.0 s: the exit time
    EXPECT_EQ(animator_->CurrentState(), "Idle");
    // The frame that takes the transition already shows the new state: x is Idle's 0, not the 100
    // at the end of 展开.
    EXPECT_FLOAT_EQ(rect_->anchoredPosition.x, 0.0f);
    Frames(3);
    EXPECT_EQ(animator_->CurrentState(), "Idle") << "no trigger yet";
    animator_->SetTrigger("关");
    Frames(1);
    EXPECT_EQ(animator_->CurrentState(), "退出");
    EXPECT_EQ(animator_->CurrentClip(), "Exit_Idle");
    EXPECT_FLOAT_EQ(rect_->anchoredPosition.x, -50.0f);
    // Back in the state the trigger leads out of: had the transition left the trigger set, one of
    // the next two frames would move to 退出 again.
    animator_->PlayFromStart("Idle");
    Frames(2);
    EXPECT_EQ(animator_->CurrentState(), "Idle") << "the trigger was used up";
}

TEST_F(UiAnimatorTest, UnscaledAnimatorsRunWhileTheGameIsStopped) {
    world_.GetTime().SetTimeScale(0.0f);
    animator_->PlayFromStart("展开");
    Frames(4);
    EXPECT_FLOAT_EQ(rect_->anchoredPosition.x, 0.0f) << "scaled time stands still";
    // The switch is made in mid-play and the clip carries on from where it stood. The frame at
    // time 0 was spent while time was stopped, so three frames now add the full 0.3 s, which is x
    // = 30.
    animator_->unscaledTime = true;
    Frames(3);
    EXPECT_NEAR(rect_->anchoredPosition.x, 30.0f, 1e-3f);
}

// Loads controller files as the engine does. The UI types have to be registered before a load, and
// each test starts with a scratch directory that is removed afterwards.
class UiAnimatorFile : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes(registry_);
        root_ = TestScratchDir("vek_ui_animator");
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::vector<ContentError> Load(const std::string& yaml) {
        // The stream is a temporary, so the file is closed and complete before Assets reads it.
        // Opening it truncates what an earlier call wrote, which lets one test load several
        // controllers in turn.
        std::ofstream(root_ / "a.yaml") << "type: UiAnimatorController\n" << yaml;
        // These Assets end with the call; the tests go on reading the controller through
        // controller_.
        Assets assets(root_, registry_);
        std::vector<ContentError> errors;
        controller_ = assets.Load<UiAnimatorController>("a.yaml", errors);
        return errors;
    }
    TypeRegistry registry_;
    std::filesystem::path root_;
    AssetRef<UiAnimatorController> controller_;
};

TEST_F(UiAnimatorFile, ReadsLayersStatesClipsAndTransitions) {
    const auto errors = Load(R"(layers:
  - name: Base
    states:
      - {name: Idle}
      - name: 展示
        clip: {name: Show, length: 0.5, curves: [{path: Panel, property: color.a, curve: [[0, 0], [0.5, 1]]}]}
    transitions:
      - {from: 展示, to: Idle, exitTime: 1}
)");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_EQ(controller_->layers.size(), 1u);
    const UiState& show = controller_->layers[0].states[1];
    EXPECT_EQ(show.clip.name, "Show");
    ASSERT_EQ(show.clip.curves.size(), 1u);
    EXPECT_EQ(show.clip.curves[0].property, UiProperty::ColorA);
    // Halfway along the 0.5 s from 0 to 1, which gives 0.5 if the two keys are joined by a
    // straight line.
    EXPECT_FLOAT_EQ(show.clip.curves[0].curve.Evaluate(0.25f), 0.5f);
}

TEST_F(UiAnimatorFile, BadControllersAreErrorsAtTheirField) {
    struct Case {
        const char* yaml;
        const char* field;
    };
    // In order: a state name used twice, a transition to an unknown state, a transition with
    // neither trigger nor exit time, a clip of no length, an unknown property, and a controller
    // without layers.
    const Case cases[] = {
        {"layers: [{states: [{name: A}, {name: A}]}]", "states[1].name"},
        {"layers: [{states: [{name: A}], transitions: [{from: A, to: B, exitTime: 1}]}]", "transitions[0].to"},
        {"layers: [{states: [{name: A}], transitions: [{from: A, to: A}]}]", "transitions[0]"},
        {"layers: [{states: [{name: A, clip: {length: 0}}]}]", "length"},
        {"layers: [{states: [{name: A, clip: {curves: [{property: colour, curve: [[0, 1]]}]}}]}]", "property"},
        {"layers: []", "layers"},
    };
    for (const Case& c : cases) {
        const auto errors = Load(c.yaml);
        ASSERT_FALSE(errors.empty()) << c.yaml;
        // Only the first error is looked at, and the field need only appear somewhere in its text.
        EXPECT_NE(errors.front().ToString().find(c.field), std::string::npos) << errors.front().ToString();
    }
}

TEST_F(UiAnimatorFile, AReloadedControllerTakesEffectAtTheNextPlay) {
    std::ofstream(root_ / "a.yaml") << "type: UiAnimatorController\nlayers: [{states: [{name: Idle}, {name: Old}]}]\n";
    // Load() is not used here, because Reload has to run on the same Assets that loaded the file.
    Assets assets(root_, registry_);
    std::vector<ContentError> errors;
    controller_ = assets.Load<UiAnimatorController>("a.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    World world;
    auto& animator = world.CreateObject("Menu").AddComponent<UiAnimator>();
    animator.controller = controller_;
    world.Step(0.1);
    // Old is left playing, and the rewritten file below no longer has a state of that name.
    ASSERT_TRUE(animator.Play("Old"));

    std::ofstream(root_ / "a.yaml", std::ios::trunc)
        << "type: UiAnimatorController\nlayers: [{states: [{name: Idle}, {name: New}]}]\n";
    const Assets::ReloadReport report = assets.Reload({"a.yaml"});
    ASSERT_TRUE(report.errors.empty()) << report.errors.front().ToString();
    EXPECT_EQ(report.replaced, std::vector<std::string>{"a.yaml"});
    world.Step(0.1);
    EXPECT_EQ(animator.CurrentState(0), "Old") << "the state under way plays on";
    EXPECT_TRUE(animator.PlayFromStart("New"));
    EXPECT_EQ(animator.CurrentState(0), "New");
    // One more frame runs on the reloaded controller; it has no check of its own and need only
    // complete.
    world.Step(0.1);
}

}  // namespace
}  // namespace vek::engine
