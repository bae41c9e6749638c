#include "alloc_counter.h"
#include "engine/anim/anim.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vek::engine {
namespace {

constexpr double kFrame = 0.125;  // exact in binary, so times compare exactly

// Records the per-frame callbacks around the Animation phase.
struct FrameRecorder : Component {
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("update"); }
    void LateUpdate() override { trace->push_back("late"); }
};

class AnimationPlayerTest : public ::testing::Test {
protected:
    std::deque<AnimationClip> clips;  // outlive the world, as loaded content does
    World world;
    Object& actor = world.CreateObject("Actor");
    Object& body = world.CreateObject("Body", &actor.GetTransform());
    Object& arm = world.CreateObject("ArmL", &body.GetTransform());
    AnimationPlayer& player = actor.AddComponent<AnimationPlayer>();

    AnimationClip& AddClip(std::string name, float length, bool looping, std::vector<TransformCurve> curves = {}) {
        AnimationClip& clip = clips.emplace_back();
        clip.name = std::move(name);
        clip.length = length;
        clip.looping = looping;
        clip.transformCurves = std::move(curves);
        EXPECT_TRUE(player.AddClip(clip));
        return clip;
    }
    AnimationState& Play(std::string clip, float fade = 0.0f, std::optional<float> start = std::nullopt) {
        return player.Play(ClipTransition{std::move(clip), fade, 1.0f, start});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(kFrame);
    }
};

TEST_F(AnimationPlayerTest, CrossFadesOverTheFadeDurationAndZeroFadeSwitchesAtOnce) {
    AddClip("A", 10.0f, true);
    AddClip("B", 10.0f, true);
    AddClip("C", 10.0f, true);

    AnimationState& a = Play("A");
    EXPECT_EQ(a.Clip()->name, "A");
    EXPECT_EQ(&player.CurrentState(), &a);
    EXPECT_EQ(a.Weight(), 1.0f);  // zero fade: at once, before any frame

    Frames(2);
    AnimationState& b = Play("B", 0.5f);
    EXPECT_EQ(&player.CurrentState(), &b);
    for (float expectedB : {0.25f, 0.5f, 0.75f, 1.0f}) {
        Frames(1);
        EXPECT_FLOAT_EQ(b.Weight(), expectedB);
        EXPECT_FLOAT_EQ(a.Weight() + b.Weight(), 1.0f);
    }
    // A reached weight 0: it stopped and no longer advances.
    EXPECT_FALSE(a.IsPlaying());
    const float stoppedAt = a.Time();
    Frames(2);
    EXPECT_EQ(a.Time(), stoppedAt);

    // A cross-fade interrupted half-way by a third state still sums to 1 and ends on time.
    Play("A", 0.5f);
    Frames(2);
    AnimationState& c = Play("C", 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(a.Weight() + b.Weight() + c.Weight(), 1.0f);
    Frames(1);
    EXPECT_EQ(c.Weight(), 1.0f);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());

    // Replaying the state being faded in does not restart or slow its fade.
    Play("A", 0.5f);
    Frames(2);
    Play("A", 0.5f);
    Frames(2);
    EXPECT_EQ(a.Weight(), 1.0f);

    Play("B");
    EXPECT_EQ(b.Weight(), 1.0f);
    EXPECT_EQ(a.Weight(), 0.0f);
    EXPECT_EQ(c.Weight(), 0.0f);
}

TEST_F(AnimationPlayerTest, StartTimeTimeAndNormalizedTime) {
    AddClip("Loop", 1.0f, true);
    AddClip("Once", 1.0f, false);

    AnimationState& loop = Play("Loop", 0.0f, 0.5f);
    EXPECT_EQ(loop.Time(), 0.5f);
    Frames(2);
    EXPECT_EQ(loop.Time(), 0.75f);
    Play("Loop");  // playing already: keeps its time
    EXPECT_EQ(loop.Time(), 0.75f);
    Frames(3);
    EXPECT_EQ(loop.Time(), 0.125f);  // a looping state wraps
    loop.SetNormalizedTime(2.25f);
    EXPECT_EQ(loop.Time(), 0.25f);
    EXPECT_EQ(loop.NormalizedTime(), 0.25f);

    AnimationState& once = Play("Once");
    EXPECT_EQ(once.Time(), 0.0f);  // was not playing: starts at 0
    once.SetTime(0.875f);
    Frames(3);
    EXPECT_EQ(once.Time(), 1.25f);  // a non-looping state runs on past its end
    EXPECT_EQ(once.NormalizedTime(), 1.25f);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_EQ(loop.Weight(), 0.0f);

    Play("Loop");  // stopped meanwhile: starts at 0 again
    EXPECT_EQ(loop.Time(), 0.0f);
}

