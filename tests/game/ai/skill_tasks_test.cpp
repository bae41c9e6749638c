// The skill tasks start skills through the real animation manager and wait on the actor's state.
#include "ai_fixture.h"

#include "game/combat/battle_manager.h"
#include "game/combat/weapon_manager.h"

namespace vek::game {
namespace {

// The braces fill the struct by position, clockwise from up, so the order must stay that of its
// fields. The prefix goes in front of the base: Set8("P5", "Dash") starts with "P5DashUp".
engine::DirectionalAnimationSet8 Set8(const std::string& prefix, const std::string& base) {
    return {prefix + base + "Up",   prefix + base + "UpRight",  prefix + base + "Right", prefix + base + "DownRight",
            prefix + base + "Down", prefix + base + "DownLeft", prefix + base + "Left",  prefix + base + "UpLeft"};
}

// Gives each test a player with a stick and a boss as its target, both with short skills built in
// code. The actors stay inactive until Start(), so a test can first add probes, skills and further
// components.
class SkillTasksTest : public test::AiTest {
protected:
    SkillTasksTest() {
        // The last argument adds the InputManager; without it `player.input` would be null on the
        // next line.
        player = w.AddActor("Player", CharacterType::Play, true);
        player.input->isPnone = true;
        boss = w.AddActor("Boss", CharacterType::Enemy);
        // Both rest states are needed because the phase at a skill's end picks one: "Idle2" in
        // phase 5, "Idle" otherwise. "Slash" lasts 0.1 s, or six frames, so ten frames carry an
        // actor past its end.
        for (const test::Actor* a : {&player, &boss}) {
            w.AddSkill(*a, "Idle", 1.0f, true);
            w.AddSkill(*a, "Idle2", 1.0f, true);
            w.AddSkill(*a, "Slash", 0.1f);
        }
        player.sm->Target = boss.object;
        player.input->dash8 = Set8("", "Dash");
        player.input->dash8_2 = Set8("P5", "Dash");
        player.input->run8 = Set8("", "Run");
        player.input->run8_2 = Set8("P5", "Run");
        // Each name in the four sets needs a skill of its own (4 sets of 8 directions), since
        // playing an unknown name logs an error and leaves the state as it was.
        for (const auto* set :
             {&player.input->dash8, &player.input->dash8_2, &player.input->run8, &player.input->run8_2})
            for (const std::string* name : {&set->up, &set->upRight, &set->right, &set->downRight, &set->down,
                                            &set->downLeft, &set->left, &set->upLeft})
                w.AddSkill(player, *name, 0.3f);
        w.AddSkill(player, "Walk", 1.0f, true);
        w.AddSkill(player, "Walk2", 1.0f, true);
        // The clips differ by name so that a test can tell which of the two transitions a run
        // used, whatever state name it was started under.
        player.am->WalkT = test::ActorWorld::Transition("Walk");
        player.am->WalkT2 = test::ActorWorld::Transition("Walk2");
        // Only the boss gets these, as it is the one that is hit and that strikes back.
        for (const char* s : {"CounterAttack", "Hurt_Left", "Hurt_Right", "Hurt_Back"}) w.AddSkill(boss, s, 0.1f);
    }

    // The extra step lets the components' Start run, which happens in the first frame after
    // activation. Tests act only after the start-up skill has been played.
    void Start() {
        w.Activate();
        Step();
    }
    /// The stick held at `move` (the scripted stick keeps it; Move is what the tasks read).
    void Stick(engine::Vec2 move) {
        player.input->SetWalk(move.x, move.y);
        player.input->Move = move;
    }
    // Needs at least one recorded event, because back() on an empty vector is undefined. After
    // Start() the start-up skills have already left some.
    const std::string& LastSkillEvent() const { return w.skillEvents.back(); }

