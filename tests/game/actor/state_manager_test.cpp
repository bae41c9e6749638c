/*
 * Checks the actor state kept by StateManager: HP and MP limits, tags, sons, phase, logged events
 * and the material reset on waking, plus the child search in ToolClass. Most tests call the
 * methods directly on a small world and read the public fields; a frame is stepped only where HP
 * has to be filled first. The MP tests add an interface and a GameManager to the world as needed,
 * since AddMP works through both and stops early when one is absent.
 */
#include "game/actor/state_manager.h"

#include "game/actor/tool_class.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

// Stands in for the interface service of its world; records what is asked, the gauge included.
class RecordingInterface : public UIManager {
public:
    void 动画Play(std::string_view 主体, std::string_view 动画名称) override {
        calls.push_back(std::string(主体) + ":" + std::string(动画名称));
    }
    // Logs the size as whole numbers, so rows can compare plain text without float formatting.
    void SetQTEUISize(const engine::Vec2& size) override {
        calls.push_back("QTEUI " + std::to_string(static_cast<int>(size.x)) + "x" +
                        std::to_string(static_cast<int>(size.y)));
    }
    // Answers as an interface that has no joystick hint.
    bool Set摇杆提示Dir(Dir) override { return false; }

    std::vector<std::string> calls;
};

struct ActorFixture {
    engine::World world;
    StateManager& sm = world.CreateObject("Player").AddComponent<StateManager>();
};

TEST(StateManager, FullHPBeforeTheFirstFrame) {
    // A component that comes first in the frame still sees full HP in its first Update.
    class HPProbe : public engine::Component {
    public:
        StateManager* sm = nullptr;
        // Negative means no Update has run yet, so only the first value seen is kept.
        int seen = -1;

    protected:
        void Update() override {
            if (seen < 0) seen = sm->NowHP;
        }
    };
    engine::World world;
    engine::Object& actor = world.CreateObject("Boss");
    // Added before the StateManager so that its Update comes first. If HP were filled in
    // StateManager's own Update, the probe would record 0.
    auto& probe = actor.AddComponent<HPProbe>();
    auto& sm = actor.AddComponent<StateManager>();
    probe.sm = &sm;
    sm.MaxHP = 250;
    EXPECT_EQ(sm.NowHP, 0);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(probe.seen, 250);
    EXPECT_EQ(sm.NowHP, 250);
}

// The rows run on one actor and carry HP along, so their order matters. From the default of 100:
// -30 gives 70, then 50 would give 120 and stops at 100, and -250 stops at 0. INT_MAX is then
// added to 0 and INT_MIN to 100.
TEST(StateManager, AddHPClampsToZeroAndMax) {
    ActorFixture f;
    f.world.Step(1.0 / 60.0);
    struct Case {
        int value;
        int expected;
    } cases[] = {{-30, 70}, {50, 100}, {-250, 0}, {-1, 0}, {INT_MAX, 100}, {INT_MIN, 0}, {0, 0}};
    for (const Case& c : cases) {
        f.sm.AddHP(c.value);
        EXPECT_EQ(f.sm.NowHP, c.expected) << "after AddHP(" << c.value << ")";
    }
}

