// The consent panel and egg 1 end to end: the panel asks on a first launch until agreed to,
// refusing quits and keeps nothing, and the boss treading on the egg finds it for good.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <string>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

using PropsRun = VekTest;

long Count(const std::vector<EventLine>& events, const std::string& kind, const std::string& key = "",
           const std::string& value = "") {
    return std::count_if(events.begin(), events.end(),
                         [&](const EventLine& e) { return e.kind == kind && (key.empty() || e.Field(key) == value); });
}

TEST_F(PropsRun, RefusingTheTermsQuitsAtOnceKeepsNothingAndTheyAreAskedAgain) {
    std::vector<EventLine> events = Headless(60, "10 click 拒绝\n");
    EXPECT_EQ(Count(events, "ui", "state", "隐私展开"), 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "quit");
    EXPECT_EQ(events.back().Field("reason"), "隐私拒绝");
    EXPECT_EQ(events.back().frame, 10);
    // Start-up marks the next launch as one from the menu; the consent itself leaves no key.
    EXPECT_EQ(Count(events, "store", "key", "隐私条款"), 0);

    events = Headless(5, "");
    EXPECT_EQ(Count(events, "ui", "state", "隐私展开"), 1) << "nothing was kept, so the panel asks again";
}

TEST_F(PropsRun, AgreeingIsKeptAndTheNextLaunchShowsNoPanel) {
    std::vector<EventLine> events = Headless(30, "10 click 同意\n");
    EXPECT_EQ(Count(events, "ui", "state", "隐私展开"), 1);
    EXPECT_EQ(Count(events, "store", "key", "隐私条款"), 1);
    auto agreed = std::find_if(events.begin(), events.end(), [](const EventLine& e) { return e.kind == "store"; });
    ASSERT_NE(agreed, events.end());
    EXPECT_EQ(agreed->Field("value"), "1");
    EXPECT_EQ(Count(events, "ui", "state", "隐私关闭"), 1);
    EXPECT_EQ(Count(events, "quit", "reason", "frames"), 1) << "agreeing plays on";

    events = Headless(30, "");
    EXPECT_EQ(Count(events, "ui", "animator", "隐私"), 0) << "the panel is gone before its first frame";
    ProcessResult again =
        Vek({"--headless", "--frames", "30", "--input", Write("agree.txt", "5 click 同意\n").string()});
    EXPECT_EQ(again.exitCode, 2) << "no consent button is shown to press: " << again.err;
}

TEST_F(PropsRun, TheBossTreadingOnEgg1FindsItAndItIsGoneForGood) {
    // The shipped egg, moved under the boss's feet.
    content_ = Path("content");
    fs::copy(VEK_CONTENT_DIR, content_, fs::copy_options::recursive);
    const fs::path props = content_ / "templates/props.yaml";
    std::string text = Read(props);
    const std::string at = "  - name: 彩蛋1\n    position: [-9.5, 0, 4]\n";
    ASSERT_NE(text.find(at), std::string::npos);
    text.replace(text.find(at), at.size(), "  - name: 彩蛋1\n    position: [-16, 0, 14]\n");
    std::ofstream(props, std::ios::binary) << text;

    std::vector<EventLine> events = Headless(10, "");
    EXPECT_EQ(Count(events, "store", "key", "cd1"), 1);
    events = Headless(10, "");
    EXPECT_EQ(Count(events, "store", "key", "cd1"), 0) << "a found egg is not there to find again";
}

TEST_F(PropsRun, TheShippedEggWaitsAwayFromTheBossesStart) {
    EXPECT_EQ(Count(Headless(120, ""), "store", "key", "cd1"), 0);
}

}  // namespace
}  // namespace vek::e2e
