// Every reference a task needs may be missing in authored data: the task then fails, warns once
// naming the tree, the task and the reference, and never crashes.
#include "ai_fixture.h"

#include <functional>

namespace vek::game {
namespace {

// Puts tasks into setups that lack one reference and checks that each fails with a single, exactly
// worded warning. Check goes over the whole table in passes: it makes the objects and probes,
// activates the world, builds the tree instances so that they cache what they find, applies late
// changes, and then runs each probe twice under a log capture. Each case has its own object and
// tree, so its warning can be told from the others.
class MissingReferencesTest : public test::AiTest {
protected:
    struct Case {
        const char* task;
        const char* reference;  // a fragment of the warning
        // Makes the object that will carry the tree. It is called before activation, so what it
        // builds starts together with the rest of the world.
        std::function<engine::Object&()> make;
        // Optional change made once the tree has cached its references, for things that are
        // present at creation and vanish or change state later.
        std::function<void(engine::Object&)> afterCreation = nullptr;
    };

    engine::Object& Bare() { return World().CreateObject("Bare"); }
    /// An actor of the test world with an Idle skill; `withInput` adds the input component.
    test::Actor& Actor(bool withInput = false) {
        actors_.push_back(w.AddActor("Actor" + std::to_string(actors_.size()), CharacterType::Enemy, withInput));
        w.AddSkill(actors_.back(), "Idle", 1.0f, true);
        return actors_.back();
    }
    test::Actor& ActorWithTarget(bool withInput = false) {
        test::Actor& a = Actor(withInput);
        // The target is a plain object: enough for tasks that need a Target, but without the
        // StateManager that a target actor has.
        a.sm->Target = &World().CreateObject("Target");
        return a;
    }

    void Check(const std::vector<Case>& cases) {
        // Probes and objects stay parallel to the cases: index i means the same case in all three.
        std::vector<test::Probe> probes;
        std::vector<engine::Object*> objects;
        for (const Case& c : cases) {
            objects.push_back(&c.make());
            probes.push_back(AddProbe(*objects.back(), c.task));
        }
        w.Activate();
        Step();
        for (size_t i = 0; i < cases.size(); ++i) {
            // Forces the caching now. Otherwise the first Run would build the instance, after
            // afterCreation had already changed the world.
            probes[i].Create();
            if (cases[i].afterCreation) cases[i].afterCreation(*objects[i]);
        }
        Step();  // deferred destructions happen
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.task);
            // Capturing starts here, for each case anew, so warnings from activation or from other
            // cases are not counted.
            engine::LogCapture log(World().GetLog());
            EXPECT_EQ(Run(probes[i]), "Failure");
            // The second run must fail again without adding a warning, hence one warning for two
            // failures.
            EXPECT_EQ(Run(probes[i]), "Failure");
            // An assertion rather than an expectation, because Lines().back() below needs a
            // non-empty log. When it fails, Check returns and the remaining cases are skipped.
            ASSERT_EQ(MissingWarnings(log), 1);
            const std::string& line = log.Lines().back().message;
            // Cuts the task type out of the YAML: the opening up to the space is 7 characters, and
            // the type ends at the first comma or brace. In {type: GetMP, Target: true} the comma
            // is at index 12, so 12 - 7 = 5 characters give GetMP.
            const std::string kind = std::string(c.task).substr(7, std::string(c.task).find_first_of(",}") - 7);
            EXPECT_NE(line.find("'" + probes[i].tree->TreeName() + "'"), std::string::npos) << line;
            EXPECT_NE(line.find("task " + kind + " on '" + objects[i]->Name() + "'"), std::string::npos) << line;
            EXPECT_NE(line.find(c.reference), std::string::npos) << line;
        }
    }

private:
    // A deque keeps references to its elements valid when more are added at the end. The
    // hurtTarget case needs that: it holds one actor while Actor() adds another.
    std::deque<test::Actor> actors_;
};

// The expected texts also pin where each task looks: the tree object and its ancestors, that
// object alone, or that object and its descendants. The last three rows need something other than
// a component of the actor.
TEST_F(MissingReferencesTest, WithoutAnActorEveryActorTaskFailsAndWarnsOnce) {
    auto bare = [this]() -> engine::Object& { return Bare(); };
    Check({
        {"{type: AISetSkill, skillName: Idle}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetSkillCommand, skillName: Idle}", "StateManager (tree object or ancestors)", bare},
        {"{type: IsResponse, inputAction: attackA}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetNearDash, inputAction: DashUp}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetDash}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetRun}", "StateManager (tree object or ancestors)", bare},
        {"{type: TryCounter}", "target actor", bare},
        {"{type: ChangePhase, Phase: 2}", "StateManager (tree object or ancestors)", bare},
        {"{type: ChangeTag, 添加: true, tag: x}", "StateManager (tree object or ancestors)", bare},
        {"{type: GetCurentHp}", "StateManager (tree object or ancestors)", bare},
        {"{type: GetMP}", "StateManager (tree object or ancestors)", bare},
        {"{type: GetObj, Name: x}", "StateManager (tree object or ancestors)", bare},
        {"{type: GetPhase}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetHeightTo0}", "StateManager (tree object or ancestors)", bare},
        {"{type: SetTarget}", "StateManager (tree object or ancestors)", bare},
        {"{type: GetDistanceTarget}", "StateManager (on the tree object)", bare},
        {"{type: IsFall}", "StateManager (on the tree object)", bare},
        {"{type: CheckDir2D}", "StateManager (tree object or descendants)", bare},
        {"{type: ChangeRoll}", "StateManager (tree object or descendants)", bare},
        {"{type: IsAttackA}", "InputManager (tree object or descendants)", bare},
        {"{type: IsPressButton, buttonEvent: Roll}", "InputManager (tree object or descendants)", bare},
        {"{type: InputMove}", "InputManager (tree object or descendants)", bare},
        {"{type: InputMove2D}", "InputManager (tree object or descendants)", bare},
        {"{type: GetDis}", "scene object B", bare},
        {"{type: IsThunderCenter}", "GameManager.playerState", bare},
        {"{type: MoGuTouSwitch}", "joystick hint", bare},
    });
}

