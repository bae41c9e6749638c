// Cut-scenes in the shipped game: from the menu the opening waits for its hinted key (a wrong one
// does nothing), jumps on the answer and hands over to phase 1; eggs 2 and 3 go to the patient
// and outlive the program.
#include "e2e/e2e_fixture.h"

#include "engine/core/log.h"
#include "engine/store/data_dir.h"
#include "engine/store/store.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::e2e {
namespace {

using CutScene = VekTest;

// Frames of 0.05 s. The opening starts at frame 5; its wait (1 to 3 s of the opening, egg 2 at
// 2.8 s) begins at frame 24.
const std::vector<std::string> kSlow{"--dt", "0.05"};
constexpr const char* kStart = "5 click 主菜单开始游戏\n";

std::vector<const EventLine*> All(const std::vector<EventLine>& events, const std::string& kind,
                                  const std::string& field = "", const std::string& value = "") {
    std::vector<const EventLine*> out;
    for (const EventLine& e : events)
        if (e.kind == kind && (field.empty() || e.Field(field) == value)) out.push_back(&e);
    return out;
}

/// The director's jumps in `sequence` made before frame `before`.
std::vector<const EventLine*> Jumps(const std::vector<EventLine>& events, const std::string& sequence,
                                    int before = 1 << 30) {
    std::vector<const EventLine*> out;
    for (const EventLine* e : All(events, "sequence", "action", "jump"))
        if (e->Field("name") == sequence && e->frame < before) out.push_back(e);
    return out;
}

TEST_F(CutScene, TheOpeningWaitsForItsHintedKeyThenJumpsAndPhaseOneBegins) {
    // K is not the hinted key; J answers at frame 120, after two repeats of the wait.
    const std::vector<EventLine> events =
        Headless(180, std::string(kStart) + "50 key K down\n51 key K up\n120 key J down\n121 key J up\n", kSlow);
    const std::vector<const EventLine*> hints = All(events, "hint");
    ASSERT_GE(hints.size(), 2u) << "the wait hints its key each time it begins";
    EXPECT_EQ(hints[0]->Field("key"), "J");
    EXPECT_EQ(hints[0]->frame, 24);
    EXPECT_NE(Find(events, "ui", "state", "提示"), nullptr) << "the attack button shows its hint";

    const auto loops = Jumps(events, "开场演出", 120);
    ASSERT_GE(loops.size(), 2u) << "unanswered, the wait repeats";
    for (const EventLine* loop : loops) EXPECT_EQ(loop->Field("time").substr(0, 3), "1.0") << loop->frame;
    for (const EventLine* loop : loops) EXPECT_NE(loop->frame, 50) << "K is not an answer";

    const auto answered = Jumps(events, "开场演出");
    ASSERT_EQ(answered.size(), loops.size() + 1);
    EXPECT_EQ(answered.back()->frame, 120);
    EXPECT_EQ(answered.back()->Field("time"), "3") << "J jumps to the duel camera";

    const EventLine* phase1 = Find(events, "progress", "state", "阶段1");
    ASSERT_NE(phase1, nullptr);
    EXPECT_GT(phase1->frame, 120);
    const auto stops = All(events, "sequence", "action", "stop");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops[0]->Field("name"), "开场演出");
    EXPECT_EQ(stops[0]->frame, phase1->frame) << "the opening's end starts phase 1";
}

TEST_F(CutScene, EggsTwoAndThreeGoToThePatientAndOutliveTheProgram) {
    // Run 1: linger in the opening (egg 2), answer; walk to the centre; linger in the phase-2
    // wait (it begins at frame 189, egg 3 at 213), then push the stick sideways.
    const std::vector<EventLine> first =
        Headless(258, std::string(kStart) + "70 key J down\n71 key J up\n216 stick 1 0\n218 stick 0 0\n", kSlow);
    const EventLine* egg2 = Find(first, "store", "key", "cd2");
    const EventLine* egg3 = Find(first, "store", "key", "cd3");
    ASSERT_NE(egg2, nullptr);
    ASSERT_NE(egg3, nullptr);
    EXPECT_EQ(egg2->Field("value"), "1");
    EXPECT_EQ(egg3->Field("value"), "1");
    EXPECT_EQ(All(first, "ui", "state", "展示").size(), 2u) << "each find shows the achievement panel";
    const auto marks = All(first, "effect", "name", "EggFound");
    EXPECT_EQ(
        std::count_if(marks.begin(), marks.end(), [](const EventLine* e) { return e->Field("action") == "spawn"; }), 2)
        << "and marks the place";
    ASSERT_NE(Find(first, "progress", "state", "阶段2"), nullptr) << "the stick answered the phase-2 wait";

    // Run 2 on the same keys: the menu now offers a restart; lingering in its opening again finds
    // nothing new.
    const std::vector<EventLine> second = Headless(80, "5 click 主菜单重新开始\n70 key J down\n71 key J up\n", kSlow);
    const EventLine* wait = Find(second, "hint", "key", "J");
    ASSERT_NE(wait, nullptr);
    EXPECT_LE(wait->frame, 70 - 36) << "the answer comes past the egg's place in the wait";
    EXPECT_EQ(Find(second, "store", "key", "cd2"), nullptr) << "egg 2 is already found";
    EXPECT_EQ(Find(second, "ui", "state", "展示"), nullptr);

    engine::Log log;
    auto keys = engine::KeyValueStore::Open(Path("data") / engine::kStoreFileName, log);
    EXPECT_EQ(keys->Get("cd2"), 1);
    EXPECT_EQ(keys->Get("cd3"), 1);
}

}  // namespace
}  // namespace vek::e2e
