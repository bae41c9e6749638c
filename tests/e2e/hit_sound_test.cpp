// Hit sounds in the shipped fight: every blow that counts plays its skill's sound at once, the
// player's on the hit channel and the boss's on the enemy channel, and nothing else sounds.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>

namespace vek::e2e {
namespace {

class HitSound : public VekTest {};

TEST_F(HitSound, EveryCountedHitOfTheComboFightPlaysItsAttackersSound) {
    std::vector<EventLine> events = Fight(320, kComboScript);
    int counted = 0;
    int byPlayer = 0;
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (it->kind != "hit" || it->Field("outcome") == "ignore") continue;
        ++counted;
        const bool player = it->Field("attacker") == "主角";
        byPlayer += player;
        SCOPED_TRACE("hit in frame " + std::to_string(it->frame) + " by " + it->Field("attacker"));
        auto sound =
            std::find_if(it + 1, events.end(), [](const EventLine& e) { return e.kind == "sound" || e.kind == "hit"; });
        ASSERT_NE(sound, events.end());
        ASSERT_EQ(sound->kind, "sound") << "the hit's own sound comes before any other hit";
        EXPECT_EQ(sound->frame, it->frame);
        EXPECT_EQ(sound->Field("source"), player ? "hit" : "enemy");
        EXPECT_FALSE(sound->Field("clip").empty());
    }
    const auto sounds =
        std::count_if(events.begin(), events.end(), [](const EventLine& e) { return e.kind == "sound"; });
    EXPECT_EQ(sounds, counted) << "a sound without a counted hit";
    EXPECT_GE(byPlayer, 3) << "the player's three blows";
    EXPECT_GT(counted, byPlayer) << "the boss's blows";
}

}  // namespace
}  // namespace vek::e2e
