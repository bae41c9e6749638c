// The shipped decision layers in play: the storm's music, the boss's lunge that breaks into a cut,
// its paired orb volleys, its roar when pressed, the finale's longer rest after a pounce and its
// close blows taking turns, and the player's guard that puts a lifted player back on the floor.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

using TreesInPlay = VekTest;

/// The boss's skills of a run other than its rests ("Idle", "Idle2"), in order; they point into
/// `events`, which must outlive them.
std::vector<const EventLine*> BossDecisions(const std::vector<EventLine>& events) {
    std::vector<const EventLine*> out;
    for (const EventLine& e : events)
        if (e.kind == "skill" && e.Field("actor") == "Boss" && !e.Field("name").starts_with("Idle")) out.push_back(&e);
    return out;
}
std::vector<const EventLine*> BossDecisions(std::vector<EventLine>&&) = delete;

int CountLog(const std::vector<EventLine>& events, const std::string& message) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "log" && e.Field("msg") == message;
    }));
}

TEST_F(TreesInPlay, TheStormTurnsTheMusicOnceWhenItBreaks) {
    const std::vector<EventLine> events = Headless(700, kTakeTheStick, {"--leveltest", "第四阶段"});
    const auto called = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "skill" && e.Field("actor") == "Boss" && e.Field("name") == "CallThunder";
    });
    ASSERT_NE(called, events.end());
    EXPECT_EQ(CountLog(events, "Boss: calls the storm"), 1);
    std::vector<const EventLine*> stormMusic;
    for (const EventLine& e : events)
        if (e.kind == "music" && e.Field("index") == "12") stormMusic.push_back(&e);
    ASSERT_EQ(stormMusic.size(), 1u) << "the storm piece starts once, however often the storm strikes";
    EXPECT_GE(stormMusic[0]->frame, called->frame);
}

TEST_F(TreesInPlay, ALungeThatReachesThePlayerBreaksIntoACut) {
    // The player backs away out of reach, then stands: the boss lunges to close in.
    const std::vector<EventLine> events =
        Headless(900, "0 stick 1 0\n2 stick 0 0\n300 stick 0 -1\n380 stick 0 0\n", {"--leveltest", "第二阶段"});
    const std::vector<const EventLine*> decisions = BossDecisions(events);
    bool brokeOff = false;
    for (size_t i = 0; i + 1 < decisions.size(); ++i) {
        const std::string next = decisions[i + 1]->Field("name");
        // The lunge lasts a second; a cut that starts well inside it took over from it.
        if (decisions[i]->Field("name") == "Approach" && (next == "LeftCut" || next == "RightCut") &&
            decisions[i + 1]->time - decisions[i]->time < 0.9)
            brokeOff = true;
    }
    EXPECT_TRUE(brokeOff);
}

TEST_F(TreesInPlay, OrbVolleysOfTheStormPhaseComeInPairs) {
    const std::vector<EventLine> events = Headless(900, kTakeTheStick, {"--leveltest", "第四阶段"});
    const std::vector<const EventLine*> decisions = BossDecisions(events);
    int volleys = 0;
    for (size_t i = 0; i < decisions.size(); ++i) {
        if (decisions[i]->Field("name") != "OrbVolley") continue;
        ++volleys;
        const bool paired = (i + 1 < decisions.size() && decisions[i + 1]->Field("name") == "OrbVolley") ||
                            (i > 0 && decisions[i - 1]->Field("name") == "OrbVolley");
        EXPECT_TRUE(paired) << "a lone volley at frame " << decisions[i]->frame;
    }
    EXPECT_GE(volleys, 2);
}