    test::Actor player, boss;
};

// The task finishes on the state name alone: it succeeds once the actor's state reads "Idle" and
// keeps running in any other state, even another rest state.
TEST_F(SkillTasksTest, AISetSkillPlaysItsSkillAndRunsUntilTheActorRestsInExactlyIdle) {
    test::Probe probe = AddProbe(boss, "{type: AISetSkill, skillName: Slash, loop: false}");
    test::Probe looping = AddProbe(*boss.object, "{type: AISetSkill, skillName: Slash, loop: true}");
    Start();
    struct Case {
        test::Probe* probe;
        int phase;
        const char* afterEnd;
        const char* rest;
    } cases[] = {
        {&probe, 0, "Success", "Idle"},
        {&probe, 5, "Running", "Idle2"},    // the phase-5 rest state is not "Idle"
        {&looping, 0, "Running", "Slash"},  // a looping skill never hands over to Idle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", rest " << c.rest);
        // Puts the boss back in a known state, since the cases before may have left it in "Idle2"
        // or in an endless "Slash".
        boss.am->Play("Idle", true);
        // The phase matters when "Slash" ends: with 5 the manager moves on to "Idle2", so the task
        // is still running after the skill is over.
        boss.sm->Phase = c.phase;
        EXPECT_EQ(Run(*c.probe), "Running");
        EXPECT_EQ(boss.sm->currentState, "Slash");
        EXPECT_EQ(Continue(*c.probe, 10), c.afterEnd);
        EXPECT_EQ(boss.sm->currentState, c.rest);
        // A case may end with its task still running. Switching the tree off keeps it from acting
        // on the boss during the next case.
        c.probe->tree->SetEnabled(false);
    }
}

// Without Wait the task succeeds in the tick that starts the skill. With Wait it runs until the
// boss is back in "Idle", which a looping "Slash" never allows, so the last case stays "Running".
TEST_F(SkillTasksTest, SetSkillCommandWaitsForIdleOnlyWhenAskedAndPassesTheLoopFlag) {
    struct Case {
        const char* fields;
        const char* first;
        const char* afterEnd;
        const char* loopEvent;
    } cases[] = {
        {"skillName: Slash", "Success", "Success", "false"},
        {"skillName: Slash, isLoop: true", "Success", "Success", "true"},
        {"skillName: Slash, Wait: true", "Running", "Success", "false"},
        {"skillName: Slash, Wait: true, isLoop: true", "Running", "Running", "true"},
    };
    std::vector<test::Probe> probes;
    // Probes are added in the order of the cases, so index i below pairs each case with its own
    // tree.
    for (const Case& c : cases)
        probes.push_back(AddProbe(boss, std::string("{type: SetSkillCommand, ") + c.fields + "}"));
    test::Probe twoD = AddProbe(*boss.object, "{type: SetSkillCommand2D, skillName: Slash, isLoop: true}");
    Start();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.fields);
        boss.am->Play("Idle", true);
        EXPECT_EQ(Run(probes[i]), c.first);
        EXPECT_EQ(LastSkillEvent(), std::string(R"("actor":"Boss","name":"Slash","loop":)") + c.loopEvent + "}");
        EXPECT_EQ(Continue(probes[i], 10), c.afterEnd);
        probes[i].tree->SetEnabled(false);
    }
    // The last case leaves "Slash" looping. This call records an event itself, so the count is
    // taken after it.
    boss.am->Play("Idle", true);
    const size_t events = w.skillEvents.size();
    EXPECT_EQ(Run(twoD), "Success");
    EXPECT_EQ(w.skillEvents.size(), events) << "SetSkillCommand2D plays nothing";
    EXPECT_EQ(boss.sm->currentState, "Idle");
}

