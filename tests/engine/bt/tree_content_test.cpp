// Tree files: shared variables bound and unbound, stock tasks, load errors with file and line,
// whole-content validation and trees placed on objects by a scene.
#include "bt_fixture.h"

namespace vek::engine::test {
namespace {

// Adds nothing to TreeTest; the class exists because TEST_F names the test suite after its
// fixture.
class TreeContent : public TreeTest {};

// The Sequence works as a chain of assertions: it stops at the first child that fails, so "ok" in
// the trace proves that each step before it held. SetString writes Name and the next task reads it
// back, Count and Start come from their authored values, and the Check and the two compare tasks
// without an operation rely on the defaults of the fields they leave out.
TEST_F(TreeContent, SharedFieldsReadTheirVariableWhenBoundAndTheirValueOtherwise) {
    // `variables:` after `root:` on purpose: the order of the two keys does not matter.
    AssetRef<BehaviorTreeAsset> tree = Load(R"(type: BehaviorTreeAsset
root:
  type: Sequence
  children:
    - {type: SetString, variable: {var: Name}, value: hello}
    - {type: CompareString, value: {var: Name}, compareTo: hello}
    - {type: CompareInt, value: {var: Count}, compareTo: 2}
    - {type: SetFloat, variable: {var: Speed}, value: {var: Start}}
    - {type: Check, label: default}
    - {type: CompareObject, value: {var: Target}, operation: NotEqual}
    - {type: Act, label: ok}
variables:
  Name: string
  Count: {type: int, value: 2}
  Start: {type: float, value: 0.5}
  Speed: float
  Target: object
)");
    ASSERT_TRUE(tree);
    Actor first = Spawn(world, tree, "First");
    // Both actors run the same asset, so a value that leaked from one to the other would show up
    // here.
    Actor second = Spawn(world, tree, "Second");
    *first.tree.Variables().Find<Weak<Object>>("Target") = &second.object;
    world.Step(kFrame);

    // Each actor has its own variables: only the first one's Target is set.
    EXPECT_EQ(first.recorder.Take(), "+default default -default +ok ok -ok");
    // With Target unset, CompareObject compares nothing with its unset compareTo; NotEqual fails
    // and ends the sequence after the Check, before "ok".
    EXPECT_EQ(second.recorder.Take(), "+default default -default");
    for (Actor* actor : {&first, &second}) {
        Blackboard& v = actor->tree.Variables();
        EXPECT_EQ(*v.Find<std::string>("Name"), "hello");
        EXPECT_EQ(*v.Find<float>("Speed"), 0.5f);
        // Find is typed: the name exists but holds a string, so asking for an int gives null. The
        // dereferences above therefore rely on naming the declared type exactly.
        EXPECT_EQ(v.Find<int>("Name"), nullptr) << "a look-up of another type finds nothing";
    }
    // The authored initial values stay with the asset.
    EXPECT_EQ(tree->variables.At<std::string>(tree->variables.Find("Name")->slot), "");
}

// Runs each operation with the values 1, 2 and 3 against 2 and collects one sign per value. For
// Less, 1 < 2 gives '+', 2 < 2 gives '-' and 3 < 2 gives '-', which makes "+--". The middle sign
// is what tells a strict operation from its "OrEqual" partner.
TEST_F(TreeContent, CompareTasksAreStrictWhereTheOperationSaysSo) {
    const struct {
        const char* operation;
        const char* expected;  // 1, 2 and 3 compared with 2: '+' holds, '-' does not
    } cases[] = {{"Equal", "-+-"},       {"NotEqual", "+-+"}, {"Less", "+--"},
                 {"LessOrEqual", "++-"}, {"Greater", "--+"},  {"GreaterOrEqual", "-++"}};
    for (const char* kind : {"CompareInt", "CompareFloat"})
        for (const auto& c : cases) {
            std::string got;
            for (int value = 1; value <= 3; ++value) {
                // The value is written into the YAML as a literal, so every value needs a tree
                // file of its own. The same text "1" serves the int and the float task.
                Actor actor = Spawn(Load(TreeFile("{type: Sequence, children: [{type: " + std::string(kind) +
                                                  ", value: " + std::to_string(value) + ", operation: " + c.operation +
                                                  ", compareTo: 2}, {type: Act, label: ok}]}")));
                // Only the Act leaves a trace here. An empty trace means the compare task failed
                // and the sequence never reached it.
                got += Step(actor).empty() ? '-' : '+';
                // Without this, the actors of all 36 combinations (2 kinds, 6 operations, 3
                // values) would go on ticking in the one world.
                world.Destroy(actor.object);
            }
            EXPECT_EQ(got, c.expected) << kind << " " << c.operation;
        }
}

TEST_F(TreeContent, LogTaskWritesToTheWorldsLog) {
    Actor actor = Spawn(Load(TreeFile("{type: Log, text: {var: Line}, level: Warning}",
                                      "variables: {Line: {type: string, value: boss enraged}}\n")));
    // The capture has to be in place before the step, because the tree writes its line during its
    // first tick.
    LogCapture log(world.GetLog());
    world.Step(kFrame);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "boss enraged"));
    (void)actor;
}

