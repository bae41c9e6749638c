// Combat markers in the shipped fight: the boss's leap winds it (a tag) until its next left sweep,
// the finisher slows the world as it lands, and each of the player's blows fills the QTE gauge.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>

namespace vek::e2e {
namespace {

using CombatMarkersRun = VekTest;

using Events = std::vector<EventLine>;

Events::const_iterator FindFrom(const Events& events, Events::const_iterator from, const std::string& kind,
                                const std::string& key, const std::string& value) {
    return std::find_if(from, events.end(),
                        [&](const EventLine& e) { return e.kind == kind && e.Field(key) == value; });
}

bool IsBossSkill(const EventLine& e) { return e.kind == "skill" && e.Field("actor") == "Boss"; }

TEST_F(CombatMarkersRun, TheLeapWindsTheBossUntilItsNextLeftSweepWhichComesAlone) {
    const Events events = Fight(320, kComboScript);
    const auto leap = FindFrom(events, events.begin(), "skill", "name", "Thunder");
    ASSERT_NE(leap, events.end());
    const auto winded = FindFrom(events, leap, "tag", "tag", "疲");
    ASSERT_NE(winded, events.end()) << "the landing's marker tags the boss";
    EXPECT_EQ(winded->Field("actor"), "Boss");
    EXPECT_EQ(winded->Field("added"), "true");
    EXPECT_NEAR(winded->time - leap->time, 0.95, 1.0 / 60);

    const auto sweep = FindFrom(events, winded, "skill", "name", "LeftCut");
    ASSERT_NE(sweep, events.end()) << "the boss's first cut of this fight is a left sweep";
    const auto recovered = FindFrom(events, sweep, "tag", "tag", "疲");
    ASSERT_NE(recovered, events.end());
    EXPECT_EQ(recovered->Field("added"), "false");
    // At 1.05 s of the sweep's own clock: the hit-stop of a blow that lands holds it a few frames.
    EXPECT_GE(recovered->time - sweep->time, 1.05 - 1.0 / 60);
    EXPECT_LT(recovered->time - sweep->time, 1.05 + 10.0 / 60);
    EXPECT_EQ(std::find_if(sweep + 1, recovered, IsBossSkill), recovered)
        << "a winded boss's left sweep is not followed by the return sweep";
}

TEST_F(CombatMarkersRun, TheFinisherSlowsTheWorldAsItLandsAndEachBlowFillsTheGauge) {
    const Events events = Fight(320, kComboScript);
    const auto finisher = FindFrom(events, events.begin(), "skill", "name", "A3");
    ASSERT_NE(finisher, events.end());
    const auto landed = FindFrom(events, finisher, "hit", "attacker", "主角");
    ASSERT_NE(landed, events.end());
    ASSERT_EQ(landed->Field("outcome"), "hurt");
    const auto slow = FindFrom(events, finisher, "timescale", "value", "0.3");
    ASSERT_NE(slow, events.end());
    EXPECT_EQ(slow->frame, landed->frame);
    const auto back = FindFrom(events, slow, "timescale", "value", "1");
    ASSERT_NE(back, events.end());
    // 0.12 s of game time, give or take the frame the wait ends in (at most 0.3 / 60 s at 0.3).
    EXPECT_GE(back->time - slow->time, 0.12 - 1e-6);
    EXPECT_LT(back->time - slow->time, 0.12 + 0.3 / 60 + 1e-6);

    int blows = 0;
    for (const EventLine& hit : events) {
        if (hit.kind != "hit" || hit.Field("attacker") != "主角" || hit.Field("outcome") != "hurt") continue;
        ++blows;
        SCOPED_TRACE("the player's blow in frame " + std::to_string(hit.frame));
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
            return e.kind == "ui" && e.frame == hit.frame && e.Field("state") == "QTE增加提示";
        })) << "the blow's MP marker shows the gauge growing";
    }
    EXPECT_EQ(blows, 3);
}

}  // namespace
}  // namespace vek::e2e