// The window is searched from the front: "attackA" is listed twice and gives "A1", not "A9". With
// no window or no matching entry the task fails and leaves the output variable untouched.
TEST_F(SkillTasksTest, IsResponseTakesTheFirstEntryOfTheOpenWindowForItsInput) {
    const std::vector<Command2Skill> window = {{"attackA", "A1"}, {"Roll", "DashUp"}, {"attackA", "A9"}};
    test::Probe probe[3] = {
        AddProbe(player, "{type: IsResponse, inputAction: attackA, outputSkill: {var: Skill}}",
                 "  Skill: {type: string, value: before}\n"),
        AddProbe(*player.object, "{type: IsResponse, inputAction: Roll, outputSkill: {var: Skill}}",
                 "  Skill: {type: string, value: before}\n"),
        AddProbe(*player.object, "{type: IsResponse, inputAction: Move, outputSkill: {var: Skill}}",
                 "  Skill: {type: string, value: before}\n"),
    };
    Start();
    struct Case {
        int probe;
        bool open;
        const char* expected;
        const char* skill;
    } cases[] = {
        {0, false, "Failure", "before"},
        {0, true, "Success", "A1"},
        {1, true, "Success", "DashUp"},
        {2, true, "Failure", "before"},
    };
    // Probe 0 runs without a window first, while its variable still holds "before"; its later
    // success overwrites that value. The other probes have variables of their own.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "probe " << c.probe << (c.open ? " with" : " without") << " a window");
        player.sm->ResponseList = c.open ? &window : nullptr;
        EXPECT_EQ(Run(probe[c.probe]), c.expected);
        EXPECT_EQ(probe[c.probe].Var<std::string>("Skill"), c.skill);
    }
    // `window` is a local that the player outlives, so the raw pointer is cleared before it
    // dangles.
    player.sm->ResponseList = nullptr;
}

