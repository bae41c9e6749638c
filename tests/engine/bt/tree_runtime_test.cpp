// The tick semantics of bt.h, driven through the world's frame loop.
#include "bt_fixture.h"

#include <set>

namespace vek::engine::test {
namespace {

// One tree and its expected trace, frame by frame. In a trace "+a" marks the start of task a, "a"
// each tick and "-a" its end, whether it finished or was cut short. An Act with "ticks: 2" stays
// running for two ticks and gives its result in the third: "+a a", "a", "a -a".
struct FramesCase {
    const char* name;
    const char* root;                 // flow YAML
    std::vector<const char*> frames;  // the trace of each frame, from the first
};

class TreeRuntime : public TreeTest {
protected:
    /// Each case on a fresh actor: the trace of each frame.
    void Expect(const std::vector<FramesCase>& cases) {
        for (const FramesCase& c : cases) {
            AssetRef<BehaviorTreeAsset> tree = Load(TreeFile(c.root));
            // Leaves only this helper, not the calling test; the remaining cases of the table are
            // skipped.
            ASSERT_TRUE(tree) << c.name;
            Actor actor = Spawn(tree);
            // The number of expected traces decides how many frames run. One more entry after the
            // tree has finished shows whether the root starts again.
            for (size_t f = 0; f < c.frames.size(); ++f)
                EXPECT_EQ(Step(actor), c.frames[f]) << c.name << ", frame " << f + 1;
            // Keeps the trees of earlier cases from ticking along in the shared world.
            world.Destroy(actor.object);
        }
    }
};

// The label that is missing from a trace matters as much as those present: c never starts after a
// failure in a sequence or a success in a selector. In the parallel cases, a child that has
// finished is not ticked again (frame 3 has only b), and a failure ends the child that is still
// running, so "-b" comes before "-a".
TEST_F(TreeRuntime, CompositesRunTheirChildrenAsDesigned) {
    Expect({
        {"sequence stops at the first failure",
         "{type: Sequence, children: [{type: Act, label: a}, {type: Act, label: b, results: [Failure]}, {type: Act, "
         "label: c}]}",
         {"+a a -a +b b -b"}},
        {"selector stops at the first success",
         "{type: Selector, children: [{type: Act, label: a, results: [Failure]}, {type: Act, label: b}, {type: Act, "
         "label: c}]}",
         {"+a a -a +b b -b"}},
        {"a failed selector fails its sequence",
         "{type: Sequence, children: [{type: Selector, children: [{type: Act, label: a, results: [Failure]},"
         " {type: Act, label: b, results: [Failure]}]}, {type: Act, label: c}]}",
         {"+a a -a +b b -b"}},
        {"a task runs over several frames, then its sequence goes on in the same tick",
         "{type: Sequence, children: [{type: Act, label: a, ticks: 2}, {type: Act, label: b}]}",
         {"+a a", "a", "a -a +b b -b", "+a a"}},
        {"parallel ticks every unfinished child and succeeds when all have",
         "{type: Sequence, children: [{type: Parallel, children: [{type: Act, label: a, ticks: 1},"
         " {type: Act, label: b, ticks: 2}]}, {type: Act, label: c}]}",
         {"+a a +b b", "a -a b", "b -b +c c -c"}},
        {"parallel fails at the first failure and ends the others",
         "{type: Parallel, children: [{type: Act, label: a, ticks: 5}, {type: Act, label: b, ticks: 1, results: "
         "[Failure]}]}",
         {"+a a +b b", "a b -b -a", "+a a +b b"}},
    });
}

// A repeating decorator lets its child finish once per tick and stays running until its own
// condition is met; the tick that meets it also carries on to the next sibling, hence "-a +b" in
// the last frame. The results list of an Act gives one entry per run, so [Failure, Failure,
// Success] ends UntilSuccess in frame 3. UntilFailure ends as a failure, which is why its parent
// is a selector: that is what lets b run.
TEST_F(TreeRuntime, DecoratorsShapeTheirChildsResult) {
    Expect({
        {"inverter",
         "{type: Sequence, children: [{type: Inverter, child: {type: Act, label: a, results: [Failure]}}, {type: Act, "
         "label: b}]}",
         {"+a a -a +b b -b"}},
        {"repeater runs its child count times, once per tick",
         "{type: Sequence, children: [{type: Repeater, count: 3, child: {type: Act, label: a}}, {type: Act, label: "
         "b}]}",
         {"+a a -a", "+a a -a", "+a a -a +b b -b"}},
        {"repeater forever never finishes",
         "{type: Sequence, children: [{type: Repeater, forever: true, child: {type: Act, label: a}}, {type: Act, "
         "label: b}]}",
         {"+a a -a", "+a a -a", "+a a -a", "+a a -a"}},
        {"until success reruns a failing child",
         "{type: Sequence, children: [{type: UntilSuccess, child: {type: Act, label: a, results: [Failure, Failure, "
         "Success]}},"
         " {type: Act, label: b}]}",
         {"+a a -a", "+a a -a", "+a a -a +b b -b"}},
        {"until failure reruns a succeeding child and fails",
         "{type: Selector, children: [{type: UntilFailure, child: {type: Act, label: a, results: [Success, Success, "
         "Failure]}},"
         " {type: Act, label: b}]}",
         {"+a a -a", "+a a -a", "+a a -a +b b -b"}},
    });
}

// The children all fail, so the selector has to try each of them and the trace shows the full
// shuffled order. The same seed must repeat its order, and different seeds must not all agree.
TEST_F(TreeRuntime, RandomSelectorShufflesWithTheWorldsSeed) {
    AssetRef<BehaviorTreeAsset> allFail =
        Load(TreeFile("{type: RandomSelector, children: [{type: Act, label: a, results: [Failure]}, {type: Act, label: "
                      "b, results: [Failure]},"
                      " {type: Act, label: c, results: [Failure]}, {type: Act, label: d, results: [Failure]}]}"));
    auto firstOrder = [&](uint32_t seed) {
        // Each call builds a world of its own, so the shuffle depends on the seed alone and not on
        // random numbers drawn by earlier calls.
        World seeded(WorldSettings{.seed = seed});
        Actor actor = Spawn(seeded, allFail);
        seeded.Step(kFrame);
        std::string order;
        // Ticks are the only entries of one character; "+a" and "-a" have two. Keeping just the
        // ticks turns the trace into an order such as "cabd".
        for (const std::string& e : actor.recorder.trace)
            if (e.size() == 1) order += e;
        return order;
    };
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const std::string order = firstOrder(seed);
        // Compared as multisets, the order does not count: each child must have been tried exactly
        // once.
        EXPECT_EQ(std::multiset<char>(order.begin(), order.end()), std::multiset<char>({'a', 'b', 'c', 'd'})) << order;
        EXPECT_EQ(firstOrder(seed), order) << "seed " << seed;
        orders.insert(order);
    }
    // Two seeds may share an order by chance, so the test asks only for at least two different
    // ones among the eight.
    EXPECT_GT(orders.size(), 1u);

