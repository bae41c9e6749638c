/*
 * Exercises World as a whole: the order of hooks within a frame, component lifecycle, deferred
 * destruction, lookup and scene loads, followed by the smaller services a world or the engine
 * offers. Most tests build a small tree, advance it with Step and compare a recorded trace or
 * counters with the expected result. Creation wakes a component at once, whereas Destroy and
 * LoadScene take effect at the end of a frame, so many checks come in pairs, before and after a
 * step. Traces are declared before the world because its teardown still writes to them.
 */
#include "support/assertion_failure.h"
#include "support/recorder.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

using test::Recorder;
using test::Trace;

// Shorter than the fixed step of 0.02 seconds, so some frames run no FixedUpdate.
constexpr double kFrame = 1.0 / 60.0;

struct Counter : Component {
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

TEST(FrameLoop, RunsHooksAndPhasesInFrameOrder) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    for (FramePhase phase : {FramePhase::Physics, FramePhase::Trees, FramePhase::Animation, FramePhase::Sequencer,
                             FramePhase::CameraBrain, FramePhase::Render}) {
        // Indexed by the numeric value of the phase, so the names must stay in the order of the
        // enum. Being static, the array is usable in the hook without a capture.
        static const char* names[] = {"Physics", "Trees", "Animation", "Sequencer", "CameraBrain", "Render"};
        world.AddFrameHook(phase, [&trace, phase] { trace.push_back(names[static_cast<int>(phase)]); });
    }
    Object& o = world.CreateObject("A");
    auto& rec = o.AddComponent<Recorder>(trace, "");
    // The two waits mark two points of the frame: NextFrame resumes between Trees and Animation,
    // EndOfFrame after Render.
    rec.StartRoutine([](Trace& t) -> Routine {
        for (;;) {
            co_await NextFrame{};
            t.push_back("Routine");
            co_await EndOfFrame{};
            t.push_back("EndOfFrame");
        }
    }(trace));
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));
    trace.clear();

    world.Step(0.02);  // exactly one fixed step
    EXPECT_EQ(trace, (Trace{"Start", "FixedUpdate", "Physics", "Update", "Trees", "Routine", "Animation", "Sequencer",
                            "LateUpdate", "CameraBrain", "Render", "EndOfFrame"}));
}

TEST(FrameLoop, HooksAddedOrRemovedWhileHooksRunAreSafe) {
    World world;
    std::vector<std::string> trace;
    int late = 0;
    int self = 0;
    // The id is known only after AddFrameHook returns, so the hook captures self by reference and
    // reads it when it runs.
    self = world.AddFrameHook(FramePhase::Animation, [&] {
        trace.push_back("first");
        // The hook removes itself while its own code is still running, and the additions below may
        // move the list's storage. Its captures must stay usable through both.
        world.RemoveFrameHook(self);
        // Enough new hooks to make the list grow while this one runs.
        for (int i = 0; i < 64; ++i) world.AddFrameHook(FramePhase::Animation, [&] { ++late; });
    });
    world.AddFrameHook(FramePhase::Animation, [&] { trace.push_back("second"); });
    world.Step(0.01);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(late, 0);  // added during the pass: from the next pass on
    world.Step(0.01);
    // The second pass adds just one more "second", since the first hook is gone.
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(late, 64);
}

TEST(FrameLoop, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    struct Case {
        float scale;
        int frames;
        int expectedFixed;
    } cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.0f, 60, 0}, {1.0f, 6, 5}};
    for (const Case& c : cases) {
        World world;
        auto& counter = world.CreateObject("C").AddComponent<Counter>();
        world.GetTime().SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) world.Step(kFrame);
        EXPECT_EQ(counter.fixed, c.expectedFixed) << "scale " << c.scale << " frames " << c.frames;
        // Update still runs once per frame when the scale is 0.
        EXPECT_EQ(counter.frames, c.frames);
    }
}

