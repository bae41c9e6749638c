// Bullets in the shipped fight: once the player backs away, the boss gathers an orb (or a fan of
// three) and launches it; every orb spawned goes back to its pool, the one that reaches the
// player hurts it as the attacker and bursts on the blow.
#include "e2e/e2e_fixture.h"

#include <map>
#include <string>

namespace vek::e2e {
namespace {

using Bullets = VekTest;

/// The player backs away from the boss after its opening blows, out of reach of its club.
constexpr const char* kBackAway = "150 stick 0 -1\n260 stick 0 0\n";

struct Shots {
    std::map<std::string, const EventLine*> spawned, retired;  // by id
    std::vector<const EventLine*> orbHits;
};

/// The bullet events and the orbs' hits of `events`, which must outlive the result.
Shots ReadShots(const std::vector<EventLine>& events) {
    Shots s;
    for (const EventLine& e : events) {
        if (e.kind == "bullet") (e.Field("action") == "spawn" ? s.spawned : s.retired)[e.Field("id")] = &e;
        if (e.kind == "hit" && e.Field("attacker") == "BossOrb") s.orbHits.push_back(&e);
    }
    return s;
}

TEST_F(Bullets, AnOrbShotSpawnsHitsThePlayerAndRetiresOnTheBlow) {
    const std::vector<EventLine> events = Fight(420, kBackAway);
    const Shots s = ReadShots(events);
    ASSERT_EQ(s.spawned.size(), 1u);
    const EventLine& spawn = *s.spawned.begin()->second;
    EXPECT_EQ(spawn.Field("name"), "单发");
    ASSERT_EQ(s.orbHits.size(), 1u);
    EXPECT_EQ(s.orbHits[0]->Field("target"), "主角");
    EXPECT_EQ(s.orbHits[0]->Field("outcome"), "hurt");
    ASSERT_TRUE(s.retired.contains(spawn.Field("id")));
    const EventLine& retire = *s.retired.at(spawn.Field("id"));
    EXPECT_EQ(retire.frame, s.orbHits[0]->frame) << "the orb bursts on the blow";
    EXPECT_GT(retire.frame, spawn.frame);
}

TEST_F(Bullets, AVolleySpawnsThreeOrbsWhichAllGoBackToTheirPool) {
    const std::vector<EventLine> events =
        Headless(560, std::string(kTakeTheStick) + kBackAway, {"--leveltest", "第三阶段", "--seed", "1"});
    const Shots s = ReadShots(events);
    ASSERT_EQ(s.spawned.size(), 3u);
    for (const auto& [id, spawn] : s.spawned) {
        SCOPED_TRACE("orb " + id);
        EXPECT_EQ(spawn->Field("name"), "齐射");
        ASSERT_TRUE(s.retired.contains(id));
        EXPECT_GT(s.retired.at(id)->frame, spawn->frame);
    }
    EXPECT_GE(s.orbHits.size(), 1u);
}

}  // namespace
}  // namespace vek::e2e