TEST_F(TreesInPlay, ThePressedBossRoarsOnceAboveSeventyTwoAndTheRoarReadiesItsCuts) {
    // The combo's three blows bring the gauge to the first blow's gift + 8 (3 and 5). Cuts cool down for 30 s
    // here, so a cut soon after the first one shows the roar's readying.
    struct Case {
        int gift;
        bool roars;
    } cases[] = {{64, false}, {65, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        std::filesystem::remove_all(Path("content"));
        content_ = VEK_CONTENT_DIR;
        EditContent("trees/boss.yaml", "cd: 2.5}", "cd: 30}");
        EditContent("trees/boss.yaml", "cd: 2.5}", "cd: 30}");
        EditContent("sequences/player/A1.yaml", "{type: MPMarker, MP: 3, time: 0.1}",
                    "{type: MPMarker, MP: " + std::to_string(c.gift) + ", time: 0.1}");
        std::filesystem::remove_all(Path("data"));
        const std::vector<EventLine> events = Fight(600, kComboScript);
        const std::vector<const EventLine*> decisions = BossDecisions(events);
        std::vector<const EventLine*> roars, cuts;
        for (const EventLine* e : decisions) {
            if (e->Field("name") == "Roar") roars.push_back(e);
            if (e->Field("name") == "LeftCut" || e->Field("name") == "RightCut" || e->Field("name") == "UpCut")
                cuts.push_back(e);
        }
        ASSERT_FALSE(cuts.empty()) << "the opening cut";
        if (!c.roars) {
            EXPECT_TRUE(roars.empty());
            EXPECT_EQ(CountLog(events, "Boss: roars, pressed"), 0);
            for (const EventLine* cut : cuts) EXPECT_LT(cut->time - cuts[0]->time, 1.2) << "only its return sweep";
            continue;
        }
        ASSERT_EQ(roars.size(), 1u) << "once in the phase";
        EXPECT_EQ(CountLog(events, "Boss: roars, pressed"), 1);
        // Its tell: a flare as it starts, then the ground shakes.
        const EventLine* tell = Find(events, "effect", "name", "BossTell", roars[0]->frame - 1);
        ASSERT_NE(tell, nullptr);
        EXPECT_LE(tell->frame, roars[0]->frame + 8);
        const EventLine* shake = Find(events, "shake", "", "", roars[0]->frame);
        ASSERT_NE(shake, nullptr);
        EXPECT_NEAR(shake->time - roars[0]->time, 0.6, 0.05);
        const auto next = std::find(decisions.begin(), decisions.end(), roars[0]) + 1;
        ASSERT_NE(next, decisions.end());
        EXPECT_TRUE(std::find(cuts.begin(), cuts.end(), *next) != cuts.end()) << (*next)->Field("name");
        EXPECT_NEAR((*next)->time - roars[0]->time, 1.6, 0.1) << "the cut follows the roar at once";
    }
}

TEST_F(TreesInPlay, TheFinaleRestsLongerAfterAPounceThanAfterACloseBlow) {
    // The player backs away at once: the boss pounces from afar, then strikes close.
    const std::vector<EventLine> events =
        Headless(1000, "0 stick 1 0\n2 stick 0 0\n10 stick 0 -1\n120 stick 0 0\n", {"--leveltest", "第五阶段"});
    const std::vector<const EventLine*> decisions = BossDecisions(events);
    bool pounced = false, struckClose = false;
    std::vector<std::string> closeBlows;
    for (const EventLine* e : decisions)
        if (e->Field("name") == "Crush" || e->Field("name") == "Sweep5") closeBlows.push_back(e->Field("name"));
    EXPECT_EQ(closeBlows, (std::vector<std::string>{"Crush", "Sweep5"})) << "the close blows take turns";
    for (size_t i = 0; i + 1 < decisions.size(); ++i) {
        const std::string name = decisions[i]->Field("name");
        const double gap = decisions[i + 1]->time - decisions[i]->time;
        if (name == "Pounce") {
            pounced = true;
            EXPECT_GT(gap, 4.3) << "the pounce's 2.2 s and a 2.2 s rest";
        } else if (name == "Crush" || name == "Sweep5") {
            struckClose = true;
            EXPECT_LT(gap, 4.0) << "a close blow's 2.2 s and a 1.5 s rest";
        }
    }
    EXPECT_TRUE(pounced);
    EXPECT_TRUE(struckClose);
}

TEST_F(TreesInPlay, APlayerLiftedOffTheGroundIsSetBackOnTheFloor) {
    const std::string script = "0 stick 1 0\n2 stick 0 0\n200 key O down\n203 key O up\n";
    const std::string guard = "player: off the ground, set back on the floor";
    EXPECT_EQ(CountLog(Headless(320, script, {"--leveltest", "第二阶段"}), guard), 0) << "a dodge stays on the floor";
    // The dodge's motion made to rise 3 units: the guard catches the player on the way up.
    EditContent("skills/player/DashUp_MR.yaml", "PosY: [[0, 0]]", "PosY: [[0, 0, 0, 10], [0.3, 3, 10, 0]]");
    EditContent("skills/player/DashRight_MR.yaml", "PosY: [[0, 0]]", "PosY: [[0, 0, 0, 10], [0.3, 3, 10, 0]]");
    EditContent("skills/player/DashLeft_MR.yaml", "PosY: [[0, 0]]", "PosY: [[0, 0, 0, 10], [0.3, 3, 10, 0]]");
    EXPECT_GT(CountLog(Headless(320, script, {"--leveltest", "第二阶段"}), guard), 0);
}

// The approach's joystick hint follows the player's way east, whatever device moves it: the
// scripted walk and the keys clear it, standing 2 s or pushing back west brings it back, and the
// duel never shows it.
TEST_F(TreesInPlay, TheApproachHintPointsEastWhileThePlayerIsNotOnTheWay) {
    auto hints = [](const std::vector<EventLine>& events) {
        std::vector<std::pair<int64_t, std::string>> out;
        for (const EventLine& e : events)
            if (e.kind == "ui" && e.Field("animator") == "摇杆提示") out.emplace_back(e.frame, e.Field("state"));
        return out;
    };
    // Frames 0-60: the scripted walk east. 120: the stick taken and released; W alone (toward
    // the hidden boss) from 200 is no way east; D from 300; A (west) from 360.
    const std::string script =
        "60 stick 1 0\n62 stick 0 0\n200 key W down\n230 key W up\n300 key D down\n330 key D up\n"
        "360 key A down\n380 key A up\n";
    const std::vector<std::pair<int64_t, std::string>> approach =
        hints(Headless(400, script, {"--leveltest", "第一阶段"}));
    EXPECT_EQ(approach, (std::vector<std::pair<int64_t, std::string>>{
                            {0, "Idle"}, {183, "摇杆提示右"}, {302, "Idle"}, {362, "摇杆提示右"}}));
    for (const auto& [frame, state] : hints(Headless(300, kTakeTheStick, {"--leveltest", "第二阶段"})))
        EXPECT_EQ(state, "Idle") << "frame " << frame;
}

TEST_F(TreesInPlay, AMovementKeyTakesTheScriptedWalkBackFromTheGame) {
    // A continued phase 2 starts with the game walking the player east. S pressed takes it back:
    // the dodge under it goes the way the keys point, not east.
    const std::vector<EventLine> events =
        Headless(100, "20 key S down\n40 key O down\n42 key O up\n60 key S up\n", {"--leveltest", "第二阶段"});
    const EventLine* dodge = nullptr;
    for (const EventLine& e : events)
        if (!dodge && e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name").starts_with("Dash"))
            dodge = &e;
    ASSERT_NE(dodge, nullptr);
    EXPECT_EQ(dodge->Field("name"), "DashDown");
}

}  // namespace
}  // namespace vek::e2e
