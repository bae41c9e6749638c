// Bullets in the shipped fight: once the player backs away, the boss gathers an orb (or a fan of
// three) and launches it; every orb spawned goes back to its pool, the one that reaches the
// player hurts it as the attacker and bursts on the blow. In the fourth fight phase the storm
// is called, and its thunder bolts fall on the player at rest; before it, the storm is still.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <map>
#include <string>

namespace vek::e2e {
namespace {

using Bullets = VekTest;

/// The player backs away from the boss after its opening blows, out of reach of its club.
constexpr const char* kBackAway = "150 stick 0 -1\n260 stick 0 0\n";

/// One bullet's use: its spawn and the retire of the same pooled instance that followed.
struct Flight {
    const EventLine* spawn = nullptr;
    const EventLine* retire = nullptr;
};

struct Shots {
    std::vector<Flight> flights;  // in spawn order
    std::vector<const EventLine*> orbHits, boltHits;
};

/// Every bullet spawned is named `name`, and each one spawned before `frame` went back to its
/// pool later in the run.
void ExpectAllRetired(const Shots& s, const std::string& name, int64_t frame) {
    for (const Flight& f : s.flights) {
        if (f.spawn->frame >= frame) continue;
        SCOPED_TRACE("bullet " + f.spawn->Field("id") + " spawned in frame " + std::to_string(f.spawn->frame));
        EXPECT_EQ(f.spawn->Field("name"), name);
        ASSERT_NE(f.retire, nullptr);
        EXPECT_GT(f.retire->frame, f.spawn->frame);
    }
}

bool Played(const std::vector<EventLine>& events, const std::string& actor, const std::string& skill) {
    return std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
        return e.kind == "skill" && e.Field("actor") == actor && e.Field("name") == skill;
    });
}

/// The bullet events and the orbs' hits of `events`, which must outlive the result.
Shots ReadShots(const std::vector<EventLine>& events) {
    Shots s;
    std::map<std::string, size_t> flying;  // id -> its flight
    for (const EventLine& e : events) {
        if (e.kind == "bullet" && e.Field("action") == "spawn") {
            flying[e.Field("id")] = s.flights.size();
            s.flights.push_back({&e});
        } else if (e.kind == "bullet" && flying.contains(e.Field("id"))) {
            s.flights[flying[e.Field("id")]].retire = &e;
            flying.erase(e.Field("id"));
        }
        if (e.kind == "hit" && e.Field("attacker") == "BossOrb") s.orbHits.push_back(&e);
        if (e.kind == "hit" && e.Field("attacker") == "ThunderBolt") s.boltHits.push_back(&e);
    }
    return s;
}

TEST_F(Bullets, AnOrbShotSpawnsHitsThePlayerAndRetiresOnTheBlow) {
    // The fight's phase 3 is the first whose boss shoots orbs.
    const std::vector<EventLine> events = Headless(420, kBackAway, {"--leveltest", "第三阶段"});
    const Shots s = ReadShots(events);
    ASSERT_EQ(s.flights.size(), 1u);
    const Flight& orb = s.flights[0];
    EXPECT_EQ(orb.spawn->Field("name"), "单发");
    ASSERT_EQ(s.orbHits.size(), 1u);
    EXPECT_EQ(s.orbHits[0]->Field("target"), "主角");
    EXPECT_EQ(s.orbHits[0]->Field("outcome"), "hurt");
    ASSERT_NE(orb.retire, nullptr);
    EXPECT_EQ(orb.retire->frame, s.orbHits[0]->frame) << "the orb bursts on the blow";
    const bool spark = std::any_of(events.begin(), events.end(), [&](const EventLine& e) {
        return e.frame == orb.retire->frame && e.kind == "effect" && e.Field("name") == "BossHitSpark";
    });
    EXPECT_TRUE(spark) << "the blow still leaves its hit effect on the player";
    EXPECT_GT(orb.retire->frame, orb.spawn->frame);
    EXPECT_FALSE(Played(events, "雷电", "Strike")) << "the storm waits for the fourth phase";
}

TEST_F(Bullets, AVolleySpawnsThreeOrbsWhichAllGoBackToTheirPool) {
    const std::vector<EventLine> events = Headless(560, kBackAway, {"--leveltest", "第三阶段", "--seed", "1"});
    const Shots s = ReadShots(events);
    ASSERT_EQ(s.flights.size(), 3u);
    ExpectAllRetired(s, "齐射", 560);
    EXPECT_GE(s.orbHits.size(), 1u);
}

TEST_F(Bullets, InTheFourthPhaseTheStormIsCalledAndItsBoltsFallOnThePlayerAtRest) {
    constexpr int kFrames = 520;
    const std::vector<EventLine> events = Headless(kFrames, "", {"--leveltest", "第四阶段"});
    EXPECT_TRUE(Played(events, "Boss", "CallThunder"));
    // The storm's first word is one bolt beside the player (its stage, the manager's phase, goes
    // from 0 to 1); every strike after it is aimed.
    std::vector<const EventLine*> storm = SkillsOf(events, "雷电");
    std::erase_if(storm, [](const EventLine* e) { return e->Field("name") == "Idle"; });
    ASSERT_GE(storm.size(), 2u);
    EXPECT_EQ(storm[0]->Field("name"), "Warn");
    EXPECT_TRUE(
        std::all_of(storm.begin() + 1, storm.end(), [](const EventLine* e) { return e->Field("name") == "Strike"; }));
    const EventLine* stage = Find(events, "phase", "actor", "雷电");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Field("value"), "1");
    // The storm's bolts only: the boss's own (its call's first bolt, its volleys) are not the storm's.
    Shots s = ReadShots(events);
    std::erase_if(s.flights, [](const Flight& f) { return f.spawn->Field("name") != "雷击"; });
    ASSERT_GE(s.flights.size(), 3u) << "the warning's bolt, then two bolts a strike";
    ExpectAllRetired(s, "雷击", kFrames - 90);  // a bolt lasts 1.4 s
    ASSERT_GE(s.boltHits.size(), 1u);
    EXPECT_EQ(s.boltHits[0]->Field("target"), "主角");
    EXPECT_GT(s.boltHits[0]->frame, storm[1]->frame) << "the warning's bolt hurts no one";
}

}  // namespace
}  // namespace vek::e2e
