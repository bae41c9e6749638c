// The shipped fight played with the on-screen joystick and buttons alone (no key in the script):
// the same road a mouse or a finger takes.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

namespace vek::e2e {
namespace {

using OnScreenControls = VekTest;

TEST_F(OnScreenControls, TheStickAndButtonsWalkToTheBossChainTheComboAndDodge) {
    // As with the keys: the boss's opening leap and cut knock the player over; once up, three taps of
    // attack chain A1, A2 and A3, then the stick held left and dodge roll away (in phase 3 the roll
    // goes away from the side the boss's cut comes from: to the right of its left cut).
    const std::string script =
        "190 button attack down\n193 button attack up\n220 button attack down\n223 button attack up\n"
        "250 button attack down\n253 button attack up\n"
        "320 stick -1 0\n322 button dodge down\n325 button dodge up\n330 stick 0 0\n";
    ASSERT_EQ(script.find("key"), std::string::npos);
    std::vector<EventLine> events = Fight(340, script);

    // The player's own moves and the blows it lands, in order (entry, rests and hurts left out).
    std::vector<std::string> road;
    std::vector<std::string> intents;
    for (const EventLine& e : events) {
        const std::string skill = e.Field("name");
        if (e.kind == "skill" && e.Field("actor") == "主角" && skill != "Birth" && skill != "Idle" &&
            skill.rfind("Hurt_", 0) != 0)
            road.push_back(skill);
        if (e.kind == "hit" && e.Field("attacker") == "主角" && e.Field("target") == "Boss" &&
            e.Field("outcome") == "hurt")
            road.push_back("hit");
        if (e.kind == "intent" && e.Field("actor") == "主角" && e.Field("value") == "true")
            intents.push_back(std::to_string(e.frame) + " " + e.Field("field"));
    }
    EXPECT_EQ(road, (std::vector<std::string>{"A1", "hit", "A2", "hit", "A3", "hit", "Walk", "DashRight"}));
    // Each press opens its intent in the frame it went down.
    EXPECT_EQ(intents, (std::vector<std::string>{"190 attackA", "220 attackA", "250 attackA", "322 dash"}));
}

}  // namespace
}  // namespace vek::e2e