TEST(FrameLoop, DeltaTimeInsideFixedStepIsTheFixedLength) {
    struct Probe : Component {
        float fixedDelta = -1, frameDelta = -1;
        void FixedUpdate() override { fixedDelta = GetWorld().GetTime().DeltaTime(); }
        void Update() override { frameDelta = GetWorld().GetTime().DeltaTime(); }
    };
    World world;
    auto& probe = world.CreateObject("P").AddComponent<Probe>();
    world.GetTime().SetTimeScale(0.5f);
    // A real frame of 0.04 at half speed is 0.02 scaled. The fixed delta is not scaled, or it
    // would read 0.01. Four frames add up to 0.08 game seconds and 0.16 real ones.
    for (int i = 0; i < 4; ++i) world.Step(0.04);
    EXPECT_FLOAT_EQ(probe.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(probe.frameDelta, 0.02f);
    EXPECT_NEAR(world.GetTime().GameTime(), 0.08, 1e-9);
    EXPECT_NEAR(world.GetTime().RealTime(), 0.16, 1e-9);
}

TEST(FrameLoop, TimeScaleObserverHearsChangesOnly) {
    World world;
    std::vector<float> heard;
    world.GetTime().SetTimeScaleObserver([&](float s) { heard.push_back(s); });
    world.GetTime().SetTimeScale(0.5f);
    world.GetTime().SetTimeScale(0.5f);
    // A negative scale is clamped to 0, and the observer hears the clamped value. The repeated 0.5
    // before it is no change and stays silent.
    world.GetTime().SetTimeScale(-2.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0.0f}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    struct Spawner : Component {
        // Has no initial value and must be set before the first step, when Update reads it.
        Trace* trace;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GetWorld().CreateObject("New").AddComponent<Recorder>(*trace, "new");
        }
    };
    auto& spawner = world.CreateObject("S").AddComponent<Spawner>();
    spawner.trace = &trace;
    world.Step(0.01);
    // The newcomer wakes inside the spawner's Update but gets no Start, Update or LateUpdate in
    // that frame.
    EXPECT_EQ(trace, (Trace{"new.Awake", "new.OnEnable"}));
    trace.clear();
    // Two steps of 0.01 reach the fixed length of 0.02, which is why a FixedUpdate appears here.
    world.Step(0.01);
    EXPECT_EQ(trace, (Trace{"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}));
}

TEST(Lifecycle, DeactivationDisablesSubtreeAndEndsRoutines) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    Object& parent = world.CreateObject("Parent");
    Object& child = world.CreateObject("Child", &parent.GetTransform());
    // With false as the last argument the Recorder leaves out the per-frame hooks, so the trace
    // holds lifecycle calls only.
    auto& rec = child.AddComponent<Recorder>(trace, "child", false);
    int ticks = 0;
    rec.StartRoutine([](int& n) -> Routine {
        for (;;) {
            // Counts before waiting, so the start gives 1 and the first step 2.
            ++n;
            co_await NextFrame{};
        }
    }(ticks));
    world.Step(kFrame);
    EXPECT_EQ(ticks, 2);

    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The routines end with the deactivation itself, without waiting for a step.
    EXPECT_EQ(world.Routines().Count(), 0u);
    world.Step(kFrame);
    EXPECT_EQ(ticks, 2);

    parent.SetActive(true);
    world.Step(kFrame);
    // Reactivation brings only OnEnable; Awake and Start are not repeated.
    EXPECT_EQ(trace, (Trace{"child.Awake", "child.OnEnable", "child.Start", "child.OnDisable", "child.OnEnable"}));
}

TEST(Lifecycle, DisablingAComponentKeepsItsRoutines) {
    World world;
    auto& c = world.CreateObject("A").AddComponent<Counter>();
    int ticks = 0;
    c.StartRoutine([](int& n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    }(ticks));
    // Unlike deactivating the object, disabling the component stops its Update but lets its
    // routines run on.
    c.SetEnabled(false);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(c.frames, 0);
}

TEST(Lifecycle, AwakeOnInactiveObjectWaitsForActivation) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    Object& o = world.CreateObject("A");
    o.SetActive(false);
    o.AddComponent<Recorder>(trace, "", false);
    // Awake is put off along with OnEnable, so a component on an inactive object has run no hook
    // yet.
    EXPECT_TRUE(trace.empty());
    o.SetActive(true);
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));
}

