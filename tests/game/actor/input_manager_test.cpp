/*
 * Drives InputManager through real world frames with simulated keys and an on-screen joystick,
 * then checks the stick target, the smoothed movement, the button flags and the logged intents.
 * HeldKeys feeds key states in at each frame's poll, and PlayerFixture links joystick,
 * StateManager, AnimationPlayer and InputManager. A test sets the devices first, advances by whole
 * fixed steps, and reads the fields afterwards, because a device change has no effect on them
 * until a step has run.
 */
#include "game/actor/input_manager.h"

#include "game/actor/state_manager.h"

#include "engine/anim/animation_player.h"
#include "engine/core/world.h"
#include "engine/ui/fixed_joystick.h"

#include "fixed_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using engine::Key;
using engine::Vec2;

// The keys a test holds, applied at each frame's poll as a device would (so a key taken this frame
// reads as gone down).
struct HeldKeys final : engine::InputSource {
    // Indexed by the numeric value of Key; the braces start every key as released.
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    // Writes all keys on each poll, the released ones too, so clearing an entry is enough to let a
    // key go.
    void Poll(engine::World&, engine::InputState& state) override {
        for (size_t k = 0; k < held.size(); ++k) state.SetHeld(static_cast<Key>(k), held[k]);
    }
};

// A player actor with an on-screen joystick (centre (100, 100), radius 100 pixels).
struct PlayerFixture {
    explicit PlayerFixture(bool phone) {
        world.SetInputSource(&keys);
        // Created before the player so that the counter runs first within a fixed step, as
        // FixedStepCounter asks.
        counter = &world.CreateObject("Counter").AddComponent<test::FixedStepCounter>();
        stick = &world.CreateObject("摇杆").AddComponent<engine::FixedJoystick>();
        stick->center = {100.0f, 100.0f};
        stick->radius = 100.0f;
        // Holds back Awake until the constructor ends. The components refer to each other and need
        // their settings, so all fields below must be assigned before any of them wakes.
        engine::World::CreationBatch batch(world);
        engine::Object& player = world.CreateObject("Player");
        sm = &player.AddComponent<StateManager>();
        sm->ID = "Player";
        animancer = &player.AddComponent<engine::AnimationPlayer>();
        sm->animancer = animancer;
        input = &player.AddComponent<InputManager>();
        input->sm = sm;
        input->isPnone = phone;
        input->_ParameterX = "MoveX";
        input->_ParameterY = "MoveY";
        sm->input = input;
    }
    void Steps(int count) { test::StepFixed(world, *counter, count); }
    // Turns axes into a pointer position in pixels: (0.5, -0.5) presses at (150, 50). The pointer
    // stays down until OnPointerUp, so the deflection lasts over later steps.
    void Stick(Vec2 axes) { stick->OnPointerDown(stick->center + axes * stick->radius); }
    // Changes only the listed keys; others keep their state. The world sees the change at its next
    // poll.
    void Hold(std::initializer_list<Key> list, bool held = true) {
        for (Key k : list) keys.held[static_cast<size_t>(k)] = held;
    }
    // Dereferences both lookups unchecked, so call it only once the parameters exist; the tests
    // step the world first.
    Vec2 AnimParameters() const {
        const engine::AnimParameters& p = animancer->Parameters();
        return {p.Get(*p.Find("MoveX")), p.Get(*p.Find("MoveY"))};
    }

    // Declared before the world, hence destroyed after it, because the world keeps a pointer to
    // this source.
    HeldKeys keys;
    engine::World world;
    test::FixedStepCounter* counter = nullptr;
    engine::FixedJoystick* stick = nullptr;
    StateManager* sm = nullptr;
    engine::AnimationPlayer* animancer = nullptr;
    InputManager* input = nullptr;
};