TEST_F(AnimationPlayerTest, SpeedPerStateAndForAllStates) {
    AddClip("A", 10.0f, true);
    AddClip("B", 10.0f, true);
    AnimationState& a = player.Play({"A", 0.0f, 2.0f, std::nullopt});
    Frames(2);
    EXPECT_EQ(a.Time(), 0.5f);
    a.SetSpeed(-1.0f);
    Frames(1);
    EXPECT_EQ(a.Time(), 0.375f);

    a.SetSpeed(1.0f);
    AnimationState& b = Play("B", 0.5f);
    player.SetSpeedAll(0.0f);  // hit-stop: both the fading-out and the fading-in state freeze
    Frames(2);
    EXPECT_EQ(a.Time(), 0.375f);
    EXPECT_EQ(b.Time(), 0.0f);
    EXPECT_FLOAT_EQ(b.Weight(), 0.5f);  // fades go on in game time
    player.SetSpeedAll(1.0f);
    Frames(1);
    EXPECT_EQ(b.Time(), 0.125f);
}

TEST_F(AnimationPlayerTest, EndCallbackFiresAtEveryPassOfLoopingAndOncePerCrossingOtherwise) {
    struct Case {
        bool looping;
        float speed;
        int frames;
        int expected;
    } cases[] = {
        {true, 1.0f, 12, 3},   // length 0.5: passes at frames 4, 8 and 12
        {true, 10.0f, 1, 2},   // two passes within one frame are both reported
        {false, 1.0f, 12, 1},  // held on its last frame after the single crossing
        {false, 10.0f, 1, 1},
    };
    for (const Case& c : cases) {
        World w;
        std::deque<AnimationClip> own;
        auto& p = w.CreateObject("Actor").AddComponent<AnimationPlayer>();
        AnimationClip& clip = own.emplace_back();
        clip.name = "Clip";
        clip.length = 0.5f;
        clip.looping = c.looping;
        p.AddClip(clip);
        int fired = 0;
        p.Play({"Clip", 0.0f, c.speed, std::nullopt}).SetEndCallback(this, [&] { ++fired; });
        for (int i = 0; i < c.frames; ++i) w.Step(kFrame);
        EXPECT_EQ(fired, c.expected) << "looping " << c.looping << " speed " << c.speed;
    }

    // Setting a non-looping state's time back before the end re-arms it.
    AddClip("Once", 0.5f, false);
    int fired = 0;
    AnimationState& once = Play("Once");
    once.SetEndCallback(this, [&] { ++fired; });
    Frames(5);
    once.SetTime(0.25f);
    Frames(1);
    EXPECT_EQ(fired, 1);
    Frames(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(AnimationPlayerTest, OneCallbackPerOwnerFiredInRegistrationOrder) {
    AddClip("Loop", 0.5f, true);
    std::vector<std::string> trace;
    actor.AddComponent<FrameRecorder>().trace = &trace;
    int ownerA = 0, ownerB = 0, ownerC = 0;
    AnimationState& loop = Play("Loop");
    loop.SetEndCallback(&ownerA, [&] { trace.push_back("A1"); });
    loop.SetEndCallback(&ownerB, [&] { trace.push_back("B"); });
    loop.SetEndCallback(&ownerC, [&] { trace.push_back("C"); });
    loop.SetEndCallback(&ownerA, [&] { trace.push_back("A2"); });  // replaces A1, keeps A's place
    loop.SetEndCallback(&ownerC, {});                              // removes C
    Frames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "late", "update", "late", "update", "late", "update", "A2",
                                               "B", "late"}));  // in the Animation phase
}