// Each row pins the calls and their order. Filling the gauge from 100 by 30 stops MP at 120, then
// plays the gain hint, the loop for the current phase, the control animation, and last sets the
// gauge size. A gain on a full gauge returns at once, while zero does not count as a gain and
// replays the full-gauge steps.
TEST(StateManager, AddMPStepsAndMissingServices) {
    struct Case {
        const char* name;
        bool withInterface, withProgress, phase5;
        float start, value, expectedMP;
        std::vector<std::string> calls;
    } cases[] = {
        {"gain on a full gauge does nothing", true, true, false, 120, 5, 120, {}},
        {"loss on a full gauge resizes without the hint", true, true, false, 120, -10, 110, {"QTEUI 110x110"}},
        {"zero on a full gauge replays the full loops",
         true,
         true,
         false,
         120,
         0,
         120,
         {"QTE:QTE循环提示黑", "操控:QTE开", "QTEUI 120x120"}},
        {"phase 5 plays the white loop",
         true,
         true,
         true,
         120,
         0,
         120,
         {"QTE:QTE循环提示白", "操控:QTE开", "QTEUI 120x120"}},
        {"gain that fills the gauge",
         true,
         true,
         false,
         100,
         30,
         120,
         {"QTE:QTE增加提示", "QTE:QTE循环提示黑", "操控:QTE开", "QTEUI 120x120"}},
        {"loss below zero clamps", true, true, false, 10, -20, 0, {"QTEUI 0x0"}},
        // Without the interface a gain ends before MP changes; a loss still changes MP.
        {"gain without the interface", false, true, false, 50, 10, 50, {}},
        {"loss without the interface", false, true, false, 120, -10, 110, {}},
        // Without the GameManager the full-gauge step ends the operation: the gauge keeps its size.
        {"fill without the progress", true, false, false, 100, 30, 120, {"QTE:QTE增加提示"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorFixture f;
        // The actor exists before the services do and no frame is stepped, so AddMP has to find
        // them without one. The pointer stays null in rows without an interface, whose expected
        // call list is therefore empty.
        const RecordingInterface* ui =
            c.withInterface ? &f.world.CreateObject("UIManager").AddComponent<RecordingInterface>() : nullptr;
        if (c.withProgress)
            f.world.CreateObject("GameManager").AddComponent<GameManager>().游戏进度 =
                c.phase5 ? LevelState::阶段5 : LevelState::阶段3;
        // Set directly, so the log holds only what AddMP itself triggers.
        f.sm.NowMP = c.start;
        f.sm.AddMP(c.value);
        EXPECT_FLOAT_EQ(f.sm.NowMP, c.expectedMP);
        EXPECT_EQ(ui ? ui->calls : std::vector<std::string>{}, c.calls);
    }
}

// Tags behave as a set that keeps insertion order, and removing an absent one does nothing. Sons
// are a plain list: adding one twice stores it twice, and a removal takes out a single entry.
TEST(StateManager, TagsStayUniqueSonsMayRepeat) {
    engine::World world;
    auto& sm = world.CreateObject("Boss").AddComponent<StateManager>();
    auto& bullet = world.CreateObject("Bullet").AddComponent<StateManager>();

    sm.AddTag("A");
    sm.AddTag("B");
    sm.AddTag("A");
    EXPECT_EQ(sm.TagList, (std::vector<std::string>{"A", "B"}));
    sm.RemoveTag("missing");
    sm.RemoveTag("A");
    EXPECT_EQ(sm.TagList, (std::vector<std::string>{"B"}));

    sm.AddSonList(bullet);
    sm.AddSonList(bullet);
    ASSERT_EQ(sm.SonList.size(), 2u);
    sm.RemoveSonList(bullet);
    ASSERT_EQ(sm.SonList.size(), 1u);
    EXPECT_EQ(sm.SonList[0].Get(), &bullet);
}

TEST(StateManager, EachTagAndPhaseChangeIsLoggedOnce) {
    ActorFixture f;
    f.sm.ID = "Boss";
    std::vector<std::string> events;
    // Cuts each line down to the part from the event name on, so leading fields do not enter the
    // comparison.
    f.world.Events().AddListener(
        [&events](const std::string& line) { events.push_back(line.substr(line.find("\"ev\""))); });
    f.sm.AddTag("first");
    f.sm.AddTag("second");
    f.sm.AddTag("first");                  // present: no change
    f.sm.RemoveTag("none");                // absent: no change
    f.sm.RemoveTag(f.sm.TagList.front());  // the list's own element: the event still names it
    f.sm.ChangePhase(2);
    f.sm.ChangePhase(2);  // the phase it has: no change
    EXPECT_EQ(f.sm.Phase, 2);
    EXPECT_EQ(events, (std::vector<std::string>{
                          R"("ev":"tag","actor":"Boss","tag":"first","added":true})",
                          R"("ev":"tag","actor":"Boss","tag":"second","added":true})",
                          R"("ev":"tag","actor":"Boss","tag":"first","added":false})",
                          R"("ev":"phase","actor":"Boss","value":2})",
                      }));
}

// The test and the actor share ownership of the materials, so the reset is visible through the
// test's own pointers. Only _Dissolve may change.
TEST(StateManager, AwakeResetsDissolveOnSharedMaterials) {
    auto body = std::make_shared<engine::Material>();
    auto cloth = std::make_shared<engine::Material>();
    body->SetFloat("_Dissolve", 1.0f);
    cloth->SetFloat("_Dissolve", 0.7f);
    cloth->SetFloat("_Other", 0.7f);

    engine::World world;
    StateManager* sm = nullptr;
    {
        // Delays Awake until the scope closes, so the materials are in place when it runs. Without
        // the batch the list could still be empty at that moment.
        engine::World::CreationBatch batch(world);
        sm = &world.CreateObject("Boss").AddComponent<StateManager>();
        sm->materials = {{"materials/body.yaml", body}, {"materials/cloth.yaml", cloth}};
        EXPECT_EQ(body->GetFloat("_Dissolve"), 1.0f);  // not awake yet
    }
    EXPECT_EQ(body->GetFloat("_Dissolve"), 0.0f);
    EXPECT_EQ(cloth->GetFloat("_Dissolve"), 0.0f);
    EXPECT_EQ(cloth->GetFloat("_Other"), 0.7f);
}

TEST(ToolClass, DeepFindIsDepthFirstPreOrderOverDescendants) {
    engine::World world;
    engine::Object& root = world.CreateObject("Root");
    // The explicit reference return type matters: a deduced one would drop the reference and try
    // to return a copy of the object.
    auto child = [&](engine::Object& parent, const char* name) -> engine::Object& {
        return world.CreateObject(name, &parent.GetTransform());
    };
    engine::Object& a = child(root, "A");
    engine::Object& deep = child(child(a, "A1"), "Target");  // Root/A/A1/Target
    engine::Object& shallow = child(root, "Target");         // Root/Target, after A
    child(root, "Twin");
    engine::Object& laterTwin = child(root, "Twin");

    // The search finishes A's whole subtree before it moves on to A's siblings, so
    // Root/A/A1/Target wins over Root/Target although it lies deeper.
    EXPECT_EQ(ToolClass::DeepFind(root.GetTransform(), "Target"), &deep.GetTransform());
    EXPECT_EQ(ToolClass::DeepFind(a.GetTransform(), "A1"), a.GetTransform().GetChild(0));
    // Root's children are A, Target, Twin, Twin, so index 2 is the first of the twins.
    EXPECT_EQ(ToolClass::DeepFind(root.GetTransform(), "Twin"), root.GetTransform().GetChild(2));
    EXPECT_NE(ToolClass::DeepFind(root.GetTransform(), "Twin"), &laterTwin.GetTransform());
    EXPECT_EQ(ToolClass::DeepFind(shallow.GetTransform(), "Target"), nullptr);  // never the object itself
    EXPECT_EQ(ToolClass::DeepFind(root.GetTransform(), "target"), nullptr);     // exact match only
    EXPECT_EQ(ToolClass::DeepFind(root.GetTransform(), "Root"), nullptr);
}

}  // namespace
}  // namespace vek::game