// Each axis snaps to -1, 0 or 1 around a threshold of 0.1, then the pair is mapped from the square
// onto the unit disc. (0.5, -0.5) becomes the target (1, -1), whose length is brought back to 1 as
// (0.7071, -0.7071).
TEST(InputManager, PhoneStickIsQuantisedAndMappedOntoTheDisc) {
    struct Case {
        Vec2 axes;
        Vec2 target;
        Vec2 onDisc;
    } cases[] = {
        {{0.05f, 0.9f}, {0, 1}, {0, 1}},
        {{0.5f, -0.5f}, {1, -1}, {0.70710677f, -0.70710677f}},
        {{-0.2f, 0.1f}, {-1, 0}, {-1, 0}},  // exactly 0.1 is not above the threshold
        {{0.0f, 0.0f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axes.x << ", " << c.axes.y);
        PlayerFixture f(true);
        f.Stick(c.axes);
        f.Steps(1);
        EXPECT_EQ(f.input->TargetX, c.target.x);
        EXPECT_EQ(f.input->TargetY, c.target.y);
        EXPECT_NEAR(f.input->GetTargetVec2().x, c.onDisc.x, 1e-5f);
        EXPECT_NEAR(f.input->GetTargetVec2().y, c.onDisc.y, 1e-5f);
    }
}

// Either device works alone in both modes; the mode only decides who steers when both are
// deflected. Opposite keys cancel on their axis, and keys that cancel out count as no deflection.
// J, K and O stand for attackA, attackB and dash.
TEST(InputManager, KeysAndOnScreenControlsBothWorkAndTheLeaderSteersWhenBothAreDeflected) {
    struct Case {
        bool phone;  // the on-screen joystick leads
        std::initializer_list<Key> held;
        Vec2 joystick;
        Vec2 target;
        bool attackA, attackB, dash;
    } cases[] = {
        {false, {Key::A, Key::D}, {0, 0}, {0, 0}, false, false, false},
        {false, {Key::D, Key::W}, {0, 0}, {1, 1}, false, false, false},
        {false, {Key::S, Key::A}, {0, 0}, {-1, -1}, false, false, false},
        {false, {Key::W, Key::S, Key::D}, {0, 0}, {1, 0}, false, false, false},
        {false, {Key::J}, {0, 0}, {0, 0}, true, false, false},
        {false, {Key::K, Key::O}, {0, 0}, {0, 0}, false, true, true},
        {true, {Key::J, Key::K, Key::O}, {0, 0}, {0, 0}, true, true, true},  // keys press in phone mode too
        {true, {Key::D}, {0, 0}, {1, 0}, false, false, false},               // and steer while the joystick rests
        {false, {}, {-0.5f, 0.5f}, {-1, 1}, false, false, false},            // the joystick steers in desktop mode
        {false, {Key::D}, {0.05f, 0.08f}, {1, 0}, false, false, false},      // a joystick in its dead band is at rest
        {false, {Key::D}, {-1, 0}, {1, 0}, false, false, false},             // both deflected: the keys lead
        {true, {Key::D}, {-1, 0}, {-1, 0}, false, false, false},             // both deflected: the joystick leads
        {true, {Key::A, Key::D}, {0, 1}, {0, 1}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phone " << c.phone << ", joystick " << c.joystick.x << ", "
                                        << c.joystick.y);
        PlayerFixture f(c.phone);
        f.Hold(c.held);
        // Also called for (0, 0): a finger resting on the centre is down but not deflected, so it
        // must not take the steering from the keys.
        f.Stick(c.joystick);
        f.Steps(1);
        EXPECT_EQ(Vec2(f.input->TargetX, f.input->TargetY), c.target);
        EXPECT_EQ(f.input->attackA, c.attackA);
        EXPECT_EQ(f.input->attackB, c.attackB);
        EXPECT_EQ(f.input->dash, c.dash);
        EXPECT_FALSE(f.input->PhoneAttackA || f.input->PhoneAttackB || f.input->PhoneDash);  // keys are not on-screen
    }
}

// A button fed by two devices is held while either holds it, so letting go of one must give no
// release edge.
TEST(InputManager, LettingGoOfOneDeviceLeavesTheOtherHolding) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        PlayerFixture f(phone);
        f.Stick({0, 1});
        f.input->AttackDown();
        f.Hold({Key::J, Key::D});
        f.Steps(2);
        // Only the keys go up; the joystick and the on-screen attack stay down.
        f.Hold({Key::J, Key::D}, false);
        f.Steps(1);
        EXPECT_EQ(Vec2(f.input->TargetX, f.input->TargetY), Vec2(0, 1));  // the joystick still held forward
        EXPECT_TRUE(f.input->ButtonA->IsPressing);
        EXPECT_FALSE(f.input->ButtonA->OnReleased);

        // The devices swap between two fixed steps: the on-screen controls go up and the keys down
        // before the next step samples them. The button never reads as up, and W gives the same
        // (0, 1) as the joystick did.
        f.stick->OnPointerUp();
        f.input->AttackUp();
        f.Hold({Key::W, Key::J});
        f.Steps(1);
        EXPECT_EQ(Vec2(f.input->TargetX, f.input->TargetY), Vec2(0, 1));  // the keys carry on
        EXPECT_TRUE(f.input->ButtonA->IsPressing);
        EXPECT_FALSE(f.input->ButtonA->OnReleased);
    }
}

