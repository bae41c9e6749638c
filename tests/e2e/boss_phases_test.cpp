// The boss of the shipped fight: each fight phase has its own mix of skills, a chain restarted
// while the boss still reels meets its counter, the stagger clears the air, and the cut-scenes
// stage the player's draw and the boss's entrance.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace vek::e2e {
namespace {

using BossPhases = VekTest;

std::set<std::string> Names(const std::vector<const EventLine*>& skills) {
    std::set<std::string> out;
    for (const EventLine* e : skills) out.insert(e->Field("name"));
    return out;
}

TEST_F(BossPhases, EachFightPhaseHasItsOwnMix) {
    // A combo close in, then the player backs away and comes back.
    const std::string script =
        std::string(kTakeTheStick) + kComboScript + "400 stick 0 -1\n460 stick 0 0\n600 key J down\n603 key J up\n";
    struct Case {
        const char* start;
        std::set<std::string> seen, never;
    } cases[] = {
        {"第二阶段", {"Thunder", "Approach"}, {"OrbShot", "OrbVolley", "Blink", "CallThunder", "Retreat", "UpCut"}},
        {"第三阶段", {"Thunder"}, {"CallThunder", "Retreat"}},
        {"第四阶段", {"CallThunder", "Retreat", "OrbVolley"}, {"OrbShot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const std::vector<EventLine> events = Headless(900, script, {"--leveltest", c.start});
        const std::set<std::string> names = Names(SkillsOf(events, "Boss"));
        for (const std::string& skill : c.seen) EXPECT_TRUE(names.contains(skill)) << skill;
        for (const std::string& skill : c.never) EXPECT_FALSE(names.contains(skill)) << skill;
    }
}

/// The first boss skill other than "Idle" after `from`, or null.
const EventLine* NextDecision(const std::vector<const EventLine*>& skills, const EventLine* from) {
    const auto at = std::find(skills.begin(), skills.end(), from);
    const auto next = std::find_if(at + 1, skills.end(), [](const EventLine* e) { return e->Field("name") != "Idle"; });
    return next == skills.end() ? nullptr : *next;
}

TEST_F(BossPhases, TheStormOpensWithABoltAndItsRetreatTakesTheBossOutOfReach) {
    const std::string script = std::string(kTakeTheStick) + kComboScript;
    const std::vector<EventLine> events = Headless(700, script, {"--leveltest", "第四阶段"});
    const EventLine* call = Find(events, "skill", "name", "CallThunder");
    ASSERT_NE(call, nullptr);
    const EventLine* bolt = Find(events, "bullet", "action", "spawn", call->frame);
    ASSERT_NE(bolt, nullptr);
    EXPECT_NEAR(bolt->time - call->time, 1.0, 0.02) << "as the arms come down";
    std::vector<const EventLine*> skills = SkillsOf(events, "Boss");
    const EventLine* winded = Find(events, "tag", "tag", "疲", call->frame);
    ASSERT_NE(winded, nullptr);
    EXPECT_EQ(winded->Field("actor"), "Boss");
    EXPECT_EQ(winded->Field("added"), "true");
    const EventLine* afterCall = NextDecision(skills, call);
    ASSERT_NE(afterCall, nullptr);
    EXPECT_LE(winded->frame, afterCall->frame) << "the call itself winds it";

    // After the retreat the boss stands beyond 8 units: its next decision is the leap.
    const EventLine* retreat = Find(events, "skill", "name", "Retreat");
    ASSERT_NE(retreat, nullptr);
    const EventLine* next = NextDecision(skills, retreat);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Field("name"), "Thunder");

    // With the player's gauge above 72 (80 from the start here) a volley follows the retreat at once.
    EditContent("sequences/player/Birth.yaml", "tracks:\n",
                "tracks:\n  - {type: MarkerTrack, name: Gift, markers: [{type: MPMarker, MP: 80, time: 0.1}]}\n");
    std::filesystem::remove_all(Path("data"));
    const std::vector<EventLine> pressed = Headless(700, script, {"--leveltest", "第四阶段"});
    skills = SkillsOf(pressed, "Boss");
    retreat = Find(pressed, "skill", "name", "Retreat");
    ASSERT_NE(retreat, nullptr);
    next = NextDecision(skills, retreat);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Field("name"), "OrbVolley");
    EXPECT_NEAR(next->time - retreat->time, 0.9, 0.05);
}

TEST_F(BossPhases, AChainRestartedWhileTheBossReelsMeetsItsCounter) {
    // A1 and A2 land, the finisher is left out, and A1 starts again while the boss still reels.
    const std::string restart =
        "190 key J down\n193 key J up\n220 key J down\n223 key J up\n258 key J down\n261 key J up\n";
    const std::vector<EventLine> events = Fight(420, restart);
    const EventLine* counter = Find(events, "skill", "name", "CounterAttack");
    ASSERT_NE(counter, nullptr);
    const EventLine* again = nullptr;
    for (const EventLine& e : events)
        if (e.kind == "skill" && e.Field("actor") == "主角" && e.Field("name") == "A1" && e.frame > 230)
            again = again ? again : &e;
    ASSERT_NE(again, nullptr);
    EXPECT_GE(counter->frame, again->frame);
    EXPECT_LE(counter->frame, again->frame + 4) << "the counter answers the restart at once";
    EXPECT_EQ(counter->Field("actor"), "Boss");
    // Its tell on the interface: the dodge button's hint, off again once the blow has passed.
    const EventLine* hint = Find(events, "ui", "animator", "闪避", counter->frame);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Field("state"), "提示");
    EXPECT_LE(hint->frame, counter->frame + 3);
    const EventLine* calm = Find(events, "ui", "animator", "闪避", hint->frame);
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(calm->Field("state"), "Idle");

