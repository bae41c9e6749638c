// Headless runs: the event log, quitting, determinism, and the road from a key to an intent.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>

namespace vek::e2e {
namespace {

using VekHeadless = VekTest;

// A run cut off by its frame limit still closes its log properly, with a quit event that carries
// the reason "frames".
TEST_F(VekHeadless, WritesOneValidEventPerLineAndEndsWithQuit) {
    std::vector<EventLine> events = Headless(60, "");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, "scene");
    EXPECT_EQ(events.front().Field("name"), "Vek");
    EXPECT_EQ(events.back().kind, "quit");
    EXPECT_EQ(events.back().Field("reason"), "frames");
    // Frames count from 0, so a run of 60 ends in frame 59.
    EXPECT_EQ(events.back().frame, 59);
    // Several events may share a frame, so numbers can repeat but must not go back.
    for (size_t i = 1; i < events.size(); ++i) EXPECT_GE(events[i].frame, events[i - 1].frame);
}

TEST_F(VekHeadless, AScriptedQuitEndsTheRunInItsFrameAtTheGivenStep) {
    // The limit of 600 only has to lie well beyond frame 10, so that the script and not the limit
    // ends the run.
    std::vector<EventLine> events = Headless(600, "10 quit\n", {"--dt", "0.05"});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "quit");
    EXPECT_EQ(events.back().Field("reason"), "quit");
    EXPECT_EQ(events.back().frame, 10);
    // An event's time includes the step of its own frame: frames 0 to 10 are eleven steps of 0.05
    // s, which gives 0.55 s, not 0.5 s.
    EXPECT_NEAR(events.back().time, 11 * 0.05, 1e-9);
}

TEST_F(VekHeadless, AClickThatNoActiveButtonIsBoundToFailsTheRunInItsFrame) {
    // The process is started directly, because this test needs its exit code and error output, and
    // the event list that Headless returns carries neither.
    const std::vector<std::string> args{"--headless",
                                        "--frames",
                                        "10",
                                        "--content",
                                        VEK_CONTENT_DIR,
                                        "--events",
                                        Path("events.jsonl").string(),
                                        "--input",
                                        Write("input.txt", "3 click NoSuchOperation\n").string()};
    const ProcessResult run = Vek(args);
    EXPECT_EQ(run.exitCode, 2);
    // The message must name the operation, so that whoever wrote the script can find the faulty
    // line.
    EXPECT_NE(run.err.find("click 'NoSuchOperation': no active interface button is bound to that operation"),
              std::string::npos)
        << run.err;
    std::string error;
    const std::vector<EventLine> events = ParseEventLog(Read(Path("events.jsonl")), error);
    auto logged = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "log" && e.Field("msg").find("NoSuchOperation") != std::string::npos;
    });
    // The iterator is dereferenced below, so the test has to stop here if the message was not
    // logged.
    ASSERT_NE(logged, events.end());
    EXPECT_EQ(logged->frame, 3);
    EXPECT_EQ(logged->Field("level"), "error");
    // Even a failed run ends its log with a quit event, in the same frame 3 as the error, so none
    // of the remaining frames up to 10 are played.
    EXPECT_EQ(events.back().kind, "quit");
    EXPECT_EQ(events.back().frame, 3);
}

TEST_F(VekHeadless, BytesThatAreNotUtf8InALoggedMessageKeepTheLogValidJson) {
    // A data folder the store cannot create, named with a byte that is not UTF-8: its error names
    // the path, and the path reaches the log as it is.
    Write("\xff", "a plain file where a folder should be");
    // The parent of "data" is a plain file, so the folder cannot be created whatever the
    // permissions are.
    std::vector<EventLine> events = Headless(5, "", {"--data-dir", Path("\xff").string() + "/data"});
    auto error = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "log" && e.Field("msg").find("store:") != std::string::npos;
    });
    ASSERT_NE(error, events.end());
    // The one bad byte arrives as the replacement character U+FFFD, while the slash before it and
    // "/data" after it come through unchanged.
    EXPECT_NE(error->Field("msg").find("/\uFFFD/data"), std::string::npos) << error->Field("msg");
}

TEST_F(VekHeadless, AStoreFileThatCannotBeOpenedIsLeftAloneAndTheRunKeepsKeysInMemory) {
    // A folder stands where the store expects its database file, so opening it fails. The file
    // inside shows afterwards whether the folder's contents were touched.
    std::filesystem::create_directories(Path("keys") / "keys.sqlite3");
    Write("keys/keys.sqlite3/inside", "kept");
    std::vector<EventLine> events = Headless(5, "", {"--data-dir", Path("keys").string()});
    auto error = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "log" && e.Field("msg").find("store:") != std::string::npos;
    });
    ASSERT_NE(error, events.end());
    EXPECT_EQ(error->Field("level"), "error");
    EXPECT_NE(error->Field("msg").find("left as it is"), std::string::npos) << error->Field("msg");
    EXPECT_NE(error->Field("msg").find("in memory"), std::string::npos) << error->Field("msg");
    EXPECT_EQ(Read(Path("keys/keys.sqlite3/inside")), "kept");
    // Nothing may appear under the damaged name either: a store that cannot be opened is not moved
    // aside.
    EXPECT_FALSE(std::filesystem::exists(Path("keys/keys.sqlite3.damaged-1")));
}