TEST(InputManager, WithoutAnOnScreenJoystickTheKeysStillSteer) {
    PlayerFixture f(true);
    // Phone mode would let the joystick lead, so its absence has to be tolerated. The fixture's
    // stick pointer dangles from here on; Stick must not be called in this test.
    f.world.DestroyImmediate(f.stick->GetObject());
    f.Hold({Key::A});
    f.Steps(5);
    EXPECT_EQ(f.input->TargetX, -1.0f);
    EXPECT_LT(f.input->Move.x, -0.1f);
}

// The expected values fit x * sqrt(1 - y*y/2), and the same with the axes swapped. (0.5, 0.5)
// gives 0.5 * sqrt(0.875) = 0.4677. For (2, 1) the y factor would be the root of 1 - 2 = -1, and
// the result must be 0 instead of NaN, while x is 2 * sqrt(0.5) = 1.4142.
TEST(InputManager, SquareToCircle) {
    struct Case {
        Vec2 in, out;
    } cases[] = {
        {{1, 1}, {0.70710677f, 0.70710677f}},
        {{-1, 0}, {-1, 0}},
        {{0, 1}, {0, 1}},
        {{0.5f, 0.5f}, {0.46770716f, 0.46770716f}},
        {{2, 0}, {2, 0}},  // outside the square: no NaN
        {{2, 1}, {1.41421354f, 0}},
    };
    for (const Case& c : cases) {
        Vec2 out = InputManager::SquareToCircle(c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-6f) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-6f) << c.in.x << ", " << c.in.y;
    }
}

// A scripted walk overrides the devices until the player steers afresh: a joystick deflection
// beyond the dead band, or a movement key that goes down after the walk began.
TEST(InputManager, SetWalkHoldsUntilTheJoystickOrAMovementKeyPressedAfterIt) {
    PlayerFixture phone(true);
    phone.input->SetWalk(1, 0);
    phone.Steps(25);  // 0.5 s
    EXPECT_EQ(phone.input->TargetX, 1.0f);
    EXPECT_GT(phone.input->Move.x, 0.95f);
    EXPECT_TRUE(phone.input->InputTarget);

    phone.Stick({0.08f, 0.05f});  // within the dead band: still scripted
    phone.Steps(1);
    EXPECT_TRUE(phone.input->InputTarget);
    EXPECT_EQ(phone.input->TargetX, 1.0f);

    phone.Stick({0.0f, -0.5f});
    phone.Steps(1);  // the deflection ends the scripted stick; this step keeps its values
    EXPECT_FALSE(phone.input->InputTarget);
    EXPECT_EQ(Vec2(phone.input->TargetX, phone.input->TargetY), Vec2(1, 0));
    phone.Steps(1);
    EXPECT_EQ(Vec2(phone.input->TargetX, phone.input->TargetY), Vec2(0, -1));

    // Keys held from before the walk began do not end it; a movement key pressed after it does.
    PlayerFixture desktop(false);
    // J and then W go down in separate steps before SetWalk, so at the start of the walk both are
    // old presses.
    desktop.Hold({Key::J});
    desktop.Steps(1);
    desktop.Hold({Key::J, Key::W});
    desktop.Steps(1);
    desktop.input->SetWalk(1, 0);
    desktop.Steps(10);
    EXPECT_TRUE(desktop.input->InputTarget);
    EXPECT_EQ(Vec2(desktop.input->TargetX, desktop.input->TargetY), Vec2(1, 0));
    desktop.Hold({Key::J, Key::W, Key::A});
    // Two steps, as with the joystick above, leave room for a step that ends the walk yet keeps
    // its values. W is still held, so A adds to it and the target is (-1, 1).
    desktop.Steps(2);
    EXPECT_FALSE(desktop.input->InputTarget);
    EXPECT_EQ(Vec2(desktop.input->TargetX, desktop.input->TargetY), Vec2(-1, 1));  // the keys again

    // The attack key is no movement key: it leaves the walk alone.
    PlayerFixture attacking(false);
    attacking.input->SetWalk(1, 0);
    attacking.Hold({Key::J});
    attacking.Steps(2);
    EXPECT_TRUE(attacking.input->InputTarget);
}