TEST_F(AnimationPlayerTest, CallbacksMayPlayAndReplaceThemselves) {
    // A skill played "looping" by restarting itself from its end callback, re-registering the
    // callback each time, as the animation manager does.
    AddClip("Skill", 0.5f, false);
    int restarts = 0;
    std::function<void()> restart = [&] {
        ++restarts;
        Play("Skill", 0.0f, 0.0f).SetEndCallback(this, restart);
    };
    AnimationState& skill = Play("Skill");
    skill.SetEndCallback(this, restart);
    Frames(12);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(skill.Time(), 0.0f);

    // A callback that removes itself never runs again; one that plays another clip hands over at
    // once, in the same frame.
    AddClip("Rest", 1.0f, true, {{"Body", TransformProperty::PositionY, Curve::Constant(2.0f)}});
    int handOvers = 0;
    skill.SetEndCallback(this, [&] {
        ++handOvers;
        skill.SetEndCallback(this, {});
        Play("Rest");
    });
    Frames(4);
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(player.CurrentState().Clip()->name, "Rest");
    EXPECT_EQ(skill.Weight(), 0.0f);
    EXPECT_EQ(body.GetTransform().LocalPosition().y, 2.0f);
    Play("Skill", 0.0f, 0.0f);
    Frames(8);
    EXPECT_EQ(handOvers, 1);
}

