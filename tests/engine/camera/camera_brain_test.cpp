/*
 * Checks how a CameraBrain picks its live camera, blends from one view to the next and chooses the
 * moment in a frame at which it moves. Tests change priorities or enabled states, step the world
 * and then read the view the brain produced. The fixture's steps last 0.125 s, so a blend of 1 s
 * takes eight of them and its weight after n frames follows from n / 8. Tests that need their own
 * clock or time scale build a separate World.
 */
#include "camera_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace vek::engine::test {
namespace {

// Gives "none" when no camera is live, so a missing camera shows as a plain mismatch and not as a
// null dereference.
std::string LiveName(const CameraBrain& brain) {
    return brain.LiveCamera() ? brain.LiveCamera()->GetObject().Name() : "none";
}

// The cases build on each other: each starts from the priorities and enabled states the one before
// left behind, so their order matters. For example, B wins the tie at 20 only because the case
// before had raised it to 25, which made it the latest raised.
TEST_F(CameraTest, LiveCameraIsTheHighestPriorityAndTiesGoToTheLatestEnabledOrRaised) {
    FixedCamera& a = AddFixed("A", 10);
    FixedCamera& b = AddFixed("B", 20);
    FixedCamera& c = AddFixed("C", 20);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* live;
    };
    const std::vector<Case> cases = {
        {"tie: C was enabled last", [] {}, "C"},
        {"same value is no raise", [&] { b.SetPriority(20); }, "C"},
        {"raised above", [&] { b.SetPriority(25); }, "B"},
        {"lowered back to the tie: B was raised last", [&] { b.SetPriority(20); }, "B"},
        {"disabled", [&] { b.SetEnabled(false); }, "C"},
        {"object deactivated", [&] { c.GetObject().SetActive(false); }, "A"},
        {"enabled again", [&] { b.SetEnabled(true); }, "B"},
        {"reactivated: the tie goes to C", [&] { c.GetObject().SetActive(true); }, "C"},
        {"all to -1, then one raised",
         [&] {
             for (VirtualCamera* cam :
                  {static_cast<VirtualCamera*>(&a), static_cast<VirtualCamera*>(&b), static_cast<VirtualCamera*>(&c)})
                 cam->SetPriority(-1);
             // Runs after all three are at -1. Disabling A in the next case leaves B and C tied at
             // -1, and C wins as the later one to be enabled.
             a.SetPriority(50);
         },
         "A"},
        {"negative priorities still compete", [&] { a.SetEnabled(false); }, "C"},
        {"destroyed: gone at once", [&] { world.Destroy(c.GetObject()); }, "B"},
    };
    for (const Case& k : cases) {
        k.act();
        // The choice is read after a frame has run. The last case destroys C, so no case that uses
        // c may follow it.
        Step(1);
        EXPECT_EQ(LiveName(brain), k.live) << k.what;
    }
}

TEST_F(CameraTest, ObserverHearsEachChangeOfLiveCameraOnce) {
    FixedCamera& a = AddFixed("A", 10);
    FixedCamera& b = AddFixed("B", 5);
    std::vector<std::string> heard;
    // Notes the priority at the moment of the call: A is heard first as "A:10" and later as
    // "A:12", although raising it to 12 while B was live caused no call.
    brain.SetLiveCameraObserver([&](const VirtualCamera* live) {
        heard.push_back(live ? live->GetObject().Name() + ":" + std::to_string(live->Priority()) : "none");
    });
    Step(3);
    b.SetPriority(20);
    Step(2);
    b.SetPriority(30);  // still live: no change
    a.SetPriority(12);
    Step(2);
    b.SetEnabled(false);
    Step(1);
    a.SetEnabled(false);
    // Without a camera left the observer gets null, and a second frame in that state does not
    // repeat the call.
    Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:10", "B:20", "A:12", "none"}));
}

