// Hit-stop in the shipped fight: a landed blow freezes the attacker's skill without ending its
// clips, so every hurt shakes the screen with its window's settings, the finisher's camera holds
// through the freeze, and a window that has hurt one actor can still hurt another.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <algorithm>
#include <map>

namespace vek::e2e {
namespace {

/// Replaces the one occurrence of `from` in `text` with `to`; false when it is not there.
bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

class HitStop : public VekTest {
protected:
    // The shipped content with a second boss, "Boss2", beside the first: the player's blows reach
    // two actors at once only with two of them in the arena. It is the scene's "Boss" object
    // again, at [-2, 0, -3] (found by running the fight: the player's A2 and A3 sweep over both
    // there), with a tree that only waits, so it neither leaps at the player nor cuts it out of
    // the combo. Empty when the shipped scene lacks what is copied.
    static std::filesystem::path ContentWithSecondBoss(const std::filesystem::path& root) {
        std::filesystem::copy(VEK_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
        std::ofstream(root / "trees/bystander.yaml") << "type: BehaviorTreeAsset\nroot: {type: Wait, seconds: 1000}\n";
        std::string scene = Read(root / "scenes/Vek.yaml");
        size_t begin = scene.find("  - name: Boss\n");
        size_t end = scene.find("\n  - ", begin + 1);
        if (begin == std::string::npos || end == std::string::npos) return {};
        std::string boss = scene.substr(begin, end + 1 - begin);
        if (!ReplaceOnce(boss, "name: Boss\n", "name: Boss2\n") || !ReplaceOnce(boss, "ID: Boss\n", "ID: Boss2\n") ||
            !ReplaceOnce(boss, "position: [-16, 0, 14]", "position: [-2, 0, -3]") ||
            !ReplaceOnce(boss, "tree: trees/boss.yaml", "tree: trees/bystander.yaml"))
            return {};
        scene.insert(end + 1, boss);
        std::ofstream(root / "scenes/Vek.yaml", std::ios::binary) << scene;
        return root;
    }
};

TEST_F(HitStop, EveryCountedHitShakesTheScreenWithItsWindowsVelocityAndTime) {
    std::vector<EventLine> events = Fight(320, kComboScript);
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
    std::vector<EventLine> events = Fight(320, kComboScript);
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

TEST_F(HitStop, OneWindowHurtsTwoTargetsEachOnce) {
    content_ = ContentWithSecondBoss(Path("content"));
    ASSERT_FALSE(content_.empty()) << "the shipped scene no longer has the \"Boss\" block this test copies";
    std::vector<EventLine> events = Fight(320, kComboScript);

    // Each of the player's skills holds one attack window: its counted hits, by target.
    struct Window {
        std::string skill;
        std::map<std::string, std::vector<const EventLine*>> hits;
    };
    std::vector<Window> windows;
    for (const EventLine& e : events) {
        if (e.kind == "skill" && e.Field("actor") == "主角") windows.push_back({e.Field("name"), {}});
        if (e.kind == "hit" && e.Field("attacker") == "主角" && e.Field("outcome") != "ignore" && !windows.empty())
            windows.back().hits[e.Field("target")].push_back(&e);
    }
    const Window* both = nullptr;
    for (const Window& w : windows) {
        for (const auto& [target, hits] : w.hits)
            EXPECT_EQ(hits.size(), 1u) << w.skill << " hits " << target << " more than once";
        auto hurt = std::count_if(w.hits.begin(), w.hits.end(),
                                  [](const auto& target) { return target.second.front()->Field("outcome") == "hurt"; });
        if (hurt >= 2 && !both) both = &w;
    }
    EXPECT_NE(both, nullptr) << "no window of the player's hurts both bosses";
    // A2 hurts the first boss, which freezes the player for 3 frames, and its blade meets the
    // second boss only after that, in the same window: the freeze kept the window open.
    auto a2 = std::find_if(windows.begin(), windows.end(), [](const Window& w) { return w.skill == "A2"; });
    ASSERT_NE(a2, windows.end());
    ASSERT_TRUE(a2->hits.count("Boss") && a2->hits.count("Boss2")) << "A2 reaches both bosses";
    const EventLine& first = *a2->hits.at("Boss").front();
    const EventLine& second = *a2->hits.at("Boss2").front();
    EXPECT_EQ(first.Field("outcome"), "hurt");
    EXPECT_EQ(second.Field("outcome"), "hurt");
    EXPECT_GT(second.frame, first.frame + 3);
}

}  // namespace
}  // namespace vek::e2e
