// The whole game end to end, played by a script a person could have played: the consent, the
// title, the opening, the approach, the fight through its five phases with a fixed rhythm of
// blows and dodges (it reacts to nothing, so the fight has to be winnable that way), the closing
// and its words, and the title again; and a death in phase 5 with the retry from its checkpoint.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

using WholeGame = VekTest;

// Frames of 0.05 s: a playthrough of some minutes stays a few thousand frames.
const std::vector<std::string> kFrames{"--dt", "0.05"};

/// The values of `field` over the events of `kind`, in log order.
std::vector<std::string> Values(const std::vector<EventLine>& events, const std::string& kind, const std::string& field,
                                const std::string& key = "", const std::string& value = "") {
    std::vector<std::string> values;
    for (const EventLine& e : events)
        if (e.kind == kind && (key.empty() || e.Field(key) == value)) values.push_back(e.Field(field));
    return values;
}

/// True when `wanted` appears in `values` in this order (other values may come between).
bool InOrder(const std::vector<std::string>& values, const std::vector<std::string>& wanted) {
    auto at = values.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, values.end(), w);
        if (at == values.end()) return false;
        ++at;
    }
    return true;
}

TEST_F(WholeGame, AFirstLaunchIsPlayedThroughTheFivePhasesAndTheClosingBackToTheTitle) {
    // The menu, the opening (answered with J), the scripted walk and the phase-2 cut-scene (the
    // stick pushed sideways), then the fight from frame 180; the closing words are dismissed.
    const std::string script =
        "1 click 同意\n8 click 主菜单开始游戏\n30 key J down\n31 key J up\n"
        "140 stick 1 0\n142 stick 0 0\n" +
        Rhythm(180, 7900) + "8000 click 结束语退出\n";
    const std::vector<EventLine> events = Headless(8040, script, kFrames);

    EXPECT_EQ(Values(events, "progress", "state"),
              (std::vector<std::string>{"主菜单", "ShowTime", "阶段1", "ShowTime", "阶段2", "阶段3", "阶段4", "阶段5",
                                        "ShowTime", "主菜单", "主菜单"}))
        << "every state in order, the last one after the closing words' reload";
    EXPECT_EQ(Values(events, "store", "value", "key", "阶段"), (std::vector<std::string>{"1", "2", "5"}));
    EXPECT_EQ(Values(events, "store", "value", "key", "END"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Values(events, "store", "value", "key", "隐私条款"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Values(events, "scene", "name").size(), 2u) << "one load at start, one after the closing words";

    // Pressed (the player's gauge above 72), the boss roars once in each of the fight phases 2 to 4.
    std::vector<std::string> roaredIn;
    std::string progress;
    for (const EventLine& e : events) {
        if (e.kind == "progress") progress = e.Field("state");
        if (e.kind == "skill" && e.Field("name") == "Roar") roaredIn.push_back(progress);
    }
    EXPECT_EQ(roaredIn, (std::vector<std::string>{"阶段2", "阶段3", "阶段4"}));

    // The title theme, the music of phase 1 and of phase 2 (on into phase 3), the phase-4
    // playlist, then the finale's alone until the closing's, and the title theme after the reload.
    const std::vector<std::string> music = Values(events, "music", "index");
    EXPECT_TRUE(InOrder(music, {"22", "4", "7", "9"})) << ::testing::PrintToString(music);
    const auto finale = std::find(music.begin(), music.end(), "6");
    ASSERT_NE(finale, music.end()) << ::testing::PrintToString(music);
    EXPECT_EQ(std::vector<std::string>(finale, music.end()), (std::vector<std::string>{"6", "20", "22"}))
        << ::testing::PrintToString(music);

    // The finale: the boss rises, phase 5 brings the star HP, the last stagger, the closing's
    // last stand waiting for the attack button, the closing words, and the title with continue.
    const EventLine* rise = Find(events, "skill", "name", "Rise");
    ASSERT_NE(rise, nullptr);
    EXPECT_GE(rise->frame, Find(events, "progress", "state", "阶段5")->frame);
    // The boss's decisions begin phase 5 as the rise's roar dies down, and only once.
    EXPECT_EQ(Values(events, "ui", "state", "state", "血量展开").size(), 1u);
    const EventLine* stars = Find(events, "ui", "state", "血量展开");
    ASSERT_NE(stars, nullptr);
    EXPECT_NEAR(stars->time - rise->time, 3.6, 0.06);
    EXPECT_EQ(Values(events, "phase", "value", "actor", "Boss"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_NE(Find(events, "tag", "tag", "Level5"), nullptr);
    const EventLine* stagger = Find(events, "skill", "name", "Stagger5", stars->frame);
    ASSERT_NE(stagger, nullptr);
    const EventLine* end = Find(events, "store", "key", "END");
    ASSERT_NE(end, nullptr);
    EXPECT_GT(end->frame, stagger->frame);
    const EventLine* lastStand = Find(events, "skill", "name", "END_Wait2", end->frame - 1);
    ASSERT_NE(lastStand, nullptr);
    EXPECT_EQ(lastStand->Field("loop"), "true");
    const EventLine* wait = Find(events, "hint", "key", "J", end->frame);
    ASSERT_NE(wait, nullptr) << "the closing waits for the attack button";
    EXPECT_NE(Find(events, "skill", "name", "END_Fall", wait->frame), nullptr) << "the answer fells the boss";
    EXPECT_NE(Find(events, "ui", "state", "主界面END", end->frame), nullptr);
    const EventLine* words = Find(events, "ui", "state", "结束语开始", end->frame);
    ASSERT_NE(words, nullptr);
    EXPECT_NE(Find(events, "ui", "state", "主界面继续", words->frame), nullptr) << "the title offers continue";
    EXPECT_EQ(Find(events, "skill", "name", "Death"), nullptr) << "the rhythm wins without dying";
}

TEST_F(WholeGame, DyingInPhaseFiveRetriesFromItsCheckpointTheFightGoesOnToTheEndAndTheTitleReplaysTheClosing) {
    FromCheckpointFive();
    // Standing still: the boss's moves land three times. Then try again, and win. Back on the
    // title, watch the closing again: answer its wait and leave its words.
    const std::string script = "380 click 角色死亡再试一次\n" + Rhythm(480, 2000) +
                               "2100 click 结束语退出\n2120 click 主菜单回看终章\n2160 key J down\n2161 key J up\n"
                               "2310 click 结束语退出\n";
    const std::vector<EventLine> events = Headless(2330, script, kFrames);

    EXPECT_EQ(
        Values(events, "progress", "state"),
        (std::vector<std::string>{"阶段5", "阶段5", "ShowTime", "主菜单", "主菜单", "ShowTime", "主菜单", "主菜单"}));
    EXPECT_EQ(Values(events, "scene", "name").size(), 4u);
    EXPECT_EQ(Values(events, "skill", "name", "name", "Rise").size(), 2u) << "the entrance at each start of phase 5";

    const EventLine* death = Find(events, "skill", "name", "Death");
    ASSERT_NE(death, nullptr);
    std::vector<std::string> stars;
    int blows = 0;
    for (const EventLine& e : events) {
        if (e.frame > death->frame) break;
        if (e.kind == "ui" && e.Field("animator") == "星星血量") stars.push_back(e.Field("state"));
        blows += e.kind == "hit" && e.Field("target") == "主角";
    }
    EXPECT_TRUE(InOrder(stars, {"血量展开", "血量剩2", "血量剩1", "血量剩0"})) << ::testing::PrintToString(stars);
    EXPECT_EQ(blows, 3) << "three blows, three stars";
    // The blow that leaves the last star turns the music to the last stand's piece, once.
    const EventLine* lastStar = Find(events, "ui", "state", "血量剩1");
    ASSERT_NE(lastStar, nullptr);
    const EventLine* lastStandMusic = Find(events, "music", "index", "2");
    ASSERT_NE(lastStandMusic, nullptr);
    EXPECT_GE(lastStandMusic->frame, lastStar->frame);
    EXPECT_LT(lastStandMusic->frame, death->frame);
    const EventLine* musicAgain = Find(events, "music", "index", "2", lastStandMusic->frame);
    EXPECT_TRUE(musicAgain == nullptr || musicAgain->frame > death->frame) << "once in a fight";
    const EventLine* screen = Find(events, "ui", "state", "角色死亡", death->frame);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(Find(events, "log", "msg", "角色死亡", death->frame - 1), nullptr);
    const EventLine* gloat = Find(events, "skill", "name", "Death2", screen->frame - 1);
    ASSERT_NE(gloat, nullptr);
    EXPECT_EQ(gloat->Field("loop"), "true");
    EXPECT_NE(Find(events, "timescale", "value", "0", screen->frame), nullptr) << "the world freezes";

    const EventLine* retry = Find(events, "store", "key", "是否从主菜单开始", 380);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->Field("value"), "0");
    const EventLine* again = Find(events, "progress", "state", "阶段5", retry->frame);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(Find(events, "ui", "state", "血量展开", again->frame), nullptr) << "three stars again";
    EXPECT_EQ(Values(events, "ui", "state", "state", "血量展开").size(), 2u) << "once for each rise";
    EXPECT_EQ(Values(events, "store", "value", "key", "END"), (std::vector<std::string>{"1"}))
        << "written once, by the won fight; the replay writes it not";
    EXPECT_EQ(Find(events, "skill", "name", "Death", again->frame), nullptr);

    // The replay: from the title the lead-in brings the finale's music back and begins the
    // closing, which plays as after the fight: the boss's last stand, the wait for the attack
    // button, the fall, the closing's music and words, and the title again.
    const EventLine* replay = Find(events, "sequence", "name", "回看终章", 2119);
    ASSERT_NE(replay, nullptr);
    std::vector<std::string> after;  // "kind value" of the events that show the closing
    for (const EventLine& e : events) {
        if (e.frame < replay->frame) continue;
        const char* field = e.kind == "music" ? "index" : e.kind == "ui" ? "state" : e.kind == "hint" ? "key" : "name";
        if (e.kind == "music" || e.kind == "ui" || e.kind == "hint" || e.kind == "skill")
            after.push_back(e.kind + " " + e.Field(field));
    }
    EXPECT_TRUE(InOrder(after, {"music 6", "skill END_Wait2", "hint J", "skill END_Fall", "music 20", "ui 主界面END",
                                "ui 结束语开始", "music 22"}))
        << ::testing::PrintToString(after);
    const EventLine* closing = Find(events, "sequence", "name", "转阶段4", replay->frame - 1);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->Field("action"), "play");
    std::vector<std::string> written;
    for (const EventLine& e : events)
        if (e.frame >= replay->frame && e.kind == "store") written.push_back(e.Field("key") + "=" + e.Field("value"));
    EXPECT_EQ(written, (std::vector<std::string>{"是否从主菜单开始=1", "是否从主菜单开始=1"}))
        << "the closing's return to the title and the next start-up; no progress";
}

TEST_F(WholeGame, ATitleBeforeTheGameWasWonOffersNoReplayOfTheClosing) {
    const ProcessResult run = Vek({"--headless", "--frames", "40", "--content", VEK_CONTENT_DIR, "--input",
                                   Write("input.txt", "1 click 同意\n30 click 主菜单回看终章\n").string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("主菜单回看终章"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vek::e2e