TEST_F(TreeContent, MistakesAreLoadErrorsWithFileAndLine) {
    const struct {
        const char* name;
        const char* text;
        // Mostly file and line. The two negative durations also pin the column and the field path:
        // in "  seconds: -0.5" the value begins at column 12, after two spaces, the eight
        // characters of "seconds:" and one more space.
        const char* where;     // what the first error starts with
        const char* fragment;  // and contains
    } cases[] = {
        {"misspelt task kind",
         "type: BehaviorTreeAsset\nroot:\n  type: Sequence\n  children:\n    - {type: Wiat, seconds: 1}\n",
         "trees/bad.yaml:5:", "unknown task kind 'Wiat'"},
        {"misspelt composite", "type: BehaviorTreeAsset\nroot:\n  type: Sequnce\n", "trees/bad.yaml:3:", "Sequnce"},
        {"unknown field of a task",
         "type: BehaviorTreeAsset\nroot:\n  type: Selector\n  children:\n    - {type: Act}\n    - {type: Wait, secnds: "
         "1}\n",
         "trees/bad.yaml:6:", "root.children[1].secnds"},
        {"unknown field of a composite",
         "type: BehaviorTreeAsset\nroot:\n  type: Selector\n  abort: Self\n  children: [{type: Act}]\n",
         "trees/bad.yaml:4:", "abort"},
        {"bound to a variable of another type",
         "type: BehaviorTreeAsset\nvariables:\n  Distance: int\nroot:\n  type: Wait\n  seconds: {var: Distance}\n",
         "trees/bad.yaml:6:", "variable 'Distance' is of type int; this field needs type float"},
        {"undeclared variable",
         "type: BehaviorTreeAsset\nroot:\n  type: Wait\n  seconds: {var: Distanse}\nvariables:\n  Distance: float\n",
         "trees/bad.yaml:4:", "variable 'Distanse' is not declared"},
        {"unknown variable type", "type: BehaviorTreeAsset\nvariables:\n  Distance: double\nroot: {type: Act}\n",
         "trees/bad.yaml:3:", "double"},
        {"composite without children", "type: BehaviorTreeAsset\nroot:\n  type: Sequence\n",
         "trees/bad.yaml:3:", "children"},
        {"decorator without child", "type: BehaviorTreeAsset\nroot:\n  type: Inverter\n", "trees/bad.yaml:3:", "child"},
        {"repeater that never runs",
         "type: BehaviorTreeAsset\nroot:\n  type: Repeater\n  count: 0\n  child: {type: Act}\n",
         "trees/bad.yaml:4:", "count"},
        {"a set task writing no variable", "type: BehaviorTreeAsset\nroot:\n  type: SetInt\n  variable: 3\n",
         "trees/bad.yaml:4:", "must be bound"},
        {"ordering strings", "type: BehaviorTreeAsset\nroot:\n  type: CompareString\n  operation: Less\n",
         "trees/bad.yaml:4:", "Equal and NotEqual"},
        {"a scene object written in a tree",
         "type: BehaviorTreeAsset\nroot:\n  type: CompareObject\n  value: /Player\n", "trees/bad.yaml:4:", "bind it"},
        {"no root", "type: BehaviorTreeAsset\nvariables: {A: int}\n", "trees/bad.yaml:1:", "root"},
        {"negative wait", "type: BehaviorTreeAsset\nroot:\n  type: Wait\n  seconds: -0.5\n",
         "trees/bad.yaml:4:12: root.seconds", "must not be negative"},
        {"negative cool-down",
         "type: BehaviorTreeAsset\nroot:\n  type: Cooldown\n  seconds: -1\n  child: {type: Act}\n",
         "trees/bad.yaml:4:12: root.seconds", "must not be negative"},
    };
    for (const auto& c : cases) {
        Assets fresh(root, registry);  // every case is a new file version
        Write("trees/bad.yaml", c.text);
        std::vector<ContentError> errors;
        EXPECT_FALSE(fresh.Load<BehaviorTreeAsset>("trees/bad.yaml", errors)) << c.name;
        // An ASSERT, since front() below must not be called on an empty vector. It leaves the
        // whole test, so the cases after a failing one do not run.
        ASSERT_FALSE(errors.empty()) << c.name;
        const std::string first = errors.front().ToString();
        EXPECT_EQ(first.rfind(c.where, 0), 0u) << c.name << ": " << first;
        EXPECT_NE(first.find(c.fragment), std::string::npos) << c.name << ": " << first;
    }
}

