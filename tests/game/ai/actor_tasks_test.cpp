// The actor-record tasks: measurements into shared variables, phase, tags, target, position.
#include "ai_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace vek::game {
namespace {

// Checks tasks that read or change one actor's record by running them in small trees and comparing
// the variables, tags and transforms left behind. The constructor builds an enemy whose Target is
// the player, and the tests add trees, hierarchy and starting values before Start activates the
// world and runs the first frame. Values that activation would overwrite, or that change between
// runs, are set after Start. Probe trees stay switched off until Run, so their tasks do not
// execute during Start.
class ActorTasksTest : public test::AiTest {
protected:
    ActorTasksTest() {
        boss = w.AddActor("Boss", CharacterType::Enemy);
        player = w.AddActor("Player", CharacterType::Play);
        for (const test::Actor* a : {&boss, &player}) w.AddSkill(*a, "Idle", 1.0f, true);
        // Target is set before any tree instance is built, because GetMP looks the target actor up
        // on creation and keeps it.
        boss.sm->Target = player.object;
    }
    void Start() {
        w.Activate();
        Step();
    }

    test::Actor boss, player;
};

// The tasks share one Sequence, so a single failing measurement would stop the rest and turn the
// outcome into Failure. ChangePhase comes first so that GetPhase can read its 3 back in the same
// frame.
TEST_F(ActorTasksTest, MeasuringTasksCopyTheRecordIntoSharedVariables) {
    test::Probe probe = AddProbe(boss,
                                 "{type: Sequence, children: ["
                                 "{type: ChangePhase, Phase: 3}, {type: GetPhase, phase: {var: Phase}},"
                                 "{type: GetCurentHp, nowHp: {var: Hp}},"
                                 "{type: GetMP, MP: {var: Own}}, {type: GetMP, MP: {var: Theirs}, Target: true},"
                                 "{type: GetDistanceTarget, dis: {var: ToTarget}},"
                                 "{type: GetDis, B: {var: Other}, dis: {var: ToOther}}]}",
                                 "  Phase: int\n  Hp: float\n  Own: float\n  Theirs: float\n  ToTarget: float\n"
                                 "  Other: object\n  ToOther: float\n");
    engine::Object& marker = World().CreateObject("Marker");
    marker.GetTransform().SetPosition({0.0f, 12.0f, 0.0f});
    // Boss and player are 3 apart in x and 4 in z, which gives 5. The marker is 1, 12 and 1 away
    // on the three axes, so ToOther is sqrt(1 + 144 + 1): GetDis counts height.
    boss.object->GetTransform().SetPosition({1.0f, 0.0f, 1.0f});
    player.object->GetTransform().SetPosition({4.0f, 0.0f, 5.0f});
    boss.sm->MaxHP = 80;
    boss.sm->NowMP = 7.5f;
    player.sm->NowMP = 42.0f;
    Start();  // NowHP = MaxHP
    // The damage has to follow Start, which refills the hit points from MaxHP: 80 - 30 leaves the
    // 50 expected below. Applied earlier, the loss would be overwritten.
    boss.sm->AddHP(-30);
    probe.Var<engine::Weak<engine::Object>>("Other") = &marker;

    EXPECT_EQ(Run(probe), "Success");
    EXPECT_EQ(boss.sm->Phase, 3);
    EXPECT_EQ(probe.Var<int>("Phase"), 3);
    EXPECT_FLOAT_EQ(probe.Var<float>("Hp"), 50.0f);
    EXPECT_FLOAT_EQ(probe.Var<float>("Own"), 7.5f);
    EXPECT_FLOAT_EQ(probe.Var<float>("Theirs"), 42.0f);
    EXPECT_FLOAT_EQ(probe.Var<float>("ToTarget"), 5.0f);
    EXPECT_FLOAT_EQ(probe.Var<float>("ToOther"), std::sqrt(2.0f + 144.0f));
}

// GetDistanceTarget reads the actor's Target as it runs, while GetMP uses the actor cached when
// the instance was built. After SetTarget in the same frame they therefore describe different
// actors: MP 10 comes from the player, distance 2 from Other.
TEST_F(ActorTasksTest, GetMPKeepsTheTargetFoundOnCreationWhileDistancesFollowSetTarget) {
    test::Actor other = w.AddActor("Other", CharacterType::Play);
    w.AddSkill(other, "Idle", 1.0f, true);
    other.sm->NowMP = 99.0f;
    player.sm->NowMP = 10.0f;
    other.object->GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    player.object->GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    test::Probe probe =
        AddProbe(boss,
                 "{type: Sequence, children: [{type: SetTarget, target: {var: Next}},"
                 "{type: GetMP, MP: {var: MP}, Target: true}, {type: GetDistanceTarget, dis: {var: Dis}}]}",
                 "  Next: object\n  MP: float\n  Dis: float\n");
    Start();
    // Building the instance while Target is still the player fixes which actor GetMP will read.
    probe.Create();
    probe.Var<engine::Weak<engine::Object>>("Next") = other.object;
    EXPECT_EQ(Run(probe), "Success");
    EXPECT_EQ(boss.sm->Target.Get(), other.object);
    EXPECT_FLOAT_EQ(probe.Var<float>("MP"), 10.0f);
    EXPECT_FLOAT_EQ(probe.Var<float>("Dis"), 2.0f);
}

// The rows run in order on the same TagList, so each starts from the tags the previous one left.
// Adding twice keeps one entry, and removing a tag that is already gone still succeeds with an
// empty list.
TEST_F(ActorTasksTest, ChangeTagAddsOnceAndRemovesByItsFlag) {
    test::Probe probe = AddProbe(boss, "{type: ChangeTag, 添加: {var: Add}, tag: 狂暴}", "  Add: bool\n");
    Start();
    struct Case {
        bool add;
        std::vector<std::string> tags;
    } cases[] = {{true, {"狂暴"}}, {true, {"狂暴"}}, {false, {}}, {false, {}}};
    for (const Case& c : cases) {
        probe.Var<bool>("Add") = c.add;
        EXPECT_EQ(Run(probe), "Success");
        EXPECT_EQ(boss.sm->TagList, c.tags);
    }
}

// Arena holds Group with the boss in it, and beside that Props, Row and Pillar nested in turn.
// Pillar is three levels below Arena and outside the boss's own Group, so a search of direct
// children or of the parent alone would miss it.
TEST_F(ActorTasksTest, GetObjSearchesAllDescendantsOfTheActorsGrandparent) {
    engine::Object& arena = World().CreateObject("Arena");
    engine::Object& group = World().CreateObject("Group", &arena.GetTransform());
    boss.object->GetTransform().SetParent(&group.GetTransform());
    engine::Object& props = World().CreateObject("Props", &arena.GetTransform());
    engine::Object& pillar =
        World().CreateObject("Pillar", &World().CreateObject("Row", &props.GetTransform()).GetTransform());
    test::Probe probe = AddProbe(boss, "{type: GetObj, Name: Pillar, t: {var: Found}}", "  Found: object\n");
    Start();
    EXPECT_EQ(Run(probe), "Success");
    EXPECT_EQ(probe.Var<engine::Weak<engine::Object>>("Found").Get(), &pillar);
}

TEST_F(ActorTasksTest, IsFallAndSetHeightTo0ActOnTheActorItself) {
    // A floor whose top is at height 0, on the layer "Ground" and tagged "Ground".
    engine::LayerTable layers;
    layers.SetName(8, "Ground");
    engine::Physics(World()).SetLayers(layers);
    engine::Object& floor = World().CreateObject("Floor");
    floor.SetLayer(8);
    floor.SetTag("Ground");
    // A box 1 high centred at -0.5 has its top at -0.5 + 0.5 = 0.
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().size = {20.0f, 1.0f, 20.0f};
    test::Probe fall = AddProbe(boss, "{type: IsFall}");
    test::Probe ground = AddProbe(*boss.object, "{type: SetHeightTo0}");
    Start();

    // x = 3 and z = -2 lie over the 20 by 20 floor and must survive SetHeightTo0, which changes
    // the height alone. The order of runs matters: at 4.5 the boss counts as falling, and once put
    // at 0 the same probe must fail.
    boss.object->GetTransform().SetPosition({3.0f, 4.5f, -2.0f});
    EXPECT_EQ(Run(fall), "Success");
    EXPECT_EQ(Run(ground), "Success");
    EXPECT_EQ(boss.object->GetTransform().Position(), engine::Vec3(3.0f, 0.0f, -2.0f));
    EXPECT_EQ(Run(fall), "Failure");
}

// The match is a case-sensitive substring: Idle2 contains Idle and passes, idle does not. The
// state is read through the GameManager's playerState, so that link is set by hand although the
// probe sits on the boss.
TEST_F(ActorTasksTest, IsThunderCenterCountsEveryPlayerStateContainingIdle) {
    GameManager& game = w.AddGameManager(LevelState::阶段1);
    game.playerState = player.sm;
    test::Probe probe = AddProbe(boss, "{type: IsThunderCenter}");
    Start();
    struct Case {
        const char* state;
        const char* expected;
    } cases[] = {{"Idle", "Success"}, {"Idle2", "Success"}, {"A1", "Failure"}, {"idle", "Failure"}};
    for (const Case& c : cases) {
        player.sm->currentState = c.state;
        EXPECT_EQ(Run(probe), c.expected) << c.state;
    }
}

TEST_F(ActorTasksTest, AISwitchSwitchesTheActorsTreeTogetherWithAIOFFAndEndsWithoutATree) {
    w.AddSkill(boss, "Slash", 0.1f);
    // The 100-second Wait holds the tree in its first pass for the whole test, so a second Slash
    // can come only from a restart at the root. Passing boss.sm makes this the tree that AISwitch
    // controls.
    AddTree(*boss.object,
            "type: BehaviorTreeAsset\nroot: {type: Sequence, children: [{type: SetSkillCommand, skillName: Slash},"
            " {type: Wait, seconds: 100}]}\n",
            boss.sm)
        .SetEnabled(true);
    Start();
    auto slashes = [&] {
        // std::count compares whole entries, so the literal has to equal the event's text from its
        // first key to the closing brace.
        return std::count(w.skillEvents.begin(), w.skillEvents.end(), R"("actor":"Boss","name":"Slash","loop":false})");
    };
    EXPECT_EQ(slashes(), 1);

    boss.sm->AISwitch(false);
    EXPECT_TRUE(boss.sm->AIOFF);
    EXPECT_FALSE(boss.sm->behaviorTree->Enabled());
    Step(10);
    EXPECT_EQ(slashes(), 1);

    boss.sm->AISwitch(true);  // starts again from the root
    EXPECT_FALSE(boss.sm->AIOFF);
    Step();
    EXPECT_EQ(slashes(), 2);

    // Without a tree the switch ends at the tree step: AIOFF (also set by hit-stop) keeps its value.
    player.sm->AISwitch(false);
    EXPECT_FALSE(player.sm->AIOFF);
    // Both directions are tried: switching off left AIOFF false, and switching on must leave this
    // preset true, so neither call writes the flag.
    player.sm->AIOFF = true;
    player.sm->AISwitch(true);
    EXPECT_TRUE(player.sm->AIOFF);
}

}  // namespace
}  // namespace vek::game
