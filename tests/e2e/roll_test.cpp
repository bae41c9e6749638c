// The player's dodges in the shipped fight: the dodge pressed again while a dodge plays rolls as
// the dodge ends, and the stick decides which roll; a dodge out of a light cut follows its sweep.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

using Roll = VekTest;

// As in the on-screen controls' run: the boss's opening knocks the player over, three blows land,
// then the stick is held and the dodge pressed at 334 (the dodge ends at 358, its last part
// opens at 352, and a press counts for 12 frames); `second` presses it again (0: not at all).
std::string DodgeScript(const std::string& stick, int second) {
    std::string script =
        "190 key J down\n193 key J up\n220 key J down\n223 key J up\n250 key J down\n253 key J up\n"
        "332 stick " +
        stick + "\n334 key O down\n335 key O up\n";
    if (second > 0) script += std::to_string(second) + " key O down\n" + std::to_string(second + 1) + " key O up\n";
    return script + "370 stick 0 0\n";
}

/// The player's skills from the dodge on, in order.
std::vector<std::string> Moves(const std::vector<EventLine>& events) {
    std::vector<std::string> moves;
    for (const EventLine& e : events)
        if (e.frame >= 334 && e.kind == "skill" && e.Field("actor") == "主角") moves.push_back(e.Field("name"));
    return moves;
}

TEST_F(Roll, TheDodgePressedAgainDuringADodgeRollsAsItEndsTheWayTheStickPicks) {
    struct Case {
        const char* stick;
        const char* roll;
    };
    for (const Case& c : {Case{"-1 0", "Roll"}, Case{"0 1", "RollUp"}, Case{"0.8 0.8", "RollForwardUp"}}) {
        SCOPED_TRACE(c.stick);
        std::vector<std::string> moves = Moves(Fight(372, DodgeScript(c.stick, 346)));
        ASSERT_GE(moves.size(), 2u);
        EXPECT_EQ(moves[0].rfind("Dash", 0), 0u) << moves[0];
        EXPECT_EQ(moves[1], c.roll);
    }
}

TEST_F(Roll, ADodgeAloneOrASecondPressOutsideItsLastPartDoesNotRoll) {
    for (int second : {0, 336, 362}) {
        SCOPED_TRACE(second);
        for (const std::string& move : Moves(Fight(380, DodgeScript("-1 0", second))))
            EXPECT_EQ(move.rfind("Roll", 0), std::string::npos) << move;
    }
}

TEST_F(Roll, AnAttackPressedLateInTheRollStartsTheChainAgain) {
    // The roll starts as the dodge ends; the boss's cut meets the dodge (a perfect dodge, time at
    // half speed for a while), so the roll's last part opens near frame 390.
    std::vector<std::string> moves = Moves(Fight(420, DodgeScript("-1 0", 346) + "388 key J down\n389 key J up\n"));
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves[1], "Roll");
    EXPECT_EQ(moves[2], "A1");
}

// A dodge out of a light cut's recovery: with the stick at rest it slips forward past the side
// the blade swept (A1 right, A2 left), turned sideways near the boss; a held stick still picks
// the way. A boss reeling sideways from the cut breaks out with its counter.
TEST_F(Roll, ADodgeOutOfALightCutFollowsTheSweepAndInvitesTheCounterOfAReelingBoss) {
    struct Case {
        const char* phase;
        const char* script;  // after the stick is taken back from the scripted walk
        const char* dash;
        bool counter;
    };
    const Case cases[] = {
        {"第三阶段", "190 key J down\n193 key J up\n212 key O down\n215 key O up\n", "DashRight", true},
        {"第三阶段", "190 key J down\n193 key J up\n212 key J down\n215 key J up\n234 key O down\n237 key O up\n",
         "DashLeft", true},
        {"第三阶段", "190 key J down\n193 key J up\n208 stick 0 -1\n212 key O down\n215 key O up\n", "DashDown", true},
        // The approach: the boss stands far off, hidden and at rest.
        {"第一阶段", "100 key J down\n103 key J up\n122 key O down\n125 key O up\n", "DashUpRight", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " " + c.dash);
        const std::vector<EventLine> events =
            Headless(260, kTakeTheStick + std::string(c.script), {"--leveltest", c.phase});
        auto dash = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
            return e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name").starts_with("Dash");
        });
        ASSERT_NE(dash, events.end());
        EXPECT_EQ(dash->Field("name"), c.dash);
        const bool countered = std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
            return e.kind == "skill" && e.Field("actor") == "Boss" && e.Field("name") == "CounterAttack" &&
                   e.frame == dash->frame;
        });
        EXPECT_EQ(countered, c.counter);
    }
}

}  // namespace
}  // namespace vek::e2e