    Actor actor = Spawn(Load(TreeFile(
        "{type: RandomSelector, children: [{type: Act, label: a}, {type: Act, label: b}, {type: Act, label: c}]}")));
    const std::string trace = Step(actor);
    // Which child comes first depends on the seed, so only the length is checked: one run is 7
    // characters, and a second child would add 8 more.
    EXPECT_EQ(trace.size(), std::string("+a a -a").size()) << "one child succeeds, the others are not tried: " << trace;
}

// The table's tree: Selector [Sequence(abortType) [guard, a (runs long)], b (runs long)], with the
// guard reading the variable Open.
struct AbortCase {
    const char* name;
    // Not owned: it points into a std::string that has to outlive the table.
    const char* root;
    bool openFirst;   // Open during frame 1
    bool openSecond;  // Open during frame 2
    // The guard appears in these traces as "c", the label of a Check that is given none.
    const char* frame1;
    const char* frame2;
};

// Builds the tree as flow YAML, with the abort type and the guard inserted as text. With 100
// ticks, a and b cannot finish within two frames, so whatever ends in frame 2 was ended by an
// abort.
std::string Standard(const char* abort, const char* guard = "{type: Check, pass: {var: Open}}") {
    return std::string("{type: Selector, children: [{type: Sequence, abortType: ") + abort + ", children: [" + guard +
           ", {type: Act, label: a, ticks: 100}]}, {type: Act, label: b, ticks: 100}]}";
}

// A bare "c" in frame 2 is the guard being re-evaluated, without a start or an end. If its result
// is unchanged, the running task just goes on: "c a". If it changed, the running task ends and the
// branch is entered again from its guard: "c -a +c c -c +b b" means a is ended, the guard runs
// anew and fails, and the selector moves on to b.
TEST_F(TreeRuntime, ConditionalAbortsReevaluateGuardsBeforeTheRunningBranch) {
    // Named locals on purpose: the table below keeps their c_str() pointers, which a temporary
    // string would leave dangling.
    const std::string none = Standard("None"), self = Standard("Self"), lower = Standard("LowerPriority"),
                      both = Standard("Both"),
                      inverted = Standard("LowerPriority", "{type: Inverter, child: {type: Check, pass: {var: Open}}}");
    // The lower-priority watch ends with its parent: here the selector finishes through d, and
    // b runs under the outer sequence.
    const std::string ended =
        "{type: Sequence, children: [{type: Selector, children: [{type: Sequence, abortType: LowerPriority, children:"
        " [{type: Check, pass: {var: Open}}, {type: Act, label: a, ticks: 100}]}, {type: Act, label: d}]},"
        " {type: Act, label: b, ticks: 100}]}";
    // In a parallel only the changed guard runs again while a is still running. Its failure then
    // fails the parallel, which ends a, so "-a" comes last here and not before "+c" as in a
    // sequence.
    const std::string parallel =
        "{type: Parallel, abortType: Self, children: [{type: Check, pass: {var: Open}}, {type: Act, label: a, ticks: "
        "100}]}";
    const AbortCase cases[] = {
        {"none never re-evaluates", none.c_str(), true, false, "+c c -c +a a", "a"},
        {"none leaves the lower branch", none.c_str(), false, true, "+c c -c +b b", "b"},
        {"self re-evaluates each tick", self.c_str(), true, true, "+c c -c +a a", "c a"},
        {"self aborts its own branch", self.c_str(), true, false, "+c c -c +a a", "c -a +c c -c +b b"},
        {"self ignores lower branches", self.c_str(), false, true, "+c c -c +b b", "b"},
        {"lower priority leaves its own branch", lower.c_str(), true, false, "+c c -c +a a", "a"},
        {"lower priority re-evaluates while a later branch runs", lower.c_str(), false, false, "+c c -c +b b", "c b"},
        {"lower priority aborts the later branch", lower.c_str(), false, true, "+c c -c +b b", "c -b +c c -c +a a"},
        {"both aborts its own branch", both.c_str(), true, false, "+c c -c +a a", "c -a +c c -c +b b"},
        {"both aborts the later branch", both.c_str(), false, true, "+c c -c +b b", "c -b +c c -c +a a"},
        {"a guard under an inverter", inverted.c_str(), true, false, "+c c -c +b b", "c -b +c c -c +a a"},
        {"the watch ends with its parent", ended.c_str(), false, true, "+c c -c +d d -d +b b", "b"},
        {"self on a parallel reruns the changed guard", parallel.c_str(), true, false, "+c c -c +a a", "c +c c -c -a"},
    };
    for (const AbortCase& c : cases) {
        Actor actor = Spawn(Load(TreeFile(c.root, "variables: {Open: bool}\n")));
        // Taken once and written before each step, so the tree meets the new value at the start of
        // its next tick.
        bool* open = actor.tree.Variables().Find<bool>("Open");
        ASSERT_NE(open, nullptr);
        *open = c.openFirst;
        EXPECT_EQ(Step(actor), c.frame1) << c.name;
        *open = c.openSecond;
        EXPECT_EQ(Step(actor), c.frame2) << c.name;
        world.Destroy(actor.object);
    }
}

// Disabling ends the running task inside the call, before any further step, and only that one: a
// has already ended and gets no second "-a". Enabling does not resume b; a runs again first.
TEST_F(TreeRuntime, DisablingEndsRunningTasksAndEnablingStartsFromTheRoot) {
    Actor actor =
        Spawn(Load(TreeFile("{type: Sequence, children: [{type: Act, label: a}, {type: Act, label: b, ticks: 100}]}")));
    EXPECT_EQ(Step(actor), "+a a -a +b b");
    EXPECT_EQ(Step(actor), "b");
    actor.tree.SetEnabled(false);
    EXPECT_EQ(actor.recorder.Take(), "-b");
    EXPECT_EQ(Step(actor), "");
    actor.tree.SetEnabled(true);
    EXPECT_EQ(Step(actor), "+a a -a +b b");
    // Deactivating the object is a disable too.
    actor.object.SetActive(false);
    EXPECT_EQ(actor.recorder.Take(), "-b");
    actor.object.SetActive(true);
    EXPECT_EQ(Step(actor), "+a a -a +b b");
    // Two tasks and three starts of the root: an OnAwake per start would count 6.
    EXPECT_EQ(actor.recorder.awakes, 2) << "OnAwake runs once per task and tree instance";
}

// The second child disables the tree in the middle of the parallel's tick. b must not start any
// more, the tasks already started end once each in child order, and "-off" appears although that
// task was still inside its own tick.
TEST_F(TreeRuntime, ATreeDisabledFromItsOwnTickStopsAtOnce) {
    Actor actor = Spawn(Load(TreeFile(
        "{type: Parallel, children: [{type: Act, label: a, ticks: 100}, {type: SwitchOff}, {type: Act, label: b}]}")));
    EXPECT_EQ(Step(actor), "+a a +off off -a -off");
    EXPECT_FALSE(actor.tree.Enabled());
    EXPECT_EQ(Step(actor), "");
    actor.tree.SetEnabled(true);
    // The same trace again shows that the interrupted tick left nothing behind that would disturb
    // the next start.
    EXPECT_EQ(Step(actor), "+a a +off off -a -off");
}

// With the flag off, a finished root stays finished through later frames. Turning the tree off and
// on again is what starts it once more.
TEST_F(TreeRuntime, RestartWhenCompleteDecidesWhetherTheRootRunsAgain) {
    AssetRef<BehaviorTreeAsset> tree = Load(TreeFile("{type: Act, label: a}"));
    Actor again = Spawn(tree);
    EXPECT_EQ(Step(again), "+a a -a");
    EXPECT_EQ(Step(again), "+a a -a");

    Actor once = Spawn(tree);
    once.tree.restartWhenComplete = false;
    EXPECT_EQ(Step(once), "+a a -a");
    EXPECT_EQ(Step(once), "");
    once.tree.SetEnabled(false);
    once.tree.SetEnabled(true);
    EXPECT_EQ(Step(once), "+a a -a");
}

TEST_F(TreeRuntime, TreesTickOnceAFrameBetweenUpdateAndLateUpdate) {
    Actor actor = Spawn(Load(TreeFile("{type: Act, label: a}")));
    // Makes the recorder add its own "update" and "late" marks, so the position of the tree's tick
    // shows in the trace.
    actor.recorder.traceFrame = true;
    EXPECT_EQ(Step(actor), "update +a a -a late");
    EXPECT_EQ(Step(actor), "update +a a -a late");
}

// While it cools down, the decorator fails, so the selector falls through to b; the letter that
// ran therefore tells the state of the cooldown. Steps of 0.25 and a cooldown of 0.5 are exact in
// binary, so it ends on a frame and not a rounding error later.
TEST_F(TreeRuntime, CooldownCountsGameSecondsAndTimeScaleZeroFreezesIt) {
    Actor actor =
        Spawn(Load(TreeFile("{type: Selector, children: [{type: Cooldown, seconds: 0.5, child: {type: Act, label: a}}, "
                            "{type: Act, label: b}]}")));
    auto step = [&] {
        const std::string trace = Step(actor, 0.25);
        return trace.substr(1, 1);  // the task that ran: "+a a -a" -> "a"
    };
    EXPECT_EQ(step(), "a");  // t = 0.25: the cooldown runs until 0.75
    EXPECT_EQ(step(), "b");
    EXPECT_EQ(step(), "a");  // t = 0.75
    // The run of a at 0.75 has started a cooldown until 1.25. The frames at scale 0 leave game
    // time at 0.75, so however many there are, two normal frames are still needed afterwards.
    world.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(step(), "b") << "frozen at 0.75";
    world.GetTime().SetTimeScale(1.0f);
    EXPECT_EQ(step(), "b");  // t = 1.0
    EXPECT_EQ(step(), "a");  // t = 1.25
}

// The wait begins in the first frame, so its 0.5 s are counted from there. At scale 1 that takes
// two more frames of 0.25 s and ends in frame 3; at 0.5 each frame adds only 0.125 s, so four more
// are needed and it ends in frame 5.
TEST_F(TreeRuntime, WaitCountsScaledSeconds) {
    AssetRef<BehaviorTreeAsset> tree =
        Load(TreeFile("{type: Sequence, children: [{type: Wait, seconds: 0.5}, {type: Act, label: a}]}"));
    const struct {
        float scale;
        int frame;  // the frame (of 0.25 s) in which the wait ends; 0: none of the first 10
    } cases[] = {{1.0f, 3}, {0.5f, 5}, {0.0f, 0}};
    for (const auto& c : cases) {
        world.GetTime().SetTimeScale(c.scale);
        Actor actor = Spawn(tree);
        int ended = 0;
        // Wait leaves no trace, so the first frame with one is the frame in which the sequence
        // went on to a. At scale 0 this never happens and ended stays 0.
        for (int f = 1; f <= 10 && ended == 0; ++f)
            if (!Step(actor, 0.25).empty()) ended = f;
        EXPECT_EQ(ended, c.frame) << "time scale " << c.scale;
        world.Destroy(actor.object);
    }
}

// The old tree finishes its run before the new one takes over. Across the switch, a variable in
// both versions keeps its current value, a new one starts with its authored value and a removed
// one disappears.
TEST_F(TreeRuntime, AReloadedTreeRunsFromTheNextStartOfItsRootKeepingItsVariables) {
    const std::string variables = "variables:\n  Count: {type: int, value: 1}\n  Gone: {type: int, value: 3}\n";
    AssetRef<BehaviorTreeAsset> tree = Load(TreeFile("{type: Act, label: a, ticks: 2}", variables));
    ASSERT_TRUE(tree);
    Actor actor = Spawn(tree);
    EXPECT_EQ(Step(actor), "+a a");
    *actor.tree.Variables().Find<int>("Count") = 7;

    // This must be the path under which Load stored the tree above; otherwise the reload would not
    // touch the tree that is running.
    Write("trees/t0.yaml", TreeFile("{type: Act, label: b}",
                                    "variables:\n  Count: {type: int, value: 1}\n  New: {type: int, value: 5}\n"));
    ASSERT_TRUE(assets->Reload({"trees/t0.yaml"}).errors.empty());
    EXPECT_EQ(Step(actor), "a") << "the run under way goes on";
    EXPECT_EQ(Step(actor), "a -a");
    EXPECT_EQ(Step(actor), "+b b -b") << "the next start of the root runs the new tree";
    // The new file authors Count as 1, so the 7 can only have been carried over from the running
    // tree.
    EXPECT_EQ(*actor.tree.Variables().Find<int>("Count"), 7);
    EXPECT_EQ(*actor.tree.Variables().Find<int>("New"), 5);
    EXPECT_EQ(actor.tree.Variables().Find<int>("Gone"), nullptr);
}

}  // namespace
}  // namespace vek::engine::test