    const EventLine* spin = Find(events, "hit", "attacker", "Boss", counter->frame);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Field("target"), "主角");
    EXPECT_EQ(spin->Field("reaction"), "Hurt_Back");
    // Its decisions were off through the spin and come back when it ends.
    const EventLine* rest = Find(events, "skill", "name", "Idle", counter->frame);
    ASSERT_NE(rest, nullptr);
    bool decided = false;
    for (const EventLine& e : events)
        decided = decided || (e.kind == "skill" && e.Field("actor") == "Boss" && e.frame > rest->frame &&
                              e.Field("name") != "Idle");
    EXPECT_TRUE(decided) << "the boss decides again after its counter";

    // The steady chain A1, A2, A3 is never countered.
    EXPECT_EQ(Find(Fight(420, kComboScript), "skill", "name", "CounterAttack"), nullptr);
}

TEST_F(BossPhases, TheStaggerReturnsEveryLiveEffectToItsPool) {
    // The first blow fills the gauge: the boss staggers while the blow's spark still burns.
    EditContent("sequences/player/A1.yaml", "{type: MPMarker, MP: 3, time: 0.1}",
                "{type: MPMarker, MP: 120, time: 0.1}");
    const std::vector<EventLine> events = Fight(360, kComboScript);
    const EventLine* stagger = Find(events, "skill", "name", "Stagger");
    ASSERT_NE(stagger, nullptr);
    const EventLine* spark = nullptr;
    for (const EventLine& e : events)
        if (e.kind == "effect" && e.Field("action") == "spawn" && e.frame < stagger->frame) spark = &e;
    ASSERT_NE(spark, nullptr);
    const EventLine* back = nullptr;
    for (const EventLine& e : events)
        if (!back && e.kind == "effect" && e.Field("action") == "return" && e.Field("id") == spark->Field("id") &&
            e.frame > spark->frame)
            back = &e;
    ASSERT_NE(back, nullptr);
    EXPECT_LE(back->frame, stagger->frame + 4) << "returned as the boss staggers, before its lifetime";
}

TEST_F(BossPhases, TheCutScenesSlowTheDrawAndTheLandingAndTheBossJoinsAsItLands) {
    // The opening, answered at once: the draw is slowed to 0.4, then the speed comes back.
    const std::vector<EventLine> opening =
        Headless(120, "5 click 主菜单开始游戏\n70 key J down\n71 key J up\n", {"--dt", "0.05"});
    const EventLine* slow = Find(opening, "timescale", "value", "0.4");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->frame, 70) << "as the answer jumps to the draw";
    EXPECT_NE(Find(opening, "timescale", "value", "1", slow->frame), nullptr);

    // Phase 1's walk into the boss's entrance: it lands slowed, and becomes a phase-2 fighter there.
    std::filesystem::remove_all(Path("data"));
    const std::vector<EventLine> entrance = Headless(400, "0 stick 1 0\n", {"--leveltest", "第一阶段"});
    const EventLine* show = Find(entrance, "sequence", "name", "转阶段2_TimeLine");
    ASSERT_NE(show, nullptr);
    const EventLine* landing = Find(entrance, "timescale", "value", "0.35", show->frame);
    ASSERT_NE(landing, nullptr);
    const EventLine* joins = Find(entrance, "phase", "actor", "Boss", show->frame);
    ASSERT_NE(joins, nullptr);
    EXPECT_EQ(joins->Field("value"), "1");
    EXPECT_GT(joins->frame, landing->frame);
    const EventLine* phase2 = Find(entrance, "progress", "state", "阶段2");
    ASSERT_NE(phase2, nullptr);
    EXPECT_LT(joins->frame, phase2->frame) << "before the cut-scene ends";
    // The cut-scene sets the player 11 units in front of the boss wherever the walk stopped: once
    // the fight begins, the leap and a single lunge bring the boss within reach of its cuts.
    std::filesystem::remove_all(Path("data"));
    const std::vector<EventLine> duel =
        Headless(600, "0 stick 1 0\n230 stick 0 0\n300 key D down\n303 key D up\n", {"--leveltest", "第一阶段"});
    const EventLine* fight = Find(duel, "progress", "state", "阶段2");
    ASSERT_NE(fight, nullptr);
    std::vector<std::string> opening3;
    for (const EventLine* e : SkillsOf(duel, "Boss"))
        if (e->frame >= fight->frame && e->Field("name") != "Idle" && opening3.size() < 3)
            opening3.push_back(e->Field("name"));
    ASSERT_EQ(opening3.size(), 3u);
    EXPECT_EQ(opening3[0], "Thunder");
    EXPECT_EQ(opening3[1], "Approach");
    EXPECT_TRUE(opening3[2] == "LeftCut" || opening3[2] == "RightCut") << opening3[2];

    for (const std::vector<EventLine>* run : {&opening, &entrance})
        for (const EventLine& e : *run)
            EXPECT_FALSE(e.kind == "log" && e.Field("msg").find("does not exist") != std::string::npos)
                << e.Field("msg");
}

}  // namespace
}  // namespace vek::e2e
