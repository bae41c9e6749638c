/*
 * Runs MyButton against a scripted raw input, one character per fixed step, and compares whole
 * timelines of its flags. ButtonProbe builds the button when it wakes, ticks it once in every
 * fixed step and appends one mark per flag, so a string index is a step number. The windows count
 * game time, which is why they stand still while the time scale is zero.
 */
#include "game/actor/my_button.h"

#include "fixed_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace vek::game {
namespace {

// Ticks one button in every fixed step with a scripted raw state and records its flags as one
// character per step ('#' set, '.' clear).
class ButtonProbe : public engine::Component {
public:
    std::string held;  // the raw state per step; '.' after its end
    std::string pressing, pressed, released, delaying, extending;
    // Optional because the button needs the world's clock, which the component can reach only once
    // it belongs to a world.
    std::optional<MyButton> button;

protected:
    void Awake() override { button.emplace(GetWorld().GetTime()); }
    void FixedUpdate() override {
        // The number of marks so far is the index of this step, so it must be read before anything
        // is appended to pressing.
        size_t step = pressing.size();
        button->Tick(step < held.size() && held[step] == '#');
        auto mark = [](std::string& s, bool on) { s.push_back(on ? '#' : '.'); };
        mark(pressing, button->IsPressing);
        mark(pressed, button->OnPressed);
        mark(released, button->OnReleased);
        mark(delaying, button->IsDelaying);
        mark(extending, button->IsExtending);
    }
};

std::string Repeat(int steps, char c) { return std::string(static_cast<size_t>(steps), c); }

// Steps are 0.02 s of game time; a 0.2 s window is ten steps.
TEST(MyButton, WindowsAndEdgesPerFixedStep) {
    // In the double press, the presses in steps 0 and 5 each open a ten-step window, and the
    // second restarts the first: delaying covers steps 0 to 14. The releases show in steps 1 and
    // 6, so extending covers 1 to 15.
    struct Case {
        const char* name;
        std::string held, pressed, released, delaying, extending;
    } cases[] = {
        {"single-tick press", "#", "#" + Repeat(59, '.'), "." + std::string("#") + Repeat(58, '.'),
         Repeat(10, '#') + Repeat(50, '.'), "." + Repeat(10, '#') + Repeat(49, '.')},
        {"held for one second", Repeat(50, '#'), "#" + Repeat(59, '.'), Repeat(50, '.') + '#' + Repeat(9, '.'),
         Repeat(10, '#') + Repeat(50, '.'), Repeat(50, '.') + Repeat(10, '#')},
        {"two presses 0.1 s apart", "#....#", "#....#" + Repeat(54, '.'), ".#....#" + Repeat(53, '.'),
         Repeat(15, '#') + Repeat(45, '.'), "." + Repeat(15, '#') + Repeat(44, '.')},
        {"never pressed", "", Repeat(60, '.'), Repeat(60, '.'), Repeat(60, '.'), Repeat(60, '.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        auto& counter = world.CreateObject("Counter").AddComponent<test::FixedStepCounter>();
        auto& probe = world.CreateObject("Button").AddComponent<ButtonProbe>();
        probe.held = c.held;
        test::StepFixed(world, counter, 60);
        std::string expectedPressing = c.held;
        for (char& ch : expectedPressing) ch = ch == '#' ? '#' : '.';
        // IsPressing mirrors the raw state, padded to the 60 steps run; a script may not be longer
        // than that.
        expectedPressing += Repeat(60 - static_cast<int>(c.held.size()), '.');
        EXPECT_EQ(probe.pressing, expectedPressing);
        EXPECT_EQ(probe.pressed, c.pressed);
        EXPECT_EQ(probe.released, c.released);
        EXPECT_EQ(probe.delaying, c.delaying);
        EXPECT_EQ(probe.extending, c.extending);
    }
}

TEST(MyButton, TimeScaleZeroHoldsTheWindowOpen) {
    engine::World world;
    auto& counter = world.CreateObject("Counter").AddComponent<test::FixedStepCounter>();
    auto& probe = world.CreateObject("Button").AddComponent<ButtonProbe>();
    probe.held = "#";
    // Uses up four of the ten steps of the press window.
    test::StepFixed(world, counter, 4);

    world.GetTime().SetTimeScale(0.0f);
    for (int frame = 0; frame < 120; ++frame) world.Step(1.0 / 60.0);
    EXPECT_EQ(counter.steps, 4);  // no fixed step, so no tick
    EXPECT_TRUE(probe.button->IsDelaying);

    world.GetTime().SetTimeScale(1.0f);
    // Six more steps complete the ten, as if the two seconds of frozen frames had not passed; the
    // next one closes the window.
    test::StepFixed(world, counter, 6);
    EXPECT_EQ(probe.delaying, Repeat(10, '#'));
    test::StepFixed(world, counter, 1);
    EXPECT_FALSE(probe.button->IsDelaying);
}

}  // namespace
}  // namespace vek::game