TEST_F(AnimationPlayerTest, StateFadingOutReportsNoEnd) {
    AddClip("Loop", 0.5f, true);
    AddClip("Next", 1.0f, true);
    int fired = 0;
    Play("Loop").SetEndCallback(this, [&] { ++fired; });
    Frames(3);
    Play("Next", 1.0f);  // Loop passes its end at 0.5 while fading out
    Frames(3);
    EXPECT_EQ(fired, 0);
    Play("Loop", 0.25f);  // back before its next end: the missed pass stays unreported
    Frames(1);
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(AnimationPlayerTest, CurvesDriveChildTransformsAndParametersByPath) {
    arm.GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    arm.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -10.0f});  // reads back as 350
    AnimationClip& wave = AddClip("Wave", 1.0f, false,
                                  {{"Body/ArmL", TransformProperty::RotationZ, Curve::Linear(0, 0, 1, -90)},
                                   {"Body/ArmL", TransformProperty::PositionY, Curve::Linear(0, 0, 1, 4)},
                                   {"", TransformProperty::ScaleX, Curve::Constant(2.0f)},
                                   {"Missing/Part", TransformProperty::PositionX, Curve::Constant(1.0f)},
                                   {"Body/ArmL", TransformProperty::PositionY, Curve::Constant(100.0f)}});
    wave.parameterCurves.push_back({"Glow", Curve::Linear(0, 0, 1, 1)});
    wave.parameterCurves.push_back({"Glow", Curve::Constant(100.0f)});
    AddClip("Still", 1.0f, true);  // animates nothing
    LogCapture log(world.GetLog());

    Play("Wave");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Missing/Part'"));
    // The later curve on a driven channel is ignored (the values below are the first curves').
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "drives 'Body/ArmL' "));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "drives parameter 'Glow' twice"));
    Frames(4);
    const Transform& t = arm.GetTransform();
    EXPECT_NEAR(WrapAngle180(t.LocalEulerAngles().z), -45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.0f);
    EXPECT_EQ(t.LocalPosition().x, 5.0f);  // a property no clip animates is left alone
    EXPECT_EQ(actor.GetTransform().LocalScale(), Vec3(2.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(player.Parameters().Get(*player.Parameters().Find("Glow")), 0.5f);

    // Fading to a clip that does not move the arm brings it back toward its rest pose.
    Play("Still", 0.5f);
    Frames(2);  // Wave at weight 0.5, time 0.75: y = 0.5 * 3 + 0.5 * 0
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.5f);
    EXPECT_NEAR(WrapAngle180(t.LocalEulerAngles().z), 0.5f * -67.5f + 0.5f * -10.0f, 1e-3f);
    Frames(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.0f);
    EXPECT_NEAR(WrapAngle180(t.LocalEulerAngles().z), -10.0f, 1e-3f);
    arm.GetTransform().SetLocalPosition({0.0f, 7.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(t.LocalPosition().y, 7.0f);  // no weighted clip animates it any more
}

TEST(BlendWeights2D, InverseDistanceWeights) {
    const Blend2D blend{"X", "Y", {{"Idle", {0, 0}}, {"Right", {1, 0}}, {"Up", {0, 1}}}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 at;
        std::array<float, 3> weights;
    } cases[] = {
        {{0, 0}, {1, 0, 0}},
        {{1, 0}, {0, 1, 0}},
        {{0.5f, 0.5f}, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},  // equally far from all three
        {{0.5f, 0}, {5 / 11.0f, 5 / 11.0f, 1 / 11.0f}},  // 1/d^2: 4, 4, 0.8
        {{nan, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<float, 3> w{};
        ComputeBlendWeights2D(blend, c.at, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-6f) << c.at.x << ", " << c.at.y << " #" << i;
    }
}

TEST_F(AnimationPlayerTest, BlendFollowsSmoothedParametersAndSyncsItsClips) {
    AddClip("Left", 1.0f, true, {{"Body", TransformProperty::PositionX, Curve::Constant(-1.0f)}});
    AddClip("Right", 2.0f, true,
            {{"Body", TransformProperty::PositionX, Curve::Constant(1.0f)},
             {"Body", TransformProperty::PositionZ, Curve::Linear(0, 0, 2, 2)}});
    AnimationClip& walk = clips.emplace_back();
    walk.name = "Walk";
    walk.length = 1.0f;
    walk.looping = true;
    walk.blend = {"MoveX", "MoveY", {{"Left", {-1, 0}}, {"Right", {1, 0}}, {"Nowhere", {0, 1}}}};
    ASSERT_TRUE(player.AddClip(walk));
    SmoothedVector2Parameter& move = player.AddSmoothedParameter("MoveX", "MoveY", 0.1f);
    LogCapture log(world.GetLog());

    Play("Walk");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Nowhere'"));
    Frames(1);
    EXPECT_NEAR(body.GetTransform().LocalPosition().x, 0.0f, 1e-6f);  // Left and Right equally

    move.SetTargetValue({1.0f, 0.0f});
    Frames(20);
    EXPECT_NEAR(move.CurrentValue().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body.GetTransform().LocalPosition().x, 1.0f, 1e-3f);
    // 21 frames: the blend is at normalised time 0.625, so Right (length 2) is sampled at 1.25.
    EXPECT_NEAR(body.GetTransform().LocalPosition().z, 1.25f, 1e-3f);
}

// The first play of a clip, with its end callback, binds in what was made when the clip was
// added: a skill's first use in a fight takes nothing from the heap.
TEST_F(AnimationPlayerTest, AClipsFirstPlayBindsWithoutAllocating) {
    AddClip("Idle", 1.0f, true, {{"Body", TransformProperty::PositionY, Curve::Linear(0, 0, 1, 1)}});
    AddClip("Swing", 0.5f, false,
            {{"Body/ArmL", TransformProperty::RotationZ, Curve::Linear(0, 0, 1, -90)},
             {"Body", TransformProperty::PositionY, Curve::Constant(3.0f)},
             {"", TransformProperty::ScaleX, Curve::Constant(2.0f)}});
    Play("Idle");
    Frames(1);
    int ended = 0;
    const uint64_t before = bench::AllocationCount();
    Play("Swing").SetEndCallback(this, [&ended] { ++ended; });
    Frames(5);
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(WrapAngle180(arm.GetTransform().LocalEulerAngles().z), -45.0f);
    EXPECT_EQ(body.GetTransform().LocalPosition().y, 3.0f);
}

TEST_F(AnimationPlayerTest, BadClipsAndUnknownNamesAreLoggedAndHarmless) {
    AddClip("Idle", 1.0f, true);
    AnimationState& idle = Play("Idle");
    LogCapture log(world.GetLog());

    AnimationState& none = Play("Nope");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Actor'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Nope'"));
    EXPECT_EQ(none.Clip(), nullptr);
    EXPECT_EQ(&player.CurrentState(), &idle);  // nothing changed
    EXPECT_EQ(idle.Weight(), 1.0f);
    int fired = 0;
    none.SetEndCallback(this, [&] { ++fired; });
    none.SetTime(3.0f);
    Frames(2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(none.Time(), 3.0f);  // never advances

    AnimationClip bad[3];
    bad[0].name = "Idle";  // duplicate
    bad[1].name = "Broken";
    bad[1].length = -1.0f;
    bad[2].name = "Mixed";
    bad[2].blend.points.push_back({"Idle", {0, 0}});
    bad[2].parameterCurves.push_back({"P", Curve::Constant(1.0f)});
    for (const AnimationClip& clip : bad) EXPECT_FALSE(player.AddClip(clip)) << clip.name;
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(player.FindClip("Idle"), &clips.front());
}

}  // namespace
}  // namespace vek::engine