TEST_F(MissingReferencesTest, WithAnActorMissingTargetsComponentsSkillsAndObjectsFailTheTask) {
    auto actor = [this]() -> engine::Object& { return *Actor().object; };
    auto targeted = [this]() -> engine::Object& { return *ActorWithTarget().object; };
    auto player = [this]() -> engine::Object& {
        test::Actor& a = ActorWithTarget(true);
        // The name matches no skill of this actor. With input and Target present, SetDash and
        // SetRun get as far as the skill look-up and fail there.
        a.input->dash8.up = a.input->run8.up = "Ghost";  // a still stick picks `up`
        return *a.object;
    };
    auto hurtTarget = [this]() -> engine::Object& {
        test::Actor& a = Actor();
        a.sm->Target = Actor().object;  // which has no "CounterAttack" skill
        return *a.object;
    };
    // With the target in a hurt state, TryCounter goes on to look up the counter skill and reports
    // that as missing, whereas the row with a plain actor stops at the absent target.
    auto hurt = [](engine::Object& o) {
        o.GetComponent<StateManager>()->Target->GetComponent<StateManager>()->currentState = "Hurt_Left";
    };
    // A StateManager added by itself, with no am link. No Idle skill is added either, so the
    // expected warning shows that the link is checked before the skill.
    auto recordOnly = [this]() -> engine::Object& {
        engine::Object& o = World().CreateObject("RecordOnly");
        o.AddComponent<StateManager>();
        return o;
    };
    // Destroy is deferred, so the component cached at creation disappears in the Step that Check
    // makes before the runs. The task then has to notice that its cached reference is dead.
    auto removeInput = [this](engine::Object& o) { World().Destroy(*o.GetComponent<InputManager>()); };
    Check({
        {"{type: GetDistanceTarget}", "the actor's Target", actor},
        {"{type: SetNearDash, inputAction: DashUp}", "the actor's Target", actor},
        {"{type: SetDash}", "the actor's InputManager (StateManager.input)", actor},
        {"{type: SetRun}", "the actor's InputManager (StateManager.input)", actor},
        {"{type: ChangeRoll}", "the actor's InputManager (StateManager.input)", actor},
        {"{type: GetMP, Target: true}", "the target actor", actor},
        {"{type: TryCounter}", "the target actor", actor},
        {"{type: TryCounter}", "the target's MySkill entry 'CounterAttack'", hurtTarget, hurt},
        {"{type: AISetSkill, skillName: Nope}", "MySkill entry 'Nope'", actor},
        {"{type: SetSkillCommand, skillName: Nope}", "MySkill entry 'Nope'", actor},
        {"{type: AISetSkill, skillName: Idle}", "AnimationManager (StateManager.am)", recordOnly},
        {"{type: SetDash}", "MySkill entry 'Ghost'", player},
        {"{type: SetRun}", "MySkill entry 'Ghost'", player},
        {"{type: GetObj, Name: x}", "the parent of the actor's parent", targeted},
        {"{type: SetTarget}", "the scene object target", actor},
        {"{type: IsAttackA}", "InputManager (tree object or descendants)", player, removeInput},
    });
}

TEST_F(MissingReferencesTest, SetDashInTheFirstTwoPhasesNeedsTheTargetActorFoundOnCreation) {
    // Input and Target exist, but in phase 1 SetDash also needs the target's StateManager. In the
    // test above, a similar actor whose Phase is left alone gets past this point to the skill
    // look-up.
    auto phaseOne = [this]() -> engine::Object& {
        test::Actor& a = ActorWithTarget(true);  // the target object has no StateManager
        a.sm->Phase = 1;
        return *a.object;
    };
    auto objectNotFound = [this]() -> engine::Object& {
        test::Actor& a = Actor();
        engine::Object& top = World().CreateObject("Top");
        // Top above Middle above the actor supplies the grandparent that the earlier GetObj row
        // lacked, so the search runs and fails on the name itself.
        a.object->GetTransform().SetParent(&World().CreateObject("Middle", &top.GetTransform()).GetTransform());
        return *a.object;
    };
    Check({
        {"{type: SetDash}", "the target actor (StateManager on the Target object", phaseOne},
        {"{type: GetObj, Name: Nope}", "the object named 'Nope'", objectNotFound},
    });
}

}  // namespace
}  // namespace vek::game
