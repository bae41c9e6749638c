// The player's pause end to end: Escape stops the world under the pause screen and its music,
// and the screen's continue button brings both back.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <string>

namespace vek::e2e {
namespace {

using PauseRun = VekTest;

TEST_F(PauseRun, EscapeFreezesUnderThePauseMusicAndContinueBringsBothBack) {
    const std::vector<EventLine> events = Fight(90, "5 key Escape down\n6 key Escape up\n60 click 暂停后继续\n");
    const EventLine* fight = Find(events, "music", "index", "8");
    ASSERT_NE(fight, nullptr) << "the fight's music plays before the pause";

    const EventLine* stop = Find(events, "timescale", "value", "0");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->frame, 5);
    // The screen and the pause music begin in the same frame.
    for (const EventLine* e : {Find(events, "ui", "state", "玩家暂停"), Find(events, "music", "index", "22")}) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->frame, 5) << e->kind;
    }

    // The continue button is on the pause screen, so the click found it shown; game time stood
    // still while the screen was up.
    const EventLine* again = Find(events, "timescale", "value", "1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->frame, 60);
    EXPECT_DOUBLE_EQ(again->time, stop->time);
    const auto back = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "music" && e.frame == 60 && e.Field("index") == "8";
    });
    EXPECT_NE(back, events.end()) << "the fight's music again";
    EXPECT_NE(Find(events, "ui", "state", "玩家暂停继续"), nullptr);
}

TEST_F(PauseRun, EscapeWhilePausedChangesNothing) {
    const std::vector<EventLine> events = Fight(40, "5 key Escape down\n6 key Escape up\n20 key Escape down\n");
    const long pauses = std::count_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "ui" && e.Field("state") == "玩家暂停";
    });
    EXPECT_EQ(pauses, 1);
}

}  // namespace
}  // namespace vek::e2e
