// The fight moves from phase to phase by the QTE: once the player's gauge is full the boss
// staggers, the world waits for the QTE strike, and the strike ends the phase it lands in.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace vek::e2e {
namespace {

// The shipped content with the first blow of the chain filling the whole gauge, so that one
// combo brings the stagger.
class PhaseChange : public VekTest {
public:
    // A combo from frame 190 fills the gauge; J at frame 400 answers the QTE.
    static constexpr const char* kComboThenStrike =
        "0 stick 1 0\n2 stick 0 0\n190 key J down\n193 key J up\n220 key J down\n223 key J up\n"
        "250 key J down\n253 key J up\n400 key J down\n404 key J up\n";

protected:
    void SetUp() override {
        VekTest::SetUp();
        EditContent("sequences/player/A1.yaml", "{type: MPMarker, MP: 3, time: 0.1}",
                    "{type: MPMarker, MP: 120, time: 0.1}");
    }
};

TEST_F(PhaseChange, TheQteStrikeEndsEachFightPhase) {
    struct Case {
        const char* start;
        const char* next;
        bool checkpoint;  // the step writes "阶段" = 5
    } cases[] = {{"第二阶段", "阶段3", false}, {"第三阶段", "阶段4", false}, {"第四阶段", "阶段5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::filesystem::remove_all(Path("data"));
        const std::vector<EventLine> events = Headless(700, kComboThenStrike, {"--leveltest", c.start});
        const EventLine* stagger = Find(events, "skill", "name", "Stagger");
        ASSERT_NE(stagger, nullptr) << "a full gauge staggers the boss";
        const EventLine* freeze = Find(events, "timescale", "value", "0", stagger->frame - 1);
        ASSERT_NE(freeze, nullptr) << "the world waits for the strike";
        const EventLine* strike = Find(events, "skill", "name", "A_QTE");
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(strike->frame, 400) << "J answers the QTE in the frame it goes down";
        const EventLine* rumble = Find(events, "rumble", "strength", "1", strike->frame - 1);
        ASSERT_NE(rumble, nullptr) << "the strike rumbles the gamepad";
        EXPECT_EQ(rumble->frame, strike->frame);
        const EventLine* next = Find(events, "progress", "state", c.next);
        ASSERT_NE(next, nullptr);
        EXPECT_GT(next->frame, strike->frame);
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const EventLine& e) { return e.kind == "progress"; }),
                  2)
            << "one phase on, not two";
        EXPECT_EQ(Find(events, "store", "key", "阶段") != nullptr, c.checkpoint);
    }
}

// The shipped content, played by someone who never stops pressing attack: the boss still gets up
// between chains, staggers once the gauge is full, and the next press is the QTE strike.
using Masher = VekTest;

TEST_F(Masher, AttackPressedEveryThirdOfASecondEndsThePhase) {
    std::string script;
    for (int f = 10; f < 1400; f += 6)
        script += std::to_string(f) + " key J down\n" + std::to_string(f + 1) + " key J up\n";
    const std::vector<EventLine> events = Headless(1400, script, {"--leveltest", "第二阶段", "--dt", "0.05"});
    const EventLine* stagger = Find(events, "skill", "name", "Stagger");
    ASSERT_NE(stagger, nullptr) << "a boss kept reeling still decides between chains";
    const EventLine* strike = Find(events, "skill", "name", "A_QTE", stagger->frame);
    ASSERT_NE(strike, nullptr) << "blows under way do not break the stagger";
    ASSERT_NE(Find(events, "progress", "state", "阶段3", strike->frame), nullptr)
        << "the strike lands: a later press does not start it again";
}

// The player's wisp darts to the boss as the gauge fills, hangs there while the world waits for
// the QTE strike, and glides back onto its perch by the player once the strike spends the gauge.
TEST_F(PhaseChange, TheWispMarksTheBossFromTheFullGaugeToTheStrike) {
    const std::vector<EventLine> events = Headless(520, kComboThenStrike, {"--leveltest", "第二阶段"});
    const auto wisp = [&](const std::string& kind, const std::string& name, int64_t after) -> const EventLine* {
        for (const EventLine& e : events)
            if (e.frame > after && e.kind == kind && e.Field("actor") == "Wisp" &&
                (name.empty() || e.Field("name") == name))
                return &e;
        return nullptr;
    };
    const EventLine* fill = Find(events, "skill", "name", "A1");  // its first blow fills the gauge
    const EventLine* stagger = Find(events, "skill", "name", "Stagger");
    ASSERT_TRUE(fill && stagger);
    const EventLine* freeze = Find(events, "timescale", "value", "0", stagger->frame - 1);
    const EventLine* strike = Find(events, "skill", "name", "A_QTE");
    ASSERT_TRUE(freeze && strike);

    const EventLine* seek = wisp("skill", "WispSeek", -1);
    ASSERT_NE(seek, nullptr);
    EXPECT_GT(seek->frame, fill->frame) << "it stays at the perch until the gauge is full";
    EXPECT_LE(seek->frame, fill->frame + 10) << "and sets off as it fills";
    const EventLine* arrived = wisp("teleport", "", seek->frame - 1);
    ASSERT_NE(arrived, nullptr);
    EXPECT_NEAR(FloorDistance(arrived->Field("to"), arrived->Field("target")), 1.5, 0.01) << "just before the boss";
    const EventLine* mark = wisp("skill", "WispMark", seek->frame);
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(mark->frame, freeze->frame) << "it is marking the boss when the world holds its breath";

    const EventLine* home = wisp("skill", "WispReturn", -1);
    ASSERT_NE(home, nullptr);
    EXPECT_GT(home->frame, strike->frame) << "it stays with the boss until the strike";
    EXPECT_LT(home->frame, strike->frame + 60) << "and leaves once the strike has spent the gauge";
    const EventLine* again = wisp("skill", "WispSeek", seek->frame);
    EXPECT_TRUE(!again || again->frame > home->frame) << "no second dart while it marks";
    const EventLine* landed = wisp("teleport", "", home->frame);
    ASSERT_NE(landed, nullptr);
    EXPECT_LT(FloorDistance(landed->Field("to"), landed->Field("target")), 0.01) << "right onto its perch";
    const EventLine* rest = wisp("skill", "", landed->frame - 1);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->Field("name"), "Idle");
}

}  // namespace
}  // namespace vek::e2e