TEST(Lifecycle, CreationBatchWakesAfterEverythingExists) {
    World world;
    struct Peer : Component {
        Weak<Object> other;
        bool sawOther = false;
        void Awake() override { sawOther = other.Alive(); }
    };
    Peer* first;
    {
        // Holds back waking until the end of this block. Without it Awake would run inside
        // AddComponent, before B exists, and sawOther would stay false.
        World::CreationBatch batch(world);
        first = &world.CreateObject("A").AddComponent<Peer>();
        EXPECT_FALSE(first->IsActiveAndEnabled());
        first->other = &world.CreateObject("B");
    }
    EXPECT_TRUE(first->sawOther);
    EXPECT_TRUE(first->IsActiveAndEnabled());
}

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndHandlesTestAlive) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    Object& root = world.CreateObject("Root");
    Object& child = world.CreateObject("Child", &root.GetTransform());
    root.AddComponent<Recorder>(trace, "root", false);
    auto& childRec = child.AddComponent<Recorder>(trace, "child", false);
    Weak<Object> rootHandle = &root;
    Weak<Recorder> childHandle = &childRec;
    trace.clear();

    struct Killer : Component {
        Weak<Object> target;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            GetWorld().Destroy(*target);
            // Within the same Update the target can still be used: the handle is alive and only
            // the Destroying flag has changed.
            sawAliveAfterDestroy = target.Alive() && target->Destroying();
        }
    };
    auto& killer = world.CreateObject("Killer").AddComponent<Killer>();
    killer.target = rootHandle;
    world.Step(kFrame);

    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    EXPECT_FALSE(rootHandle.Alive());
    // Destroying the root took the child's component with it, though only the root was named.
    EXPECT_FALSE(childHandle.Alive());
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_EQ(world.Find("Root"), nullptr);
    // The whole subtree is disabled before any OnDestroy runs, parents ahead of children in both
    // passes.
    EXPECT_EQ(trace, (Trace{"root.Start", "child.Start", "root.OnDisable", "child.OnDisable", "root.OnDestroy",
                            "child.OnDestroy"}));
}

