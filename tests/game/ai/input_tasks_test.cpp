// The input tasks read the player's intents as the input component publishes them each fixed step
// (phone mode; no on-screen joystick, so a scripted stick holds its values and `Move` is left as
// the test sets it).
#include "ai_fixture.h"

#include <map>

namespace vek::game {
namespace {

// Feeds stick and button states to a player's input component and checks what the tasks make of
// them. The constructor puts all probes on the same player before activation. A test then sets the
// raw state and calls Run, whose single frame both samples the input and ticks the tree; a
// finished probe does not restart, so earlier ones stay quiet. Stick values hold between runs,
// while a press has to be released and given time to expire.
class InputTasksTest : public test::AiTest {
protected:
    InputTasksTest() {
        player = w.AddActor("Player", CharacterType::Play, true);
        player.input->isPnone = true;
        w.AddSkill(player, "Idle", 1.0f, true);
        for (const char* kind : {"InputMove", "InputMove2D", "IsAttackA", "CheckDir2D"})
            probes[kind] = AddProbe(*player.object, std::string("{type: ") + kind + "}");
        for (const char* button : {"attackA", "attackB", "Roll"})
            probes[button] =
                AddProbe(*player.object, std::string("{type: IsPressButton, buttonEvent: ") + button + "}");
        roll = AddProbe(*player.object, "{type: ChangeRoll, Skill: {var: Skill}}", "  Skill: string\n");
        w.Activate();
        Step();
    }

    test::Actor player;
    // Look-ups use operator[], which adds an empty probe with a null tree for an unknown key, so
    // table rows must use the names filled in by the constructor.
    std::map<std::string, test::Probe> probes;
    test::Probe roll;
};

// 0.1 itself fails and 0.11 passes, whatever the sign. InputMove accepts either axis, but
// InputMove2D looks at x alone, so a full y of 1 still fails.
TEST_F(InputTasksTest, StickTestsCountAnAxisOnlyStrictlyAboveOneTenth) {
    struct Case {
        const char* task;
        float x, y;
        const char* expected;
    } cases[] = {
        {"InputMove", 0.1f, 0.0f, "Failure"},   {"InputMove", 0.11f, 0.0f, "Success"},
        {"InputMove", 0.0f, -0.1f, "Failure"},  {"InputMove", 0.0f, -0.11f, "Success"},
        {"InputMove", 0.0f, 0.0f, "Failure"},   {"InputMove2D", -0.11f, 0.0f, "Success"},
        {"InputMove2D", 0.1f, 0.0f, "Failure"}, {"InputMove2D", 0.0f, 1.0f, "Failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << " at (" << c.x << ", " << c.y << ")");
        player.input->SetWalk(c.x, c.y);
        EXPECT_EQ(Run(probes[c.task]), c.expected);
    }
}

TEST_F(InputTasksTest, ButtonTestsReadThePressWindowOfTheirButton) {
    struct Case {
        bool InputManager::*raw;  // the on-screen button's raw state
        const char* passes;       // the one probe that succeeds
    } cases[] = {
        {&InputManager::PhoneAttackA, "attackA"},
        {&InputManager::PhoneAttackB, "attackB"},
        {&InputManager::PhoneDash, "Roll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passes);
        // The raw flag stays set through the four runs below. They take 4 * 0.02 = 0.08 s, so even
        // IsAttackA, the last, reads inside the press window.
        player.input->*c.raw = true;
        for (const char* probe : {"attackA", "attackB", "Roll"})
            EXPECT_EQ(Run(probes[probe]), std::string(probe) == c.passes ? "Success" : "Failure") << probe;
        EXPECT_EQ(Run(probes["IsAttackA"]), std::string(c.passes) == "attackA" ? "Success" : "Failure");
        // Release comes first, then eleven frames, 0.22 s, so the next row starts with this
        // button's window closed.
        player.input->*c.raw = false;
        Step(11);  // the 0.2 s press window closes
        EXPECT_EQ(Run(probes[c.passes]), "Failure");
    }
}

// The task passes when x and the z of the facing have opposite signs: -1 while facing +z, or 1
// while facing -z. At 89 degrees that z is about 0.017 and still counts, so any tolerance around
// side-on must be smaller.
TEST_F(InputTasksTest, CheckDir2DWantsTheStickSidewaysAgainstTheFacingAlongDepth) {
    struct Case {
        float x;
        float yaw;  // degrees; 0 faces +z
        const char* expected;
    } cases[] = {
        {-1, 0, "Success"},
        {-1, 89, "Success"},
        {-1, 91, "Failure"},
        {-1, 180, "Failure"},
        {1, 180, "Success"},
        {1, 95, "Success"},
        {1, 0, "Failure"},
        {0, 0, "Failure"},
        {0, 180, "Failure"},
        // Side-on at exactly 90 degrees fails on both sides, whatever rounding leaves in z.
        {-1, 90, "Failure"},
        {1, 90, "Failure"},
        {-1, -90, "Failure"},
        {1, -90, "Failure"},
        {-1, 270, "Failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", yaw " << c.yaw);
        player.input->SetWalk(c.x, 0.0f);
        player.object->GetTransform().SetEulerAngles({0.0f, c.yaw, 0.0f});
        EXPECT_EQ(Run(probes["CheckDir2D"]), c.expected);
    }
}

TEST_F(InputTasksTest, ChangeRollNamesTheRollByTheStickWithHalfWayThresholds) {
    struct Case {
        float x, y;
        const char* skill;
    } cases[] = {
        {1, 0.49f, "Roll"},    {0, -0.49f, "Roll"},        {0, 0.5f, "RollUp"},
        {0.49f, -1, "RollUp"}, {0.5f, 1, "RollForwardUp"}, {-1, -1, "RollForwardUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        player.input->SetWalk(c.x, c.y);
        EXPECT_EQ(Run(roll), "Success");
        EXPECT_EQ(roll.Var<std::string>("Skill"), c.skill);
    }
}

}  // namespace
}  // namespace vek::game
