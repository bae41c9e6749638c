// Hit-stop in the shipped fight: a landed blow freezes the attacker's skill without ending its
// clips, so every hurt shakes the screen with its window's settings and the finisher's camera
// holds through the freeze.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>

namespace vek::e2e {
namespace {

using HitStop = VekTest;

TEST_F(HitStop, EveryCountedHitShakesTheScreenWithItsWindowsVelocityAndTime) {
    std::vector<EventLine> events = Headless(320, kComboScript);
    int hurts = 0;
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (it->kind != "hit" || it->Field("outcome") == "ignore") continue;
        hurts += it->Field("outcome") == "hurt";
        SCOPED_TRACE("hit in frame " + std::to_string(it->frame) + " on " + it->Field("target"));
        auto shake =
            std::find_if(it + 1, events.end(), [](const EventLine& e) { return e.kind == "shake" || e.kind == "hit"; });
        ASSERT_NE(shake, events.end());
        ASSERT_EQ(shake->kind, "shake") << "the hit's own shake comes before any other hit";
        EXPECT_EQ(shake->frame, it->frame);
        EXPECT_NE(shake->Field("velocity"), "[0,0,0]");
        EXPECT_GT(std::stod(shake->Field("time")), 0.0);
    }
    EXPECT_GE(hurts, 4) << "the boss's leap and cut, and the player's three blows";
}

TEST_F(HitStop, TheFinishersCameraHoldsThroughItsHitStop) {
    std::vector<EventLine> events = Headless(320, kComboScript);
    std::vector<const EventLine*> cameras;
    const EventLine* finisherHit = nullptr;
    bool finisher = false;
    for (const EventLine& e : events) {
        if (e.kind == "camera") cameras.push_back(&e);
        if (e.kind == "skill" && e.Field("actor") == "主角") finisher = e.Field("name") == "A3";
        if (finisher && !finisherHit && e.kind == "hit" && e.Field("attacker") == "主角") finisherHit = &e;
    }
    ASSERT_NE(finisherHit, nullptr);
    std::vector<std::string> names;
    for (const EventLine* c : cameras) names.push_back(c->Field("name"));
    // The duel camera, the finisher's close-up for its whole clip, and back: no flip to "Idle"
    // and back while the blow freezes the player.
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Close", "Idle"}));
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_LT(cameras[1]->frame, finisherHit->frame);
    EXPECT_GT(cameras[2]->frame, finisherHit->frame + 6) << "A3 freezes its player for 6 frames";
}

}  // namespace
}  // namespace vek::e2e
