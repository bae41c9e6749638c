// The shipped trees: the player's drives the shipped player through its command windows; the
// boss's picks skills by distance and cool-downs (the boss actor itself is built here with the
// skill names its tree file documents).
#include "ai_fixture.h"

#include <algorithm>

namespace vek::game {
namespace {

class ShippedTreesTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    ShippedTreesTest() {
        test::RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(VEK_CONTENT_DIR, registry);
    }

    engine::AssetRef<engine::BehaviorTreeAsset> Tree(const std::string& path) {
        std::vector<engine::ContentError> errors;
        auto tree = assets->Load<engine::BehaviorTreeAsset>(path, errors);
        for (const engine::ContentError& e : errors) ADD_FAILURE() << e.ToString();
        return tree;
    }

    /// The skill names an actor started, from `skill` events, without repeats of the same name
    /// in a row (a looping rest restarts itself).
    static std::vector<std::string> Names(const std::vector<std::string>& events, const std::string& actor) {
        std::vector<std::string> names;
        const std::string prefix = "\"actor\":\"" + actor + "\",\"name\":\"";
        for (const std::string& e : events) {
            if (!e.starts_with(prefix)) continue;
            std::string name = e.substr(prefix.size(), e.find('"', prefix.size()) - prefix.size());
            if (names.empty() || names.back() != name) names.push_back(std::move(name));
        }
        return names;
    }

    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;
};

TEST_F(ShippedTreesTest, ThePlayerTreeChainsTheComboWalksStopsAndDodgesThroughCommandWindows) {
    test::ActorWorld w;  // for its skill-event recorder
    engine::World& world = w.world;
    engine::SceneBuild build = engine::LoadScene(world, *assets, "Vek");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    engine::Object* player = world.Find("/Player");
    ASSERT_NE(player, nullptr);
    StateManager* sm = player->GetComponent<StateManager>();
    ASSERT_TRUE(sm->behaviorTree);  // the scene gives the player its tree
    EXPECT_EQ(sm->behaviorTree->TreeName(), "trees/player.yaml");
    // Only the player's decisions are under test: the boss leaves the arena.
    world.DestroyImmediate(*world.Find("/Boss"));
    engine::Object& dummy = world.CreateObject("Dummy");  // a far target, so that dodges keep their direction
    dummy.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    sm->Target = &dummy;

    engine::LogCapture log(world.GetLog());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    };
    auto tap = [&](engine::Key key) {
        world.Input().SetHeld(key, true);
        frames(3);
        world.Input().SetHeld(key, false);
    };
    frames(60);  // Birth, then Idle
    tap(engine::Key::J);
    EXPECT_EQ(sm->currentState, "A1");
    frames(20);  // A1's command window is open from 0.3 s on
    tap(engine::Key::J);
    EXPECT_EQ(sm->currentState, "A2");
    frames(20);
    tap(engine::Key::J);
    EXPECT_EQ(sm->currentState, "A3");
    frames(20);
    tap(engine::Key::J);  // the finish's window holds no attack
    EXPECT_EQ(sm->currentState, "A3");
    frames(60);
    EXPECT_EQ(sm->currentState, "Idle");

    world.Input().SetHeld(engine::Key::W, true);
    frames(30);
    EXPECT_EQ(sm->currentState, "Walk");
    world.Input().SetHeld(engine::Key::W, false);
    frames(5);
    EXPECT_EQ(sm->currentState, "Idle");
    tap(engine::Key::O);
    EXPECT_EQ(sm->currentState, "DashUp");
    frames(40);

    EXPECT_EQ(Names(w.skillEvents, "主角"),
              (std::vector<std::string>{"Birth", "Idle", "A1", "A2", "A3", "Idle", "Walk", "Idle", "DashUp", "Idle"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ShippedTreesTest, TheBossTreeCutsWhenCloseUnderItsCoolDownAndStrikesOrApproachesFromAfar) {
    test::ActorWorld w;
    test::Actor boss = w.AddActor("Boss", CharacterType::Enemy);
    w.AddSkill(boss, "Idle", 1.0f, true);
    for (const char* cut : {"LeftCut", "RightCut", "UpCut"}) w.AddSkill(boss, cut, 0.5f);
    w.AddSkill(boss, "Thunder", 0.8f);
    w.AddSkill(boss, "Approach", 0.4f);
    engine::Object& target = w.world.CreateObject("Player");
    target.GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    boss.sm->Target = &target;
    boss.sm->Phase = 1;  // the game's phase 2
    auto& tree = boss.object->AddComponent<engine::BehaviorTree>();
    tree.SetTree(Tree("trees/boss.yaml"));
    boss.sm->behaviorTree = &tree;
    w.Activate();
    auto seconds = [&](double s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) w.world.Step(kFrame);
    };
    auto isCut = [](const std::string& name) { return name == "LeftCut" || name == "RightCut" || name == "UpCut"; };

    seconds(2.3);  // one cut, then the 2.5 s cool-down holds it
    EXPECT_EQ(boss.sm->Phase, 1);
    std::vector<std::string> names = Names(w.skillEvents, "Boss");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Idle");
    EXPECT_TRUE(isCut(names[1])) << names[1];
    EXPECT_EQ(names[2], "Idle");
    seconds(0.5);
    names = Names(w.skillEvents, "Boss");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(isCut(names[3])) << names[3];

    target.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    seconds(2.5);  // the cut ends; far away: the thunder, then lunges while it cools down
    names = Names(w.skillEvents, "Boss");
    ASSERT_GE(names.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.begin() + 9),
              (std::vector<std::string>{"Idle", "Thunder", "Idle", "Approach", "Idle"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Thunder"), 1);

    boss.sm->Phase = 5;  // phase 5 is not this tree's: the boss holds still
    seconds(0.5);
    const size_t settled = Names(w.skillEvents, "Boss").size();
    seconds(2.0);
    EXPECT_EQ(Names(w.skillEvents, "Boss").size(), settled);
}

}  // namespace
}  // namespace vek::game
