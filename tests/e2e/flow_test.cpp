// The game flow end to end: the main menu of a first launch, the opening into phase 1, the start
// points of --leveltest, and a checkpoint that outlives the program.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

using GameFlow = VekTest;

// The answers to the cut-scenes' waits, at 0.05 s frames: J in the opening, the stick pushed
// sideways in the phase-2 cut-scene.
const std::string kAnswerOpening = "30 key J down\n31 key J up\n";
const std::string kAnswerPhase2 = "158 stick 1 0\n160 stick 0 0\n";

const EventLine* FindStore(const std::vector<EventLine>& events, const std::string& key, const std::string& value) {
    auto it = std::find_if(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "store" && e.Field("key") == key && e.Field("value") == value;
    });
    return it == events.end() ? nullptr : &*it;
}

TEST_F(GameFlow, AFirstLaunchOpensTheMainMenu) {
    const std::vector<EventLine> events = Headless(5, "");
    const EventLine* menu = Find(events, "progress", "state", "主菜单");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->frame, 0);
    EXPECT_NE(Find(events, "ui", "state", "主界面开始"), nullptr);
    EXPECT_NE(FindStore(events, "是否从主菜单开始", "1"), nullptr);
    EXPECT_NE(Find(events, "music", "index", "22"), nullptr) << "the title music";
    EXPECT_EQ(Find(events, "progress", "state", "阶段1"), nullptr);
}

TEST_F(GameFlow, StartPlaysTheOpeningIntoPhaseOneAndItsCheckpoint) {
    // 0.05 s frames: the opening runs 4.5 s, once its wait is answered with J.
    const std::vector<EventLine> events = Headless(120, "5 click 主菜单开始游戏\n" + kAnswerOpening, {"--dt", "0.05"});
    const EventLine* show = Find(events, "progress", "state", "ShowTime");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->frame, 5);
    EXPECT_NE(Find(events, "ui", "state", "主界面退出"), nullptr);
    const EventLine* phase1 = Find(events, "progress", "state", "阶段1");
    ASSERT_NE(phase1, nullptr);
    EXPECT_GT(phase1->frame, 30) << "after the opening, whose wait was answered at frame 30";
    const EventLine* checkpoint = FindStore(events, "阶段", "1");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->frame, phase1->frame);
    EXPECT_NE(Find(events, "music", "index", "4"), nullptr) << "the opening brings the phase-1 music";
}

TEST_F(GameFlow, LeveltestStartsEachPhase) {
    const std::pair<std::string, std::string> cases[] = {{"第一阶段", "阶段1"}, {"3", "阶段2"}, {"第三阶段", "阶段3"},
                                                         {"第四阶段", "阶段4"}, {"6", "阶段5"}, {"从头开始", "主菜单"}};
    for (const auto& [start, state] : cases) {
        SCOPED_TRACE(start);
        const std::vector<EventLine> events = Headless(2, "", {"--leveltest", start});
        const auto first =
            std::find_if(events.begin(), events.end(), [](const EventLine& e) { return e.kind == "progress"; });
        ASSERT_NE(first, events.end());
        EXPECT_EQ(first->Field("state"), state);
        EXPECT_EQ(first->frame, 0);
    }
}

TEST_F(GameFlow, ACheckpointSurvivesARestartOfTheProgram) {
    // First run: the opening, the approach and the phase-2 cut-scene reach the checkpoint 2.
    const std::vector<EventLine> first =
        Headless(260, "5 click 主菜单开始游戏\n" + kAnswerOpening + kAnswerPhase2, {"--dt", "0.05"});
    ASSERT_NE(FindStore(first, "阶段", "2"), nullptr);
    ASSERT_NE(Find(first, "progress", "state", "阶段2"), nullptr);

    // Second run on the same keys: the menu offers continue, which reloads into phase 2.
    const std::vector<EventLine> second = Headless(60, "5 click 主菜单继续游戏\n", {"--dt", "0.05"});
    EXPECT_NE(Find(second, "ui", "state", "主界面继续"), nullptr);
    const EventLine* written = FindStore(second, "是否从主菜单开始", "0");
    ASSERT_NE(written, nullptr);
    EXPECT_GE(written->time, 1.25) << "a second after the click";
    const long loads =
        std::count_if(second.begin(), second.end(), [](const EventLine& e) { return e.kind == "scene"; });
    EXPECT_EQ(loads, 2);
    const EventLine* resumed = Find(second, "progress", "state", "阶段2");
    ASSERT_NE(resumed, nullptr);
    EXPECT_GT(resumed->frame, written->frame);
}

}  // namespace
}  // namespace vek::e2e
