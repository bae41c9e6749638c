// The boss's motion in the shipped fight: its cuts turn toward the player while it winds up, its
// blink slam teleports it next to the player, and the slowed moment before that slam waits for the
// hinted dodge button, which no other button answers.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vek::e2e {
namespace {

// The player strafes around the boss after its opening leap and cut, so that the boss's next cut
// starts facing where the player was; then backs away, which the boss answers with its blink.
constexpr const char* kStrafeAndRetreat = "186 key A down\n270 key A up\n330 key S down\n420 key S up\n";

/// Angle in degrees between two yaws.
double Gap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// The shipped content with the boss's orb branch taken out, so that its blink answers the
// retreat on its own and no orb knocks the player about in the middle of it.
class Motion : public VekTest {
protected:
    void SetUp() override {
        VekTest::SetUp();
        EditContent("trees/boss.yaml", "            - {type: IsCD, cdKey: {var: OrbAt}, cd: 4}\n",
                    "            - {type: IsCD, cdKey: {var: OrbAt}, cd: 100000}\n");
    }
};

TEST_F(Motion, TheBossTurnsTowardThePlayerWhileItWindsUpACut) {
    std::vector<EventLine> events = Fight(330, kStrafeAndRetreat);
    bool turned = false;
    for (auto it = events.begin(); it != events.end(); ++it) {
        const std::string name = it->Field("name");
        if (it->kind != "skill" || it->Field("actor") != "Boss" || name.find("Cut") == std::string::npos) continue;
        // The wind-up's look-at clip reports its turn when it ends, before the blow (the turn in
        // the cut's first frame is the rest state's, which the cut replaced).
        auto windUp = std::find_if(it + 1, events.end(), [&](const EventLine& e) {
            return e.frame > it->frame && e.kind == "turn" && e.Field("actor") == "Boss" &&
                   e.Field("track") == "锁定轨道";
        });
        ASSERT_NE(windUp, events.end());
        const double from = std::stod(windUp->Field("from")), to = std::stod(windUp->Field("to")),
                     aim = std::stod(windUp->Field("aim"));
        SCOPED_TRACE(name + " in frame " + std::to_string(it->frame));
        EXPECT_LT(Gap(to, aim), 0.5) << "faces the player when the blow comes";
        turned = turned || Gap(from, aim) > 3.0;
    }
    EXPECT_TRUE(turned) << "one cut started facing away from the strafing player and turned to it";
}

TEST_F(Motion, TheBlinkTeleportsNextToThePlayerAndItsSlowedMomentWaitsForTheDodge) {
    const std::vector<EventLine> first = Fight(520, kStrafeAndRetreat);
    ASSERT_NE(Find(first, "skill", "name", "Blink"), nullptr);
    const EventLine* teleport = Find(first, "teleport");
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->Field("actor"), "Boss");
    EXPECT_GT(FloorDistance(teleport->Field("from"), teleport->Field("target")), 4.0);
    EXPECT_NEAR(FloorDistance(teleport->Field("to"), teleport->Field("target")), 2.2, 0.01);
    const EventLine* hint = Find(first, "hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Field("key"), "闪避");
    const auto hintAt = first.begin() + (hint - first.data());
    auto slow = std::find_if(std::make_reverse_iterator(hintAt), first.crend(),
                             [](const EventLine& e) { return e.kind == "timescale"; });
    ASSERT_NE(slow, first.crend());
    EXPECT_EQ(slow->frame, hint->frame);
    EXPECT_EQ(slow->Field("value"), "0.2");
    // Unanswered, the moment lasts to its clip's end and the slam knocks the player down.
    EXPECT_NE(Find(first, "skill", "name", "Hurt_Down"), nullptr);

    // The same run, answered: the attack button first (no answer), then the hinted dodge.
    const int64_t h = hint->frame;
    std::ostringstream script;
    script << kStrafeAndRetreat << h + 5 << " button attack down\n"
           << h + 8 << " button attack up\n"
           << h + 15 << " button dodge down\n"
           << h + 19 << " button dodge up\n";
    std::vector<EventLine> answered = Fight(520, script.str());
    auto restored = std::find_if(answered.begin(), answered.end(),
                                 [h](const EventLine& e) { return e.frame > h && e.kind == "timescale"; });
    ASSERT_NE(restored, answered.end());
    EXPECT_EQ(restored->Field("value"), "1");
    EXPECT_EQ(restored->frame, h + 15) << "the wrong button did nothing; the hinted one answered at once";
    auto dodge = std::find_if(restored, answered.end(), [](const EventLine& e) {
        return e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name").rfind("Dash", 0) == 0;
    });
    EXPECT_NE(dodge, answered.end()) << "the player's decisions resume and take the dodge";
}

}  // namespace
}  // namespace vek::e2e
