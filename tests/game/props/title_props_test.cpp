/*
 * Steps the privacy panel and the idling menu figure through a simulated world frame by frame, and
 * checks what they leave behind: animator states, the stored preference, the quit request and
 * which button operations still answer. Each fixture builds its objects over PropWorld in its
 * constructor, before a frame has run, and the tests then advance it with Frames. Panel tests
 * press a button by its operation name after the first frame; figure tests watch whole seconds and
 * compare the states entered with their times.
 */
#include "game/props/title_props.h"

#include "engine/core/prefs.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "game/props/prop_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::PropWorld;

// The consent panel with its animator and its two buttons.
struct ConsentPanel : PropWorld {
    explicit ConsentPanel(int accepted) {
        // The member initializers below have already added the component, so the preference
        // arrives after that but before the first frame. With 0 the key stays absent instead of
        // holding 0, which the HasKey check for a refusal relies on.
        if (accepted) world.System<engine::Prefs>().SetInt("隐私条款", accepted);
        auto controller = std::make_shared<engine::UiAnimatorController>();
        controller->layers.push_back({"Base", {{"Idle", {}}, {"隐私展开", {}}, {"隐私关闭", {}}}, {}});
        panel.AddComponent<engine::UiAnimator>().controller =
            engine::AssetRef<engine::UiAnimatorController>("panel.yaml", controller);
        privacy.动画 = panel.GetComponent<engine::UiAnimator>();
        // The buttons are children of the panel, so hiding or destroying it takes them along.
        for (const char* operation : {"同意", "拒绝"})
            world.CreateObject(operation, &panel.GetTransform()).AddComponent<engine::UiButton>().operation = operation;
    }
    engine::Object& panel = world.CreateObject("隐私");
    // Its initializer uses `panel`, so it must stay declared after it.
    隐私& privacy = panel.AddComponent<隐私>();
    engine::UiOperations& operations = world.System<engine::UiOperations>();
};

TEST(Privacy, AFirstLaunchOpensThePanelAndAgreeingWritesTheKeyThenCloses) {
    ConsentPanel s(0);
    s.Frames(1);
    EXPECT_EQ(s.Count("\"state\":\"隐私展开\""), 1);
    ASSERT_TRUE(s.operations.Click("同意"));
    EXPECT_EQ(s.world.System<engine::Prefs>().GetInt("隐私条款"), 1);
    EXPECT_EQ(s.Count("\"store\""), 1);
    EXPECT_EQ(s.panel.GetComponent<engine::UiAnimator>()->CurrentState(), "隐私关闭");
    EXPECT_FALSE(s.world.QuitRequested());
}

TEST(Privacy, RefusingQuitsAtOnceAndWritesNothing) {
    ConsentPanel s(0);
    s.Frames(1);
    ASSERT_TRUE(s.operations.Click("拒绝"));
    EXPECT_TRUE(s.world.QuitRequested());
    EXPECT_EQ(s.world.QuitReason(), "隐私拒绝");
    EXPECT_FALSE(s.world.System<engine::Prefs>().HasKey("隐私条款"));
    EXPECT_EQ(s.Count("\"store\""), 0);
}

TEST(Privacy, AcceptedTermsHideThePanelBeforeItsFirstFrameAndItsButtonsWithIt) {
    ConsentPanel s(1);
    s.Frames(1);
    EXPECT_FALSE(s.panel.ActiveSelf());
    EXPECT_EQ(s.Count("隐私展开"), 0);
    EXPECT_FALSE(s.operations.Click("同意"));
    EXPECT_FALSE(s.operations.Click("拒绝"));
}

TEST(Privacy, TheOperationsGoWithThePanel) {
    ConsentPanel s(0);
    s.Frames(1);
    s.world.Destroy(s.panel);
    s.Frames(1);
    // The result and the quit flag are both checked: the operation must be neither found nor
    // carried out.
    EXPECT_FALSE(s.operations.Run("拒绝"));
    EXPECT_FALSE(s.world.QuitRequested());
}

// The menu figure: rest, a head-scratch that ends in a scratching loop, and fidgets that return
// to rest at their end.
struct Figure : PropWorld {
    explicit Figure(std::vector<std::string> fidgets) {
        animator = &Animate(
            figure, {{"Idle", 2.0f, true}, {"挠头", 1.0f, false}, {"挠头循环", 1.0f, true}, {"伸懒腰", 1.5f, false}},
            {{"Idle", "挠头", "挠头", false},
             {"挠头", "挠头循环", "", true},
             {"挠头循环", "伸懒腰", "伸懒腰", false},
             {"伸懒腰", "Idle", "", true}});
        show = &figure.AddComponent<ShowCharacter>();
        show->anim = animator;
        show->animList = std::move(fidgets);
    }
    /// Runs `seconds` at 60 frames a second; returns each state entered with its second.
    std::vector<std::pair<std::string, int>> Watch(int seconds) {
        std::vector<std::pair<std::string, int>> seen;
        for (int frame = 0; frame < seconds * 60; ++frame) {
            Frames(1);
            const std::string state(animator->CurrentState());
            // A state is noted only when its name changes, and integer division gives the whole
            // second: frame 600 is second 10, and so is frame 659.
            if (seen.empty() || seen.back().first != state) seen.emplace_back(state, frame / 60);
        }
        return seen;
    }
    engine::Object& figure = world.CreateObject("Figure");
    engine::Animator* animator = nullptr;
    ShowCharacter* show = nullptr;
};

TEST(ShowCharacter, FidgetsOncePerCooldownScratchingFirstThenFromItsList) {
    Figure s({"伸懒腰"});
    using Seen = std::vector<std::pair<std::string, int>>;
    // The cooldown is 10 s and keeps running during a fidget. The 1 s scratch from 10 reaches its
    // loop at 11; the 1.5 s stretch from 20 ends at 21.5, noted as 21; the next scratch still
    // comes at 30.
    EXPECT_EQ(s.Watch(35), (Seen{{"Idle", 0},
                                 {"挠头", 10},
                                 {"挠头循环", 11},
                                 {"伸懒腰", 20},
                                 {"Idle", 21},
                                 {"挠头", 30},
                                 {"挠头循环", 31}}));
    EXPECT_EQ(s.show->index, 0);
}

TEST(ShowCharacter, InTheScratchLoopAnEmptyListSetsNoTrigger) {
    Figure s({});
    // 25 s passes the second cooldown at 20 s, when the figure is in the loop and would pick from
    // its list.
    s.Watch(25);
    EXPECT_EQ(s.animator->CurrentState(), "挠头循环");
    EXPECT_FALSE(s.animator->TriggerSet("挠头"));
}

}  // namespace
}  // namespace vek::game