TEST_F(TreeContent, EveryMistakeOfAFileIsReported) {
    Write("trees/bad.yaml", R"(type: BehaviorTreeAsset
root:
  type: Sequence
  children:
    - {type: Atack}
    - type: Bogus
      children: [{type: Wait, seconds: {var: Nope}}]
)");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets->Load<BehaviorTreeAsset>("trees/bad.yaml", errors));
    // Guards the three index accesses below.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].line, 5);
    EXPECT_EQ(errors[1].line, 6);
    EXPECT_EQ(errors[2].line, 7);
    // A tree without a variables section gets its own wording, unlike the "is not declared"
    // message of a tree that has one.
    EXPECT_NE(errors[2].message.find("the tree declares none"), std::string::npos) << errors[2].message;
}

// ValidateContent gets only the content root and finds the tree files itself. The correct
// player.yaml is there to show that it adds no error: exactly one is expected, from boss.yaml.
TEST_F(TreeContent, ValidatingContentNamesTheTreeFileAndLineOfAMisspeltKind) {
    Write("trees/boss.yaml", "type: BehaviorTreeAsset\nroot:\n  type: Selector\n  children:\n    - {type: Atack}\n");
    Write("trees/player.yaml", "type: BehaviorTreeAsset\nroot: {type: Act}\n");
    const std::vector<ContentError> errors = ValidateContent(root, registry);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString().rfind("trees/boss.yaml:5:", 0), 0u) << errors[0].ToString();
    EXPECT_NE(errors[0].message.find("Atack"), std::string::npos);
}

TEST_F(TreeContent, ASceneCarriesATreeOnAnObject) {
    Write("trees/idle.yaml", "type: BehaviorTreeAsset\nroot: {type: Act, label: idle}\n");
    Write("scenes/Arena.yaml", R"(objects:
  - name: Boss
    components:
      - type: Recorder
      - type: BehaviorTree
        tree: trees/idle.yaml
        restartWhenComplete: false
)");
    // The scene names Recorder as a component type, so the type is registered before the scene is
    // loaded.
    registry.Component<Recorder>("Recorder");
    const SceneBuild build = LoadScene(world, *assets, "Arena");
    // gtest evaluates the streamed text only when the check fails, so front() is not reached with
    // an empty error list.
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    Object* boss = world.Find("Boss");
    ASSERT_NE(boss, nullptr);
    world.Step(kFrame);
    // The second frame shows that restartWhenComplete was read from the scene: if the tree
    // restarted, the trace would hold "+idle idle -idle" twice.
    world.Step(kFrame);
    EXPECT_EQ(boss->GetComponent<Recorder>()->Take(), "+idle idle -idle");
    EXPECT_EQ(boss->GetComponent<BehaviorTree>()->TreeName(), "trees/idle.yaml");
}