TEST_F(CameraTest, BlendEasesFromTheOldViewToTheNewOne) {
    struct Case {
        CameraBlendStyle style;
        int frames;    // of 0.125 s into a 1 s blend
        float weight;  // of the new camera
    };
    const Curve custom({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.8f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // Weights at t = 0.25, the second frame: EaseInOut gives 3t² - 2t³ = 0.15625, EaseIn t² =
    // 0.0625 and EaseOut 1 - (1 - t)² = 0.4375. A cut has its full weight in its first frame.
    const std::vector<Case> cases = {
        {CameraBlendStyle::Linear, 2, 0.25f},    {CameraBlendStyle::EaseInOut, 2, 0.15625f},
        {CameraBlendStyle::EaseInOut, 4, 0.5f},  {CameraBlendStyle::EaseIn, 2, 0.0625f},
        {CameraBlendStyle::EaseOut, 2, 0.4375f}, {CameraBlendStyle::Custom, 2, custom.Evaluate(0.25f)},
        {CameraBlendStyle::Cut, 1, 1.0f},
    };
    // Position, yaw and field of view all differ between A and B, so one weight predicts all
    // three: at 0.25 they are 2.5, 22.5 and 50.
    FixedCamera& a = AddFixed("A", 10, {0, 0, 0}, 0.0f, 40.0f);
    FixedCamera& b = AddFixed("B", 5, {10, 0, 0}, 90.0f, 80.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(k.style) << ", frame " << k.frames);
        brain.defaultBlend = {k.style, 1.0f, custom};
        a.SetPriority(20);
        // 1.5 s, longer than the 1 s blend back from B, so each case starts from a settled view.
        Step(12);  // settled on A (or back on it)
        ASSERT_EQ(LiveName(brain), "A");
        ASSERT_FALSE(brain.IsBlending());
        b.SetPriority(30);
        // The frame that notices the change already counts towards the blend: two frames give t =
        // 0.25.
        Step(k.frames);
        EXPECT_TRUE(Near(ViewPosition(), {10.0f * k.weight, 0.0f, 0.0f}));
        EXPECT_NEAR(ViewYaw(), 90.0f * k.weight, 1e-3f);
        EXPECT_NEAR(brain.FieldOfView(), 40.0f + 40.0f * k.weight, 1e-3f);
        Step(8 - k.frames);  // the blend ends exactly after its time
        EXPECT_FALSE(brain.IsBlending());
        EXPECT_TRUE(Near(ViewPosition(), {10, 0, 0}));
        b.SetPriority(5);
    }
}

TEST_F(CameraTest, FirstCameraIsACutAndPairBlendsOverrideTheDefault) {
    brain.defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
    // The entry is directional: it covers A to B, while the way back takes the default, which
    // after two frames stands at 10 - 2.5 = 7.5.
    brain.customBlends = {{"A", "B", {CameraBlendStyle::Cut, 0.0f, {}}}};
    FixedCamera& a = AddFixed("A", 10, {0, 0, 0});
    FixedCamera& b = AddFixed("B", 5, {10, 0, 0});
    Step(1);
    EXPECT_TRUE(Near(ViewPosition(), {0, 0, 0}));
    b.SetPriority(20);
    Step(1);
    EXPECT_TRUE(Near(ViewPosition(), {10, 0, 0})) << "A to B is a cut";
    a.SetPriority(30);
    Step(2);
    EXPECT_TRUE(Near(ViewPosition(), {7.5f, 0, 0})) << "B to A takes the default";

    // Look-up ranks: exact pair, then any-to, then from-any, then any-any.
    const std::vector<CameraBlendOverride> table = {
        {"*", "*", {CameraBlendStyle::Linear, 4.0f, {}}},
        {"A", "*", {CameraBlendStyle::Linear, 3.0f, {}}},
        {"*", "B", {CameraBlendStyle::Linear, 2.0f, {}}},
        {"A", "B", {CameraBlendStyle::Linear, 1.0f, {}}},
    };
    // Each entry has a different time, so the time returned tells which one was chosen. The table
    // lists the most general entry first, so a look-up that took the first match would return 4
    // for A to B.
    const CameraBlendDefinition fallback{CameraBlendStyle::Linear, 9.0f, {}};
    EXPECT_EQ(FindBlend(table, "A", "B", fallback).time, 1.0f);
    EXPECT_EQ(FindBlend(table, "C", "B", fallback).time, 2.0f);
    EXPECT_EQ(FindBlend(table, "A", "C", fallback).time, 3.0f);
    EXPECT_EQ(FindBlend(table, "", "C", fallback).time, 4.0f);
    EXPECT_EQ(FindBlend({}, "A", "B", fallback).time, 9.0f);
}

TEST_F(CameraTest, ChangeDuringABlendStartsFromTheCurrentView) {
    brain.defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
    AddFixed("A", 10, {0, 0, 0});
    FixedCamera& b = AddFixed("B", 5, {10, 0, 0});
    FixedCamera& c = AddFixed("C", 5, {20, 0, 0});
    Step(1);
    b.SetPriority(20);
    Step(4);
    ASSERT_TRUE(Near(ViewPosition(), {5, 0, 0}));
    // B is only half blended in, at x = 5. The new blend must start there: one frame gives 5 + 15
    // / 8 = 6.875, whereas starting from B's own position would give 11.25 and a visible jump.
    c.SetPriority(30);
    Step(1);
    EXPECT_TRUE(Near(ViewPosition(), {5.0f + 15.0f * 0.125f, 0, 0}));
}

// Moves its object one unit along x in LateUpdate and counts fixed steps.
class LateMover : public Component {
public:
    // Lets the test see whether a frame contained a fixed step, by comparing the count before and
    // after.
    int fixedSteps = 0;

protected:
    void FixedUpdate() override { ++fixedSteps; }
    void LateUpdate() override {
        Vec3 p = GetTransform().Position();
        GetTransform().SetPosition(p + Vec3(1, 0, 0));
    }
};

TEST_F(CameraTest, UpdateMethodDecidesWhenTheBrainMoves) {
    struct Case {
        CameraUpdateMethod method;
        bool onlyOnFixedSteps;
        bool seesThisFramesLateUpdate;
    };
    const std::vector<Case> cases = {
        {CameraUpdateMethod::FixedStep, true, false},
        {CameraUpdateMethod::PerFrame, false, false},
        {CameraUpdateMethod::Late, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "method " << int(k.method));
        World w(WorldSettings{0.02f, 0});
        CameraBrain& b = w.CreateObject("Main Camera").AddComponent<CameraBrain>();
        // Both settings get the same method, so the brain has a single moment of moving whether or
        // not it blends.
        b.updateMethod = b.blendUpdateMethod = k.method;
        Object& cameraObject = w.CreateObject("Cam");
        cameraObject.AddComponent<FixedCamera>();
        LateMover& mover = cameraObject.AddComponent<LateMover>();
        for (int frame = 0; frame < 8; ++frame) {
            const float before = b.GetTransform().Position().x;
            const int fixedBefore = mover.fixedSteps;
            w.Step(0.01);  // a fixed step every other frame
            const bool fixedRan = mover.fixedSteps != fixedBefore;
            const float x = b.GetTransform().Position().x;
            const float camera = cameraObject.GetTransform().Position().x;
            if (frame < 2) continue;  // both have started
            // The camera moves in every frame, so any update of the brain changes its x. It must
            // change in exactly those frames that ran a fixed step.
            if (k.onlyOnFixedSteps)
                EXPECT_EQ(x != before, fixedRan) << "frame " << frame;
            else
                EXPECT_EQ(x, k.seesThisFramesLateUpdate ? camera : camera - 1.0f) << "frame " << frame;
        }
    }
}

TEST_F(CameraTest, AtTimeScaleZeroAScaledBlendHoldsAndAnUnscaledOneGoesOn) {
    for (bool ignoreTimeScale : {false, true}) {
        SCOPED_TRACE(ignoreTimeScale ? "real time" : "scaled time");
        World w;
        CameraBrain& b = w.CreateObject("Main Camera").AddComponent<CameraBrain>();
        b.defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
        b.ignoreTimeScale = ignoreTimeScale;
        w.CreateObject("A").AddComponent<FixedCamera>();
        Object& far = w.CreateObject("B");
        far.GetTransform().SetPosition({10, 0, 0});
        far.AddComponent<FixedCamera>().SetPriority(20);
        w.Step(0.125);  // B was raised before the first frame: no blend yet
        // Hands over to A, so the brain blends from 10 to 0; two frames make 10 - 2.5 = 7.5.
        far.GetComponent<FixedCamera>()->SetPriority(5);
        w.Step(0.125);
        w.Step(0.125);
        ASSERT_NEAR(b.GetTransform().Position().x, 7.5f, 1e-4f);
        w.GetTime().SetTimeScale(0.0f);
        for (int i = 0; i < 3; ++i) w.Step(0.125);
        // The three frozen frames count only in real time: 2 + 3 frames are 0.625 s, which puts
        // the view at 3.75. The scaled blend stays at 7.5.
        EXPECT_NEAR(b.GetTransform().Position().x, ignoreTimeScale ? 10.0f - 10.0f * 0.625f : 7.5f, 1e-4f);
    }
}

}  // namespace
}  // namespace vek::engine::test
