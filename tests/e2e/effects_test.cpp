// Effects in the shipped fight: every hurt and every perfect dodge spawns its hit effect from the
// pool, every effect goes back after its lifetime, and the pool hands the same instances out again.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace vek::e2e {
namespace {

using Effects = VekTest;

/// Seconds of game time each shipped hit effect lives (their templates' DestoryTime).
const std::map<std::string, double> kHitEffectLife{{"HitSpark", 0.8}, {"BossHitSpark", 1.0}};

/// Checks that every counted hurt or dodge spawns a hit effect in its frame, and that each hit
/// effect goes back to its pool once, after its lifetime; returns the hits checked. Hits whose
/// effect would outlive the run are left out.
int ExpectHitEffectsSpawnAndReturn(const std::vector<EventLine>& events, const char* outcome) {
    const double runEnd = events.empty() ? 0 : events.back().time;
    int hits = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const EventLine& hit = events[i];
        if (hit.kind != "hit" || hit.Field("outcome") != outcome) continue;
        if (hit.time + kHitEffectLife.at("BossHitSpark") + 0.05 > runEnd) continue;
        ++hits;
        SCOPED_TRACE("hit in frame " + std::to_string(hit.frame));
        const EventLine* spawn = nullptr;
        for (size_t j = i + 1; j < events.size() && events[j].frame == hit.frame && !spawn; ++j)
            if (events[j].kind == "effect" && events[j].Field("action") == "spawn" &&
                kHitEffectLife.contains(events[j].Field("name")))
                spawn = &events[j];
        if (!spawn) {
            ADD_FAILURE() << "no hit effect spawned with the hit";
            continue;
        }
        const std::string attacker = hit.Field("attacker");
        EXPECT_EQ(spawn->Field("name"), attacker == "Boss" ? "BossHitSpark" : "HitSpark");
        const EventLine* back = nullptr;
        for (const EventLine& e : events)
            if (!back && e.frame > spawn->frame && e.kind == "effect" && e.Field("id") == spawn->Field("id") &&
                e.Field("action") == "return")
                back = &e;
        if (!back) {
            ADD_FAILURE() << "the hit effect never went back to its pool";
            continue;
        }
        const double life = kHitEffectLife.at(spawn->Field("name"));
        EXPECT_GT(back->time - spawn->time, life);
        EXPECT_LT(back->time - spawn->time, life + 0.05) << "back within a few frames of its lifetime";
    }
    return hits;
}

TEST_F(Effects, EveryHurtSpawnsItsHitEffectWhichReturnsAfterItsLifetimeAndIsReused) {
    std::vector<EventLine> events = Fight(420, kComboScript);
    EXPECT_GE(ExpectHitEffectsSpawnAndReturn(events, "hurt"), 4);

    std::map<std::pair<std::string, std::string>, int> spawns;  // (name, id) -> spawns
    std::set<std::string> names;
    for (const EventLine& e : events)
        if (e.kind == "effect" && e.Field("action") == "spawn") {
            ++spawns[{e.Field("name"), e.Field("id")}];
            names.insert(e.Field("name"));
        }
    int reused = 0;
    for (const auto& [key, count] : spawns) reused += count > 1;
    EXPECT_GT(reused, 0) << "a returned instance is handed out again, with its id";
    // BossTell: the flare of the boss's wind-ups.
    EXPECT_EQ(names, (std::set<std::string>{"BossHitSpark", "BossTell", "HitSpark", "SlashTrail", "ThunderImpact"}));
}

TEST_F(Effects, APerfectDodgeSpawnsTheBlowsEffectAndTheDodgeLeavesDust) {
    // The dodge starts just before the boss's opening leap lands.
    std::vector<EventLine> events = Fight(200, "48 button dodge down\n51 button dodge up\n");
    EXPECT_EQ(ExpectHitEffectsSpawnAndReturn(events, "dodge"), 1);
    const bool dust = std::any_of(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "effect" && e.Field("name") == "DashDust" && e.Field("action") == "spawn" && e.frame == 49;
    });
    EXPECT_TRUE(dust) << "the dodge's effect track spawns its dust as it starts";
}

}  // namespace
}  // namespace vek::e2e
