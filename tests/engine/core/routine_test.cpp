/*
 * Drives coroutine routines through World::Step and checks when they resume, what stops them and
 * which clock their waits follow. A component starts each routine, which runs at once up to its
 * first co_await and is then resumed by later steps. The tests watch progress through counters or
 * traces passed to the coroutines by reference, so those variables must outlive any resumption.
 */
#include "engine/core/core.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

constexpr double kFrame = 0.1;

struct Host : Component {};

// Counts up once after the wait. With 0.1 second frames, a wait of 0.25 ends on the third frame,
// when 0.3 seconds have passed.
Routine Waiter(int& done, double seconds, bool real) {
    if (real)
        co_await WaitRealSeconds{seconds};
    else
        co_await WaitSeconds{seconds};
    ++done;
}

TEST(Routines, RunSynchronouslyToTheFirstWait) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    std::vector<int> steps;
    // The variable is a parameter, not a capture: the lambda object is a temporary that is gone by
    // the time the coroutine resumes, while parameters live in the coroutine frame.
    RoutineId id = host.StartRoutine([](std::vector<int>& s) -> Routine {
        s.push_back(1);
        co_await NextFrame{};
        s.push_back(2);
    }(steps));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(steps, (std::vector<int>{1}));
    world.Step(kFrame);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(world.Routines().Count(), 0u);
    // A routine that finishes without waiting has nothing left to stop, so its id is 0.
    EXPECT_EQ(host.StartRoutine([]() -> Routine { co_return; }()), 0u);
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int scaled = 0, real = 0;
    host.StartRoutine(Waiter(scaled, 0.25, false));
    host.StartRoutine(Waiter(real, 0.25, true));
    world.GetTime().SetTimeScale(0.0f);
    // Ten frames are a full real second, well past 0.25, while scaled time stands still.
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    world.GetTime().SetTimeScale(1.0f);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(scaled, 0);
    world.Step(kFrame);
    EXPECT_EQ(scaled, 1);
}

TEST(Routines, HalfSpeedDoublesTheRealLengthOfAScaledWait) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int done = 0;
    host.StartRoutine(Waiter(done, 0.3, false));
    world.GetTime().SetTimeScale(0.5f);
    int frames = 0;
    // Each frame adds 0.05 scaled seconds, so 0.3 takes six frames. The limit of 100 keeps a wait
    // that never ends from hanging the test.
    while (!done && frames < 100) {
        world.Step(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 6);
}

TEST(Routines, ZeroSecondWaitStillLastsUntilTheNextFrame) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int done = 0;
    host.StartRoutine(Waiter(done, 0.0, false));
    EXPECT_EQ(done, 0);
    world.Step(kFrame);
    EXPECT_EQ(done, 1);
}

TEST(Routines, EndWithTheirComponentAndOnStop) {
    World world;
    Object& o = world.CreateObject("H");
    auto& host = o.AddComponent<Host>();
    // Both components sit on one object, which shows that routines belong to the component that
    // started them.
    auto& other = o.AddComponent<Host>();
    int a = 0, b = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    };
    host.StartRoutine(loop(a));
    RoutineId otherId = other.StartRoutine(loop(b));
    world.Step(kFrame);
    other.StopRoutine(otherId);
    world.Destroy(host);
    world.Step(kFrame);  // host still runs this frame: destruction happens at its end
    world.Step(kFrame);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST(Routines, StoppingAllFromInsideARoutineIsSafe) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    int after = 0, sibling = 0;
    host.StartRoutine([](Host& h, int& n) -> Routine {
        co_await NextFrame{};
        // The running routine is stopped too, but its code carries on to the next co_await and is
        // not resumed from there. The sibling, due later in the same pass, is dropped before its
        // turn.
        h.StopAllRoutines();
        co_await NextFrame{};
        ++n;  // never reached
    }(host, after));
    host.StartRoutine([](int& n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    }(sibling));
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(sibling, 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST(Routines, StartedFromARoutineRunNowAndResumeInStartOrder) {
    World world;
    auto& host = world.CreateObject("H").AddComponent<Host>();
    std::vector<std::string> trace;
    auto child = [](std::vector<std::string>& t) -> Routine {
        t.push_back("child start");
        co_await NextFrame{};
        t.push_back("child resume");
    };
    host.StartRoutine([](Host& h, std::vector<std::string>& t, auto makeChild) -> Routine {
        co_await NextFrame{};
        t.push_back("parent");
        // The child runs to its first wait inside this call, and its NextFrame means the following
        // frame, not the rest of this pass. The parent started first and so resumes first.
        h.StartRoutine(makeChild(t));
        co_await NextFrame{};
        t.push_back("parent again");
    }(host, trace, child));
    world.Step(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child start"}));
    world.Step(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child start", "parent again", "child resume"}));
}

TEST(Routines, RefusedOnAnInactiveObject) {
    World world;
    Object& o = world.CreateObject("H");
    auto& host = o.AddComponent<Host>();
    o.SetActive(false);
    LogCapture log(world.GetLog());
    int n = 0;
    EXPECT_EQ(host.StartRoutine(Waiter(n, 0.0, false)), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

}  // namespace
}  // namespace vek::engine