// Raw button state is read once per fixed step. A press and release that both fall between two
// steps leave no trace, while a press that a step has seen keeps attackA set for 0.2 s even after
// release.
TEST(InputManager, RawButtonsAreSampledNotLatched) {
    PlayerFixture f(true);
    f.Steps(1);
    f.input->AttackDown();
    f.input->AttackUp();  // both between two fixed steps
    f.Steps(1);
    EXPECT_FALSE(f.input->attackA);

    f.input->AttackDown();
    f.Steps(1);
    f.input->AttackUp();
    EXPECT_TRUE(f.input->attackA);
    // With the step that saw the press this makes ten steps of 0.02 s, the whole window; the
    // eleventh clears the flag.
    f.Steps(9);
    EXPECT_TRUE(f.input->attackA);  // 0.2 s press window
    f.Steps(1);
    EXPECT_FALSE(f.input->attackA);
}

// After release, Move returns to zero, but the animation parameters stay at the last direction, so
// the two must not be fed from one value.
TEST(InputManager, MoveDecaysWhileAnimationParametersKeepTheLastDirection) {
    PlayerFixture f(true);
    // The y of 0.05 lies in the dead band, so the target is (-1, 0).
    f.Stick({-1, 0.05f});
    f.Steps(25);
    EXPECT_NEAR(f.input->Move.x, -1.0f, 0.02f);
    EXPECT_NEAR(f.AnimParameters().x, -1.0f, 0.1f);

    f.stick->OnPointerUp();
    float previous = f.input->Move.x;
    // Move.x climbs from about -1 towards 0, so each value may not fall below the one before nor
    // rise above 0. Fifty steps are one second.
    for (int step = 0; step < 50; ++step) {
        f.Steps(1);
        EXPECT_GE(f.input->Move.x, previous);  // smooth decay, no overshoot past 0
        EXPECT_LE(f.input->Move.x, 0.0f);
        previous = f.input->Move.x;
    }
    EXPECT_NEAR(f.input->Move.x, 0.0f, 1e-3f);
    EXPECT_NEAR(f.AnimParameters().x, -1.0f, 1e-3f);
    EXPECT_NEAR(f.AnimParameters().y, 0.0f, 1e-3f);
    EXPECT_EQ(f.input->GetSmoothedParameter()->TargetValue(), Vec2(-1, 0));
}

TEST(InputManager, IntentEventsOnEveryFlagChange) {
    PlayerFixture f(true);
    std::vector<std::string> intents;
    // Keeps only intent lines and cuts off what precedes the actor field, so the comparison covers
    // actor, field and value.
    f.world.Events().AddListener([&](const std::string& line) {
        if (line.find("\"ev\":\"intent\"") != std::string::npos) intents.push_back(line.substr(line.find("\"actor\"")));
    });
    // Attack is pressed before dash, yet dash is logged first: changes within one step come in the
    // order InputManager reports them, not in call order.
    f.input->AttackDown();
    f.input->DashDown();
    f.Steps(1);
    f.input->AttackUp();
    // Long enough for both 0.2 s windows to close. Dash turns false here although it is still
    // held, so the DashUp that follows logs nothing.
    f.Steps(15);
    f.input->DashUp();
    // The QTE control shows up as the attackB intent.
    f.input->QTEDown();
    f.Steps(1);
    EXPECT_EQ(intents, (std::vector<std::string>{
                           R"("actor":"Player","field":"dash","value":true})",
                           R"("actor":"Player","field":"attackA","value":true})",
                           R"("actor":"Player","field":"dash","value":false})",
                           R"("actor":"Player","field":"attackA","value":false})",
                           R"("actor":"Player","field":"attackB","value":true})",
                       }));
}

}  // namespace
}  // namespace vek::game