TEST_F(VekHeadless, TheSameScriptAndSeedGiveTheSameLogByteForByte) {
    const std::string script =
        "0 key D down\n20 key J down\n25 key J up\n40 key D up\n45 button dodge down\n50 button dodge up\n";
    // Fresh persistent keys for each run, as the keys take part in start-up.
    Headless(90, script, {"--seed", "7", "--data-dir", Path("keys1").string()});
    // Both runs write their log to the same path, so the first one has to be read into memory
    // before the second run starts.
    const std::string first = Read(Path("events.jsonl"));
    Headless(90, script, {"--seed", "7", "--data-dir", Path("keys2").string()});
    EXPECT_EQ(Read(Path("events.jsonl")), first);
    // Two empty logs would also compare equal, so this keeps the comparison above from passing for
    // nothing.
    EXPECT_FALSE(first.empty());
}

TEST_F(VekHeadless, HoldingJOpensTheAttackIntentForPointTwoSecondsOfGameTime) {
    std::vector<EventLine> events = Headless(60, "0 key J down\n30 key J up\n");
    std::vector<EventLine> attack;
    for (const EventLine& e : events)
        if (e.kind == "intent" && e.Field("field") == "attackA" && e.Field("actor") == "主角") attack.push_back(e);
    // One event opens the intent and one closes it. A key that stays down must not open it a
    // second time, which would add further events.
    ASSERT_EQ(attack.size(), 2u);
    EXPECT_EQ(attack[0].Field("value"), "true");
    EXPECT_EQ(attack[1].Field("value"), "false");
    EXPECT_NEAR(attack[0].time, 0.02, 1e-6);  // the first fixed step sees the key
    // The length is taken between the two events, so it does not depend on when the first step
    // falls.
    EXPECT_NEAR(attack[1].time - attack[0].time, 0.2, 1e-6);
}

TEST_F(VekHeadless, ThePlayerEntersWithBirthThenRestsInALoopingIdle) {
    std::vector<EventLine> events = Fight(180, "");
    std::vector<EventLine> skills;
    for (const EventLine& e : events)
        if (e.kind == "skill" && e.Field("actor") == "主角") skills.push_back(e);
    // Only the first two skills matter here; whatever the player does later in the 180 frames is
    // left open.
    ASSERT_GE(skills.size(), 2u);
    EXPECT_EQ(skills[0].Field("name"), "Birth");
    EXPECT_EQ(skills[0].Field("loop"), "false");
    EXPECT_EQ(skills[0].frame, 0);
    EXPECT_EQ(skills[1].Field("name"), "Idle");
    EXPECT_EQ(skills[1].Field("loop"), "true");
    EXPECT_NEAR(skills[1].time - skills[0].time, 0.8, 0.02);  // the Birth clip's length
}

TEST_F(VekHeadless, WalkingUpToTheBossAndAttackingChainsTheComboAndHurtsIt) {
    // The boss opens with its leap, which knocks the player over, and cuts at it as it gets up;
    // once up again, three taps of J half a second apart chain A1, A2 and A3. The run is
    // deterministic.
    std::vector<EventLine> events = Fight(400, kComboScript);
    std::vector<std::string> chain;
    bool bossHurt = false;
    for (const EventLine& e : events) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "A1" passes, and a name with an A further in does not.
        if (e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name").rfind('A', 0) == 0)
            chain.push_back(e.Field("name"));
        // A blow counts only if its outcome is "hurt" and its reaction begins with "Hurt_"; one
        // such blow is enough, and later ones cannot clear the flag.
        if (e.kind == "hit" && e.Field("attacker") == "主角" && e.Field("target") == "Boss" &&
            e.Field("outcome") == "hurt")
            bossHurt = bossHurt || e.Field("reaction").rfind("Hurt_", 0) == 0;
    }
    // The whole list is compared, so a repeated A1 or an extra attack fails the test just as a
    // missing A3 does.
    EXPECT_EQ(chain, (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_TRUE(bossHurt);
}

TEST_F(VekHeadless, ABossBlowHurtsAPlayerWhoStandsStill) {
    // The empty script leaves the player without input, so the boss has to close in and land the
    // blow by itself.
    std::vector<EventLine> events = Fight(600, "");
    auto hurt = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "hit" && e.Field("attacker") == "Boss" && e.Field("target") == "主角" &&
               e.Field("outcome") == "hurt";
    });
    // The search below reads the reaction's name through this iterator, so a blow must have been
    // found first.
    ASSERT_NE(hurt, events.end());
    // The reaction the attack asked for plays on the player at once.
    auto reaction = std::find_if(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name") == hurt->Field("reaction");
    });
    EXPECT_NE(reaction, events.end());
}

}  // namespace
}  // namespace vek::e2e