// A tree that starts disabled stays silent over several frames, then runs from its root in the
// first frame after SetEnabled(true).
TEST_F(TreeContent, ATreeAuthoredToStartDisabledRunsOnlyOnceEnabled) {
    Write("trees/storm.yaml", "type: BehaviorTreeAsset\nroot: {type: Act, label: strike}\n");
    Write("scenes/Arena.yaml", R"(objects:
  - name: Storm
    components:
      - type: Recorder
      - {type: BehaviorTree, tree: trees/storm.yaml, startEnabled: false}
)");
    registry.Component<Recorder>("Recorder");
    const SceneBuild build = LoadScene(world, *assets, "Arena");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    Object* storm = world.Find("Storm");
    ASSERT_NE(storm, nullptr);
    auto* tree = storm->GetComponent<BehaviorTree>();
    world.Step(kFrame);
    // A second frame makes sure the tree is not merely one frame late.
    world.Step(kFrame);
    EXPECT_FALSE(tree->Enabled());
    EXPECT_EQ(storm->GetComponent<Recorder>()->Take(), "");
    tree->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_EQ(storm->GetComponent<Recorder>()->Take(), "+strike strike -strike");
}

TEST_F(TreeContent, ASceneHandsObjectsToTheObjectVariablesOfItsActorsTrees) {
    // One tree file for both actors; each compares the foe it was given with the other actor.
    Write("trees/duel.yaml", R"(type: BehaviorTreeAsset
variables:
  Foe: object
  Other: object
  Rounds: int
root:
  type: Sequence
  children:
    - {type: CompareObject, value: {var: Foe}, operation: Equal, compareTo: {var: Other}}
    - {type: Act, label: foe}
)");
    // Builds the scene text with only Left's objects open to change. Left's BehaviorTree entry is
    // the fifth line of the text, which is the line the error check below expects.
    const auto scene = [](const std::string& leftObjects) {
        return "objects:\n  - name: Left\n    components:\n      - type: Recorder\n"
               "      - {type: BehaviorTree, tree: trees/duel.yaml, objects: " +
               leftObjects +
               "}\n  - name: Right\n    components:\n      - type: Recorder\n"
               "      - {type: BehaviorTree, tree: trees/duel.yaml, objects: {Foe: /Right, Other: /Left}}\n";
    };
    registry.Component<Recorder>("Recorder");
    // Left gets the same object for both variables, so its compare holds. It refers to Right,
    // which stands later in the file, so references must resolve regardless of the order of
    // objects.
    Write("scenes/Arena.yaml", scene("{Foe: /Right, Other: /Right}"));
    const SceneBuild build = LoadScene(world, *assets, "Arena");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    world.Step(kFrame);
    EXPECT_EQ(world.Find("Left")->GetComponent<Recorder>()->Take(), "+foe foe -foe");
    // This actor shows that the objects really arrive: two unset variables would compare equal and
    // let the Act run.
    EXPECT_EQ(world.Find("Right")->GetComponent<Recorder>()->Take(), "") << "its foe is not the other actor";

    // Only object variables the tree declares take an object.
    for (const char* name : {"Fo", "Rounds"}) {
        SCOPED_TRACE(name);
        // A new world has no Left and Right from the load above, and new Assets start without the
        // earlier version of the rewritten scene.
        World fresh;
        Assets files(root, registry);
        // "Fo" is not declared at all, while "Rounds" is declared as an int. Both must give the
        // same error, placed at the component in the scene and naming the tree file.
        Write("scenes/Arena.yaml", scene("{Foe: /Right, " + std::string(name) + ": /Left}"));
        const SceneBuild bad = LoadScene(fresh, files, "Arena");
        ASSERT_FALSE(bad.Ok());
        const std::string error = bad.errors.front().ToString();
        EXPECT_EQ(error.rfind("scenes/Arena.yaml:5:", 0), 0u) << error;
        EXPECT_NE(error.find(fmt::format("trees/duel.yaml declares no object variable '{}'", name)), std::string::npos)
            << error;
    }
}
}  // namespace
}  // namespace vek::engine::test
