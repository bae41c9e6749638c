// The settings screen end to end: bindings set through it drive the next run of the game, every
// setting survives the restart, rumble follows its switch, and the screen is modal over the title
// and the pause screen and returns to where it came from.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

// Opens the settings from the title, binds the attack to L (the key pressed while it waits),
// and closes it again.
constexpr const char* kBindAttackToL =
    "2 click 打开设置\n5 click 设置_键盘_攻击\n8 key L down\n9 key L up\n12 click 关闭设置\n";

bool PlayerSkill(const std::vector<EventLine>& events, const std::string& name) {
    return std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name") == name;
    });
}

/// The last `store` of `key`, or null.
const EventLine* LastStore(const std::vector<EventLine>& events, const std::string& key) {
    const auto it = std::find_if(events.rbegin(), events.rend(),
                                 [&](const EventLine& e) { return e.kind == "store" && e.Field("key") == key; });
    return it == events.rend() ? nullptr : &*it;
}

int Count(const std::vector<EventLine>& events, const std::string& kind) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const EventLine& e) { return e.kind == kind; }));
}

class Settings : public VekTest {};

TEST_F(Settings, AnAttackKeyBoundOnTheScreenAttacksInTheNextRunAndTheOldKeyNoLonger) {
    const std::vector<EventLine> setup = Headless(20, kBindAttackToL);
    EXPECT_NE(Find(setup, "ui", "state", "设置打开"), nullptr);
    EXPECT_NE(Find(setup, "ui", "state", "设置关闭"), nullptr);
    const EventLine* stored = Find(setup, "store", "key", "settings.key.attack");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Field("value"), "11");  // L
    EXPECT_EQ(stored->frame, 8);
    EXPECT_FALSE(PlayerSkill(setup, "A1"));  // the key that was bound did not attack

    EXPECT_TRUE(PlayerSkill(Fight(230, "190 key L down\n193 key L up\n"), "A1"));
    EXPECT_FALSE(PlayerSkill(Fight(230, "190 key J down\n193 key J up\n"), "A1"));
}

TEST_F(Settings, EverySettingSurvivesTheRestartAndRumbleFollowsItsSwitch) {
    const std::vector<EventLine> on = Fight(320, kComboScript);
    EXPECT_NE(Find(on, "rumble", "strength", "0.35"), nullptr) << "a hit the player lands";
    EXPECT_NE(Find(on, "rumble", "strength", "0.8"), nullptr) << "a hit the player takes";

    const std::vector<EventLine> setup =
        Headless(30,
                 "2 click 打开设置\n5 click 设置_音乐减\n6 click 设置_音乐减\n7 click 设置_音效减\n8 click 设置_震动\n"
                 "9 click 设置_窗口大小\n10 click 设置_显示模式\n12 key Escape down\n13 key Escape up\n");
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"settings.music_volume", "8"},
                    {"settings.effects_volume", "9"},
                    {"settings.rumble", "0"},
                    {"settings.window_size", "1"},
                    {"settings.fullscreen", "1"}};
    for (const auto& e : expected) {
        const EventLine* stored = LastStore(setup, e.key);
        ASSERT_NE(stored, nullptr) << e.key;
        EXPECT_EQ(stored->Field("value"), e.value) << e.key;
    }
    EXPECT_NE(Find(setup, "ui", "state", "设置关闭"), nullptr) << "Escape closes the screen";

    // The next start reads them: the fight rumbles no more.
    const std::vector<EventLine> off = Fight(320, kComboScript);
    EXPECT_EQ(Count(off, "rumble"), 0);
    EXPECT_NE(Find(off, "hit", "attacker", "主角"), nullptr);
}

TEST_F(Settings, TheGamepadRumblesOnAPerfectDodge) {
    // The dodge starts just before the boss's opening leap lands (the QTE strike's rumble is
    // checked with the phase change it brings, phase_change_test.cpp).
    const std::vector<EventLine> events = Fight(120, "48 button dodge down\n51 button dodge up\n");
    const EventLine* dodge = Find(events, "hit", "outcome", "dodge");
    ASSERT_NE(dodge, nullptr);
    const EventLine* rumble = Find(events, "rumble", "strength", "0.5", dodge->frame - 1);
    ASSERT_NE(rumble, nullptr);
    EXPECT_EQ(rumble->frame, dodge->frame);
    EXPECT_EQ(rumble->Field("duration"), "0.2");
}

TEST_F(Settings, OverThePauseScreenNothingUnderItTakesAPressAndEscapeGoesBackToIt) {
    // Open over the pause, close with Escape: the game stays paused and its buttons work again.
    const std::vector<EventLine> back =
        Fight(90,
              "30 key Escape down\n31 key Escape up\n40 click 打开设置\n50 key Escape down\n51 key Escape up\n"
              "60 click 暂停后继续\n");
    const EventLine* closed = Find(back, "ui", "state", "设置关闭");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->frame, 50);
    const EventLine* resumed = Find(back, "timescale", "value", "1", 31);  // still paused until the continue
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->frame, 60);
    EXPECT_NE(Find(back, "ui", "state", "玩家暂停继续", 59), nullptr);

    // While it is open the pause screen's buttons are held: a click on one is a script error.
    Write("input.txt", "30 key Escape down\n31 key Escape up\n40 click 打开设置\n50 click 暂停后继续\n");
    const ProcessResult run = Vek({"--headless", "--frames", "90", "--content", content_.string(), "--input",
                                   Path("input.txt").string(), "--leveltest", "第三阶段"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("暂停后继续"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vek::e2e