TEST_F(SkillTasksTest, SetNearDashTurnsForwardDiagonalsSidewaysStrictlyWithinTenUnits) {
    test::Probe probe = AddProbe(player, "{type: SetNearDash, inputAction: {var: In}, outputSkill: {var: Out}}",
                                 "  In: string\n  Out: string\n");
    Start();
    struct Case {
        float distance;
        const char* in;
        const char* out;
    } cases[] = {
        {9.9f, "DashUpLeft", "DashLeft"}, {9.9f, "DashUpRight", "DashRight"},     {10.0f, "DashUpLeft", "DashUpLeft"},
        {9.9f, "DashUp", "DashUp"},       {9.9f, "DashDownLeft", "DashDownLeft"}, {30.0f, "DashUpRight", "DashUpRight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " at " << c.distance);
        // The player is never moved in this test, so the boss's z alone sets the distance.
        boss.object->GetTransform().SetPosition({0.0f, 0.0f, c.distance});
        probe.Var<std::string>("In") = c.in;
        EXPECT_EQ(Run(probe), "Success");
        EXPECT_EQ(probe.Var<std::string>("Out"), c.out);
    }
}

// The stick first gives a candidate out of eight directions. In phases 1 and 2 a side cut sends
// the dash to the opposite side, and "UpCut" keeps only the candidate's side, with right as the
// default. In the other phases a target nearer than 15 turns forward candidates sideways: up at
// 14.9 becomes "DashRight", down stays "DashDown". In phase 5 that sideways dash has the plain
// name, without "P5".
TEST_F(SkillTasksTest, SetDashReactsToTheTargetsCutInPhasesOneAndTwoAndToDistanceOtherwise) {
    test::Probe probe = AddProbe(player, "{type: SetDash}");
    Start();
    const engine::Vec2 up{0, 1}, upLeft{-0.7f, 0.7f}, upRight{0.7f, 0.7f}, right{1, 0}, down{0, -1},
        downLeft{-0.7f, -0.7f};
    struct Case {
        int phase;
        const char* targetState;
        engine::Vec2 move;
        float distance;
        const char* played;
    } cases[] = {
        {1, "LeftCut", upLeft, 30, "DashRight"},
        {1, "RightCut", right, 30, "DashLeft"},
        {1, "UpCut", upLeft, 30, "DashLeft"},
        {2, "UpCut", downLeft, 30, "DashLeft"},  // any candidate with "Left"
        {2, "UpCut", right, 30, "DashRight"},    // any candidate without it
        {2, "UpCut", up, 30, "DashRight"},
        {1, "Idle", upLeft, 5, "DashUpLeft"},       // no cut: the candidate, whatever the distance
        {0, "LeftCut", upLeft, 14.9f, "DashLeft"},  // other phases ignore the target's state
        {3, "Idle", upRight, 14.9f, "DashRight"},
        {4, "Idle", up, 14.9f, "DashRight"},
        {0, "Idle", down, 14.9f, "DashDown"},
        {0, "Idle", upLeft, 15.0f, "DashUpLeft"},  // at exactly 15 the candidate stays
        {5, "Idle", down, 30, "P5DashDown"},       // phase 5 takes dash8_2
        {5, "Idle", up, 14.9f, "DashRight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", target " << c.targetState << ", move (" << c.move.x
                                        << ", " << c.move.y << "), distance " << c.distance);
        player.sm->Phase = c.phase;
        // The state is written directly, since the boss has no skills with these names and the
        // task reads only the string.
        boss.sm->currentState = c.targetState;
        boss.object->GetTransform().SetPosition({0.0f, 0.0f, c.distance});
        Stick(c.move);
        EXPECT_EQ(Run(probe), "Success");
        EXPECT_EQ(player.sm->currentState, c.played);
        EXPECT_EQ(LastSkillEvent(), std::string(R"("actor":"Player","name":")") + c.played + R"(","loop":false})");
    }
}

// Each task keeps the actor record it found when it was created, while SetDash measures its
// distance to the current target. The two actors are given opposite states and distances so that
// each result shows which one was read.
TEST_F(SkillTasksTest, TargetActorsFoundOnCreationDoNotFollowALaterTarget) {
    test::Actor other = w.AddActor("Other", CharacterType::Enemy);
    w.AddSkill(other, "Idle", 1.0f, true);
    for (const char* s : {"CounterAttack", "Hurt_Left"}) w.AddSkill(other, s, 0.1f);
    test::Probe dash = AddProbe(player, "{type: SetDash}");
    test::Probe counter = AddProbe(*player.object, "{type: TryCounter}");
    Start();
    // Creation is forced here, before the target changes. Left to the first Run, the tasks would
    // find the new target instead.
    dash.Create();
    counter.Create();
    player.sm->Target = other.object;  // after creation
    boss.sm->currentState = "Idle";
    other.sm->currentState = "LeftCut";

    // Read from the new target, "LeftCut" would give "DashRight". The first target is in "Idle",
    // so the candidate "DashUp" is played.
    player.sm->Phase = 1;
    Stick({0, 1});
    EXPECT_EQ(Run(dash), "Success");
    EXPECT_EQ(player.sm->currentState, "DashUp") << "the cut is read from the target found on creation";

    player.sm->Phase = 0;  // the distance reads Target afresh
    // At 30 the candidate "DashUp" would stay; at 5 it turns to "DashRight", so the result proves
    // that the new target was measured.
    boss.object->GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    other.object->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(Run(dash), "Success");
    EXPECT_EQ(player.sm->currentState, "DashRight");

    // A sideways hurt on the new target would be answered if TryCounter watched it. The watched
    // boss is not hurt, so nothing is replaced.
    other.am->Play("Hurt_Left", false);
    EXPECT_EQ(Run(counter), "Success");
    EXPECT_EQ(other.sm->currentState, "Hurt_Left") << "TryCounter watches the target found on creation";
}

// The state name comes from run8 (run8_2 in phase 5), but the clip is that of WalkT or WalkT2. The
// task compares the wanted name with the current state and plays only on a difference, so a held
// stick does not restart the run each tick.
TEST_F(SkillTasksTest, SetRunSwitchesLocomotionToTheStickDirectionOnlyWhenItChanges) {
    test::Probe probe = AddProbe(player, "{type: SetRun}");
    Start();
    struct Case {
        int phase;
        engine::Vec2 move;
        const char* state;
        const char* clip;
        bool plays;
    } cases[] = {
        {0, {1, 0}, "RunRight", "Walk", true},
        {0, {1, 0}, "RunRight", "Walk", false},  // already running that way
        {0, {0, -1}, "RunDown", "Walk", true},
        {5, {0, -1}, "P5RunDown", "Walk2", true},
    };
    // The order counts: the second case repeats the first one's stick and relies on the player
    // already being in "RunRight".
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " to " << c.state);
        player.sm->Phase = c.phase;
        Stick(c.move);
        const size_t events = w.skillEvents.size();
        EXPECT_EQ(Run(probe), "Success");
        EXPECT_EQ(player.sm->currentState, c.state);
        EXPECT_EQ(w.skillEvents.size(), events + (c.plays ? 1 : 0));
        EXPECT_EQ(player.animancer->CurrentState().Clip()->name, c.clip);
    }
}

TEST_F(SkillTasksTest, TryCounterStrikesBackFromASidewaysHurtAndItsEndSwitchesTheTargetsTreeOn) {
    // The hurt comes from hit resolution: the player's weapon asks for the reaction.
    auto& weapon = player.object->AddComponent<WeaponManager>();
    // The links are set in both directions by hand: ChangeHurt is handed only the attacker's
    // StateManager, while the wanted reaction is stored on the weapon.
    weapon.sm = player.sm;
    player.sm->wm = &weapon;
    auto& battle = boss.object->AddComponent<BattleManager>();
    battle.sm = boss.sm;
    boss.sm->bm = &battle;
    test::Probe probe = AddProbe(player, "{type: TryCounter}");
    // A long wait starts no skill on the boss, so this tree serves only to show whether it has
    // been switched on again.
    test::Probe bossTree = AddProbe(boss, "{type: Wait, seconds: 100}");
    Start();
    struct Case {
        HurtAnim hurt;
        const char* state;
        bool counters;
    } cases[] = {{HurtAnim::Hurt_Left, "Hurt_Left", true},
                 {HurtAnim::Hurt_Right, "Hurt_Right", true},
                 {HurtAnim::Hurt_Back, "Hurt_Back", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        bossTree.tree->SetEnabled(false);  // as hit resolution switches it off for the reaction
        weapon.hurtAnim = c.hurt;
        EXPECT_EQ(battle.ChangeHurt(*player.sm), c.state);
        // TryCounter succeeds whether or not it strikes back; only the boss's state tells the two
        // apart.
        EXPECT_EQ(Run(probe), "Success");
        EXPECT_EQ(boss.sm->currentState, c.counters ? "CounterAttack" : c.state);
        EXPECT_FALSE(bossTree.tree->Enabled());
        // Ten frames outlast the 0.1 s clip, so the action at its end has run and the rest state
        // has followed.
        Step(10);
        EXPECT_EQ(boss.sm->currentState, "Idle");
        EXPECT_TRUE(bossTree.tree->Enabled()) << "the counter-attack's (or the reaction's) end switches the tree on";
    }

    // A counter-attack replaced before its end never switches the tree on.
    bossTree.tree->SetEnabled(false);
    weapon.hurtAnim = HurtAnim::Hurt_Left;
    battle.ChangeHurt(*player.sm);
    EXPECT_EQ(Run(probe), "Success");
    // A replaced skill loses its end action, and "Slash" is started without one. The boss
    // therefore returns to "Idle" with its tree still off.
    boss.am->Play("Slash", false);
    Step(20);
    EXPECT_EQ(boss.sm->currentState, "Idle");
    EXPECT_FALSE(bossTree.tree->Enabled());
}

}  // namespace
}  // namespace vek::game