TEST(Destruction, DestroyingOneComponentLeavesItsObject) {
    Trace trace;  // outlives the world, whose teardown still records hooks
    World world;
    Object& o = world.CreateObject("A");
    auto& rec = o.AddComponent<Recorder>(trace, "", false);
    Weak<Recorder> handle = &rec;
    world.Destroy(rec);
    EXPECT_TRUE(handle.Alive());
    world.Step(kFrame);
    EXPECT_FALSE(handle.Alive());
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    // There is no Start, because the component was marked for destruction before its first frame.
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST(Destruction, DereferencingAnEmptyOrDeadHandleAsserts) {
    World world;
    Object& o = world.CreateObject("A");
    Weak<Object> handle = &o;
    EXPECT_EQ(handle->Name(), "A");
    world.Destroy(o);
    world.Step(kFrame);
    EXPECT_EQ(handle.Get(), nullptr) << "Get stays the way to ask";
    // Here a failed assertion throws, which lets the test observe it. Get returns null for a dead
    // handle, while -> and * require a live target.
    EXPECT_THROW((void)handle->Name(), test::AssertionFailure);
    EXPECT_THROW((void)*handle, test::AssertionFailure);
    EXPECT_THROW((void)Weak<Object>()->Name(), test::AssertionFailure);
}

TEST(Destruction, ChangingTheWorldsListsFromInsideACallbackAsserts) {
    // Each action runs inside the frame loop; all would remove entries from the lists it walks.
    struct Case {
        const char* name;
        // Sets up the forbidden call; it runs only when the world is stepped.
        std::function<void(World&, Object& victim)> arrange;
    };
    struct OnUpdate : Component {
        std::function<void()> action;
        void Update() override { action(); }
    };
    // Awake normally runs inside AddComponent, before action could be assigned. The death test
    // below therefore opens a batch, which delays the wake until action is set.
    struct OnAwake : Component {
        std::function<void()> action;
        void Awake() override { action(); }
    };
    const Case cases[] = {
        {"DestroyImmediate from Update",
         [](World& world, Object& victim) {
             // The captured references name objects in the test loop, so they remain valid after
             // arrange has returned and the step runs the action.
             world.CreateObject("Doer").AddComponent<OnUpdate>().action = [&] { world.DestroyImmediate(victim); };
         }},
        {"DestroyImmediate from a frame hook",
         [](World& world, Object& victim) {
             world.AddFrameHook(FramePhase::Animation, [&] { world.DestroyImmediate(victim); });
         }},
        {"LoadSceneNow from Update",
         [](World& world, Object&) {
             world.CreateObject("Doer").AddComponent<OnUpdate>().action = [&] { world.LoadSceneNow("Other"); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetSceneLoader([](World&, const std::string&) { return true; });
        Object& victim = world.CreateObject("Victim");
        victim.AddComponent<Counter>();
        EXPECT_THROW(
            {
                c.arrange(world, victim);
                world.Step(kFrame);
            },
            test::AssertionFailure);
        // The assertion must fire before anything is removed, so the victim is still found.
        EXPECT_NE(world.Find("Victim"), nullptr);
    }
    // Components wake in the batch's destructor, where the failed assertion ends the program.
    EXPECT_DEATH(
        {
            World world;
            Object& victim = world.CreateObject("Victim");
            World::CreationBatch batch(world);
            world.CreateObject("Doer").AddComponent<OnAwake>().action = [&] { world.DestroyImmediate(victim); };
        },
        "DestroyImmediate from inside a callback");
}

TEST(Lookup, SelfAncestorsAndDescendantsInOrder) {
    World world;
    struct Tagged : Component {
        int id;
        explicit Tagged(int i) : id(i) {}
    };
    Object& root = world.CreateObject("Root");
    Object& a = world.CreateObject("A", &root.GetTransform());
    Object& a1 = world.CreateObject("A1", &a.GetTransform());
    Object& b = world.CreateObject("B", &root.GetTransform());
    a1.AddComponent<Tagged>(1);
    b.AddComponent<Tagged>(2);
    // Added last yet found first: results follow the tree, not the order in which components were
    // added.
    root.AddComponent<Tagged>(0);

    EXPECT_EQ(root.GetComponentInChildren<Tagged>()->id, 0);
    EXPECT_EQ(a.GetComponentInChildren<Tagged>()->id, 1);
    EXPECT_EQ(a1.GetComponentInParent<Tagged>()->id, 1);
    // A has no Tagged itself, so the search climbs to the root. The line above shows that it
    // begins with the object asked.
    EXPECT_EQ(a.GetComponentInParent<Tagged>()->id, 0);
    EXPECT_EQ(a.GetComponent<Tagged>(), nullptr);

    a.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Tagged>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Tagged>(true)->id, 1);
    std::vector<Tagged*> all;
    // Inactive branches are skipped by default, so A1 under the disabled A is missing, leaving the
    // root and B.
    root.GetComponentsInChildren(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->id, 2);
    // Lookup by path does reach objects below an inactive parent, and the leading slash is
    // optional.
    EXPECT_EQ(world.Find("/Root/A/A1"), &a1);
    EXPECT_EQ(world.Find("Root/B"), &b);
    EXPECT_EQ(world.Find("Root/C"), nullptr);
}

TEST(Scenes, LoadRebuildsEverythingButPersistentObjects) {
    World world;
    std::vector<std::string> loaded;
    world.SetSceneLoader([&](World& w, const std::string& name) {
        loaded.push_back(name);
        w.CreateObject("FromScene");
        return true;
    });
    std::vector<std::string> events;
    // Attached before the first load, so the two loads give two lines and events[1] belongs to the
    // deferred one.
    world.Events().AddListener([&](const std::string& line) { events.push_back(line); });
    ASSERT_TRUE(world.LoadSceneNow("Vek"));
    Weak<Object> keeper = &world.CreateObject("Keeper");
    // Without this the keeper would go with the rest of the old scene when the load takes place.
    world.DontDestroyOnLoad(*keeper);
    Weak<Object> first = world.Find("FromScene");

    world.LoadScene("Vek");
    EXPECT_TRUE(first.Alive());  // the load waits for the end of the frame
    world.Step(kFrame);
    EXPECT_FALSE(first.Alive());
    EXPECT_TRUE(keeper.Alive());
    EXPECT_NE(world.Find("FromScene"), nullptr);
    EXPECT_EQ(loaded.size(), 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find("\"ev\":\"scene\",\"name\":\"Vek\""), std::string::npos);
}

TEST(Quit, IsAFlagTheLoopReadsWithTheFirstRequestsReason) {
    World world;
    EXPECT_FALSE(world.QuitRequested());
    world.Quit("menu");
    // A later request neither clears nor replaces the reason given first; without any reason it
    // reads "quit".
    world.Quit();
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(world.QuitReason(), "menu");
    World plain;
    plain.Quit();
    EXPECT_EQ(plain.QuitReason(), "quit");
}

TEST(ApplicationPause, EachChangeReachesEveryActiveEnabledComponentOnce) {
    struct Listener : Component {
        std::vector<bool>* heard = nullptr;
        void OnApplicationPause(bool paused) override { heard->push_back(paused); }
    };
    World world;
    std::vector<bool> first, disabled, inactive;
    world.CreateObject("A").AddComponent<Listener>().heard = &first;
    world.CreateObject("B").AddComponent<Listener>().heard = &disabled;
    world.Find("B")->GetComponent<Listener>()->SetEnabled(false);
    world.CreateObject("C").AddComponent<Listener>().heard = &inactive;
    world.Find("C")->SetActive(false);
    world.Step(kFrame);

    world.SetApplicationPaused(false);  // already running: nothing to tell
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(true);
    EXPECT_TRUE(world.ApplicationPaused());
    world.SetApplicationPaused(false);
    // Of four calls only two change the state, so the active listener hears just true and then
    // false.
    EXPECT_EQ(first, (std::vector<bool>{true, false}));
    EXPECT_TRUE(disabled.empty());
    EXPECT_TRUE(inactive.empty());
}

TEST(ScreenSize, ARequestReadsAtOnceUntilThePlatformReportsWhatItGot) {
    World world;
    Screen& screen = world.GetScreen();
    EXPECT_EQ(screen.Width(), 960);
    EXPECT_EQ(screen.Height(), 540);
    const uint32_t revision = screen.Revision();
    screen.SetResolution(640, 0, true);
    // The revision lets a reader notice a new request without comparing sizes.
    EXPECT_NE(screen.Revision(), revision);
    EXPECT_EQ(screen.Width(), 640);
    EXPECT_EQ(screen.Height(), 1);  // never below one pixel
    EXPECT_TRUE(screen.FullScreen());
    // The platform's report replaces the requested values, including the full-screen flag.
    screen.SetSize(1920, 1080, false);
    EXPECT_EQ(screen.Width(), 1920);
    EXPECT_FALSE(screen.FullScreen());
}

TEST(RandomSource, SameSeedSameSequenceAndRangesHold) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float va = a.Value();
        // Exact equality is intended: the same seed must give the same bits, not merely close
        // values.
        EXPECT_EQ(va, b.Value());
        differs |= va != c.Value();
        EXPECT_GE(va, 0.0f);
        EXPECT_LT(va, 1.0f);
        int r = a.Range(2, 5);
        // The result is not needed; the draw keeps b in step with a for the next round.
        b.Range(2, 5);
        EXPECT_GE(r, 2);
        EXPECT_LT(r, 5);
    }
    EXPECT_TRUE(differs);
    // An empty range returns its lower bound, though the upper bound is otherwise excluded.
    EXPECT_EQ(a.Range(3, 3), 3);
}

TEST(LogTest, CaptureSeesLevelsAndDetaches) {
    Log log;
    log.SetMinLevel(LogLevel::Info);
    {
        LogCapture capture(log);
        log.Debug("hidden {}", 1);
        log.Warn("actor {} missing", "Boss");
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "actor Boss missing"));
        // The Debug line lies below the minimum level and does not reach the capture, so only the
        // warning counts.
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    log.Error("after capture");  // no sink left: must not crash
}

}  // namespace
}  // namespace vek::engine
