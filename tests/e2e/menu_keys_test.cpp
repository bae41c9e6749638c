// Every screen worked with the keys alone: the consent, the title, the pause screen, the death
// screen and the closing words, each moved through and pressed with the keyboard's keys, never a
// click.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/store/data_dir.h"
#include "engine/store/store.h"

#include <string>
#include <vector>

namespace vek::e2e {
namespace {

class MenuKeys : public VekTest {
protected:
    /// The keys of a player who gave the consent and, with a `checkpoint` phase, plays on from it
    /// at the next start, or is offered it on the title (`onTitle`); without one the game starts on
    /// the title.
    void Played(int checkpoint = 0, bool onTitle = false) {
        engine::Log log;
        auto keys = engine::KeyValueStore::Open(Path("data") / engine::kStoreFileName, log);
        keys->Set("隐私条款", 1);
        if (checkpoint == 0) return;
        keys->Set("是否从主菜单开始", onTitle ? 1 : 0);
        keys->Set("阶段", checkpoint);
    }
};

/// `key` tapped at `frame` (down, and up in the next frame).
std::string Tap(int frame, const std::string& key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key + " up\n";
}

TEST_F(MenuKeys, TheConsentAndTheTitleAreAnsweredWithKeys) {
    // Enter agrees (the consent's first focus); on the title Down then W comes back to start,
    // and Space presses it.
    const std::vector<EventLine> events =
        Headless(240, Tap(60, "Return") + Tap(100, "Down") + Tap(110, "W") + Tap(120, "Space"));
    const EventLine* agreed = Find(events, "store", "key", "隐私条款");
    ASSERT_NE(agreed, nullptr) << "the consent is remembered";
    EXPECT_EQ(agreed->frame, 60);
    EXPECT_EQ(agreed->Field("value"), "1");
    const EventLine* start = Find(events, "progress", "state", "ShowTime");
    ASSERT_NE(start, nullptr) << "the title's start was pressed";
    EXPECT_EQ(start->frame, 120);
    EXPECT_EQ(Find(events, "quit", "reason", "quit"), nullptr) << "the focus never rested on quit when pressed";
}

TEST_F(MenuKeys, WithACheckpointEnterOnTheTitleContinues) {
    Played(2, true);
    const std::vector<EventLine> events = Headless(140, Tap(40, "Return"));
    const EventLine* pressed = Find(events, "ui", "state", "主界面继续按钮");
    ASSERT_NE(pressed, nullptr) << "continue had the focus";
    EXPECT_EQ(pressed->frame, 40);
    EXPECT_NE(Find(events, "progress", "state", "阶段2", 40), nullptr) << "from the checkpoint";
}

TEST_F(MenuKeys, DownOnTheTitlePressedWithEnterQuits) {
    // Without the Up the focus stays one button down, on quit: the move is real.
    const std::vector<EventLine> events = Headless(240, Tap(60, "Return") + Tap(100, "Down") + Tap(120, "Return"));
    EXPECT_EQ(Find(events, "progress", "state", "ShowTime"), nullptr);
    const EventLine* quit = Find(events, "quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_GE(quit->frame, 120);
    EXPECT_NE(quit->Field("reason"), "frames") << "the game left on its own, before the last frame";
}

TEST_F(MenuKeys, ThePauseScreenContinuesWithKeysAndTheFightKeepsItsKeys) {
    // In the fight J attacks (the pause button is no screen); paused, S and the Up arrow come back
    // to continue, J presses nothing and Enter presses it.
    Played(3);
    const std::vector<EventLine> events =
        Fight(120, Tap(10, "J") + Tap(30, "Escape") + Tap(50, "S") + Tap(60, "Up") + Tap(70, "J") + Tap(80, "Return"));
    const EventLine* pause = Find(events, "ui", "state", "玩家暂停");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->frame, 30);
    const EventLine* again = Find(events, "ui", "state", "玩家暂停继续");
    ASSERT_NE(again, nullptr) << "continue was pressed";
    EXPECT_EQ(again->frame, 80);
    EXPECT_NE(Find(events, "timescale", "value", "1", 79), nullptr);
    EXPECT_EQ(Find(events, "store", "key", "是否从主菜单开始", 30), nullptr) << "not retry: the focus came back up";
    const EventLine* blow = Find(events, "intent", "field", "attackA");
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->frame, 10) << "J attacked before the pause";
}

TEST_F(MenuKeys, TheSettingsScreenIsReachedAndABindingSetWithKeys) {
    // Title: Down twice to settings, Enter. Settings: Right twice, from the music volume to the
    // attack's key; Enter waits for a key, and the next one, an arrow, is bound, not a move.
    Played();
    const std::vector<EventLine> events =
        Headless(130, Tap(30, "Down") + Tap(40, "Down") + Tap(50, "Return") + Tap(70, "Right") + Tap(80, "Right") +
                          Tap(90, "Return") + Tap(100, "Up") + Tap(110, "Escape"));
    const EventLine* open = Find(events, "ui", "state", "设置打开");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->frame, 50);
    const EventLine* bound = Find(events, "store", "key", "settings.key.attack");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->frame, 100);
    EXPECT_EQ(bound->Field("value"), std::to_string(static_cast<int>(engine::Key::Up)));
    const EventLine* closed = Find(events, "ui", "state", "设置关闭");
    ASSERT_NE(closed, nullptr) << "Escape still goes back";
    EXPECT_EQ(closed->frame, 110);
}

TEST_F(MenuKeys, AfterADeathEnterTriesAgainAndAKeyDismissesTheClosingWords) {
    Played(5);
    // Standing still, three blows land; Enter on the death screen's first focus tries again.
    const std::string script = Tap(380, "Return") + Rhythm(480, 1540) + Tap(2100, "Space");
    const std::vector<EventLine> events = Headless(2140, script, {"--dt", "0.05"});

    const EventLine* screen = Find(events, "ui", "state", "角色死亡");
    ASSERT_NE(screen, nullptr);
    EXPECT_LT(screen->frame, 380);
    const EventLine* retry = Find(events, "store", "key", "是否从主菜单开始", 379);
    ASSERT_NE(retry, nullptr) << "try again was pressed";
    EXPECT_LT(retry->frame, 420) << "as the screen's fade ends";
    EXPECT_EQ(retry->Field("value"), "0");
    const EventLine* again = Find(events, "progress", "state", "阶段5", retry->frame);
    ASSERT_NE(again, nullptr);

    const EventLine* words = Find(events, "ui", "state", "结束语开始", again->frame);
    ASSERT_NE(words, nullptr) << "the fight was won";
    const EventLine* title = Find(events, "progress", "state", "主菜单", words->frame);
    ASSERT_NE(title, nullptr) << "the closing words went back to the title";
    EXPECT_GE(title->frame, 2100) << "not before the key";
}

}  // namespace
}  // namespace vek::e2e
