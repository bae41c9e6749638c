// What the shipped skills, cut-scenes and render set-up do with their markers, tracks and
// components, seen from the player's side: the finale's roar charges the gauge, the closing holds
// the world still until the last blow while it runs on in real time and hands over to its
// epilogue, and the image is colour graded.
#include "e2e/e2e_fixture.h"

#include "e2e/picture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

// Frames of 0.05 s, as in the whole-game run.
const std::vector<std::string> kFrames{"--dt", "0.05"};

class TimelineKinds : public VekTest {
protected:
    /// Mean colourfulness (largest minus smallest channel) over a screenshot of the duel (frame 10
    /// of phase 3).
    double Colourfulness(const std::string& name) {
        const Picture picture = ScreenshotPicture(name, 10, {"--leveltest", "第三阶段"});
        if (!picture) return 0.0;
        double sum = 0.0;
        const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
        for (size_t i = 0; i < pixels; ++i) {
            const unsigned char* p = picture.rgb.data() + i * 3;
            sum += double(std::max({p[0], p[1], p[2]})) - double(std::min({p[0], p[1], p[2]}));
        }
        return sum / static_cast<double>(pixels);
    }
};

TEST_F(TimelineKinds, TheFinalesRoarChargesAQuarterOfTheGaugeBeforeAnyBlow) {
    FromCheckpointFive();
    const std::vector<EventLine> events = Headless(90, "", kFrames);

    const EventLine* rise = Find(events, "skill", "name", "Rise");
    ASSERT_NE(rise, nullptr);
    const EventLine* gain = Find(events, "ui", "state", "QTE增加提示", rise->frame);
    ASSERT_NE(gain, nullptr) << "the gauge grows with the roar";
    EXPECT_GE(gain->frame, rise->frame + 43) << "at the roar, 2.2 s into the entrance";
    const EventLine* stars = Find(events, "ui", "state", "血量展开");
    ASSERT_NE(stars, nullptr);
    EXPECT_LT(gain->frame, stars->frame) << "before phase 5's fight begins";
    EXPECT_EQ(Find(events, "hit"), nullptr) << "no blow had a part in it";
}

TEST_F(TimelineKinds, TheClosingHoldsTheWorldStillUntilTheLastBlowAndRunsOnInRealTime) {
    FromCheckpointFive();
    const std::vector<EventLine> events = Headless(1000, Rhythm(100, 1000), kFrames);

    const EventLine* stand = Find(events, "skill", "name", "END_Wait2");
    ASSERT_NE(stand, nullptr) << "the rhythm reaches the closing";
    const EventLine* blow = Find(events, "skill", "name", "END_Fall", stand->frame);
    ASSERT_NE(blow, nullptr);
    const EventLine* still = Find(events, "timescale", "value", "0", stand->frame);
    ASSERT_NE(still, nullptr);
    EXPECT_LT(still->frame, blow->frame) << "the world stops while the closing waits";
    const EventLine* slow = Find(events, "timescale", "", "", blow->frame - 1);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->frame, blow->frame);
    EXPECT_EQ(slow->Field("value"), "0.3") << "the blow lands in slow motion";
    const EventLine* again = Find(events, "timescale", "", "", slow->frame);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Field("value"), "1") << "then time runs again";

    // The answer hands the director to the epilogue, and the cut-scene never stopped: the
    // epilogue's end comes 2.35 + 2.45 s after the closing began, frozen world or not.
    const EventLine* play = Find(events, "sequence", "name", "转阶段4");
    ASSERT_NE(play, nullptr);
    const EventLine* handover = Find(events, "sequence", "name", "最后的演出", play->frame);
    ASSERT_NE(handover, nullptr);
    EXPECT_EQ(handover->Field("action"), "play");
    EXPECT_LE(handover->frame, blow->frame);
    const EventLine* end = Find(events, "sequence", "action", "stop", handover->frame);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Field("name"), "最后的演出");
    EXPECT_NEAR(static_cast<double>(end->frame - play->frame), 4.8 / 0.05, 2.0);
    EXPECT_NE(Find(events, "ui", "state", "结束语开始", blow->frame), nullptr);
}

TEST_F(TimelineKinds, TheGameFlowSwitchesOnTheColourGrade) {
    const double graded = Colourfulness("graded.png");
    EditContent("scenes/Vek.yaml", "VolumeSwitch: true", "VolumeSwitch: false");
    const double plain = Colourfulness("plain.png");
    EXPECT_GT(graded, plain * 1.1) << "the grade enriches the colours";
}

}  // namespace
}  // namespace vek::e2e
