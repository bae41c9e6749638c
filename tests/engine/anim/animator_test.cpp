#include "engine/anim/animator.h"

#include "alloc_counter.h"

#include "engine/anim/animation_player.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace vek::engine {
namespace {

constexpr double kFrame = 0.125;  // exact in binary

/// Switches to `clip` at once, from its start when `fromStart`.
ClipTransition Cut(const char* clip, bool fromStart = false) {
    return {clip, 0.0f, 1.0f, fromStart ? std::optional<float>(0.0f) : std::nullopt};
}

// A figure with a rest loop, a one-shot scratch that ends in a scratching loop, and a wave that
// returns to rest at its end when asked to.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        for (auto [name, length, looping] : {std::tuple{"Rest", 1.0f, true},
                                             {"Scratch", 0.5f, false},
                                             {"ScratchLoop", 1.0f, true},
                                             {"Wave", 0.5f, true}}) {
            AnimationClip& clip = clips_.emplace_back();
            clip.name = name;
            clip.length = length;
            clip.looping = looping;
            player_.AddClip(clip);
        }
        auto& c = *controller_;
        c.states = {{"Idle", Cut("Rest")},
                    {"挠头", Cut("Scratch", true)},
                    {"挠头循环", Cut("ScratchLoop")},
                    {"Wave", Cut("Wave")}};
        c.transitions = {{"Idle", "挠头", "挠头", false},
                         {"挠头", "挠头循环", "", true},
                         {"挠头循环", "Wave", "Wave", false},
                         {"Wave", "Idle", "Back", true}};
        animator_.controller = AssetRef<AnimatorController>("figure.yaml", controller_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_.Step(kFrame);
    }
    std::string State() const { return std::string(animator_.CurrentState()); }
    std::string Clip() { return player_.CurrentState().Clip() ? player_.CurrentState().Clip()->name : ""; }

    std::deque<AnimationClip> clips_;  // outlive the world, as loaded content does
    std::shared_ptr<AnimatorController> controller_ = std::make_shared<AnimatorController>();
    World world_;
    Object& figure_ = world_.CreateObject("Figure");
    AnimationPlayer& player_ = figure_.AddComponent<AnimationPlayer>();
    Animator& animator_ = figure_.AddComponent<Animator>();
};

TEST_F(AnimatorTest, EntersTheDefaultStateBeforeTheFirstFrameAndPlaysItsClip) {
    EXPECT_EQ(State(), "");
    Frames(1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Clip(), "Rest");
}

TEST_F(AnimatorTest, TriggerLeavesAtOnceAndTheClipEndLeadsOnWithoutAnExtraFrame) {
    Frames(1);
    animator_.SetTrigger("挠头");
    Frames(1);
    EXPECT_EQ(State(), "挠头");
    EXPECT_FALSE(animator_.TriggerSet("挠头")) << "the transition consumed its trigger";
    Frames(2);  // 0.375 s into a 0.5 s clip (the entering frame advanced it too)
    EXPECT_EQ(State(), "挠头");
    Frames(1);  // the clip reaches its end in this frame's Animation phase
    EXPECT_EQ(State(), "挠头循环");
    EXPECT_EQ(Clip(), "ScratchLoop");
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatUsesItAndAtEndWithTriggerNeedsBoth) {
    Frames(1);
    const uint64_t before = bench::AllocationCount();
    animator_.SetTrigger("Wave");  // no transition out of Idle uses it: it stays set
    animator_.SetTrigger("Back");
    EXPECT_EQ(bench::AllocationCount() - before, 0u) << "room for every trigger is made at start";
    animator_.ResetTrigger("Back");
    Frames(4);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator_.TriggerSet("Wave"));
    ASSERT_TRUE(animator_.Play("挠头循环"));
    Frames(1);
    EXPECT_EQ(State(), "Wave");

    Frames(8);  // the looping wave passes its end many times, but "Back" is not set
    EXPECT_EQ(State(), "Wave");
    animator_.SetTrigger("Back");
    Frames(1);  // its clip has reached an end already, so the trigger alone now leads back
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateChangesNothingAndResetClearsATrigger) {
    Frames(1);
    EXPECT_FALSE(animator_.Play("Dance"));
    EXPECT_EQ(State(), "Idle");
    animator_.SetTrigger("挠头");
    animator_.ResetTrigger("挠头");
    Frames(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, ADisabledAnimatorTakesNoTransitionUntilEnabledAgain) {
    Frames(1);
    ASSERT_TRUE(animator_.Play("挠头"));
    animator_.SetEnabled(false);
    Frames(6);  // past the clip's end
    EXPECT_EQ(State(), "挠头");
    animator_.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(State(), "挠头循环") << "the end it reached while disabled still counts";
}

TEST(AnimatorWithoutPlayer, DoesNothing) {
    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Idle", Cut("Rest")}};
    World world;
    Animator& animator = world.CreateObject("Lone").AddComponent<Animator>();
    animator.controller = AssetRef<AnimatorController>("lone.yaml", controller);
    world.Step(kFrame);
    EXPECT_EQ(animator.CurrentState(), "");
    EXPECT_FALSE(animator.Play("Idle"));
}

}  // namespace
}  // namespace vek::engine
