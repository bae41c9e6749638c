/*
 * Runs teleport and slow-motion clips on an actor's skill and checks where the actor ends, how
 * fast the world runs and what the interface is told. A test first adds a clip and sets up the
 * objects, then `Begin` starts the skill and `To` or `Frames` steps the world to the moment of
 * interest. Slow motion changes the world's time scale, which also slows the sequence that carries
 * the clip, so the same sequence time takes more frames. Each case builds its own world, so no
 * scale, button or target carries over.
 */
#include "game/tracks/delivery_scale_tracks.h"

#include "motion_world.h"

#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::MotionWorld;

engine::Vec3 Position(const engine::Object& o) { return o.GetTransform().Position(); }

/// 0 before the middle of the clip, 1 from it on.
engine::Curve Step() { return engine::Curve({{0.0f, 0.0f}, {0.499f, 0.0f}, {0.5f, 1.0f}}); }

TEST(DeliveryTrack, AStepCurveHoldsThenJumpsNextToTheTargetAtGroundHeight) {
    MotionWorld w;
    DeliveryClip& clip = w.AddClip<DeliveryTrack, DeliveryClip>("Delivery Track", 0.2, 1.2);
    // The clip runs from 0.2 to 1.2 s, so the curve's step at 0.5 falls at 0.7 s; the checks at
    // 0.65 and 0.75 s lie on either side of it.
    clip.传送曲线 = Step();
    clip.偏移 = 2.0f;
    w.a.object->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    w.target.GetTransform().SetPosition({6.0f, 1.0f, 8.0f});  // 10 units away
    w.Begin();
    w.To(0.65);
    EXPECT_EQ(Position(*w.a.object), engine::Vec3(0.0f, 0.0f, 0.0f)) << "held in place, on the plane at height 0";
    w.To(0.75);
    const engine::Vec3 end = Position(*w.a.object);
    EXPECT_NEAR(end.x, 4.8f, 1e-4f);  // 2 units from the target, on the line toward the start
    EXPECT_NEAR(end.z, 6.4f, 1e-4f);
    EXPECT_EQ(end.y, 0.0f);
    w.To(1.5);
    EXPECT_EQ(Position(*w.a.object), end) << "the actor stays where the last frame put it";
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].rfind(R"("ev":"teleport","actor":"A","from":[0,1,0],"to":[4.8,0,6.4],"target":[6,1,8])", 0),
              0u)
        << w.events[0];
}

TEST(DeliveryTrack, TheEndPoint) {
    struct Case {
        const char* name;
        engine::Vec3 start;
        bool dynamic;
        // Distance kept from the target along the line from the start: with the target at 10, a
        // value of 2 ends at 8 and -2 at 12. When start and target coincide there is no such line,
        // and the actor ends on the target.
        float offset;
        engine::Vec3 targetLater;  // where the target walks before the actor arrives
        engine::Vec3 end;
    } cases[] = {
        {"fixed at the clip's start", {0, 0, 0}, false, 2.0f, {0, 0, 6}, {0, 0, 8}},
        {"follows the target with the same bearing", {0, 0, 0}, true, 2.0f, {0, 0, 6}, {0, 0, 4}},
        {"follows the target sideways", {0, 0, 0}, true, 2.0f, {6, 0, 8}, {4.8f, 0, 6.4f}},
        {"beyond the target for a negative shift", {0, 0, 0}, false, -2.0f, {0, 0, 10}, {0, 0, 12}},
        {"on the target when the actor starts on it", {0, 0, 10}, false, 2.0f, {0, 0, 10}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionWorld w;
        DeliveryClip& clip = w.AddClip<DeliveryTrack, DeliveryClip>("Delivery Track", 0.0, 1.0);
        // The curve is at 0.6 when the target walks at 0.3 s, so the actor is still on its way. It
        // stays at 1 after 0.5 s, so by 0.9 s the end point is reached.
        clip.传送曲线 = engine::Curve::Linear(0.0f, 0.0f, 0.5f, 1.0f);
        clip.是否是动态传送 = c.dynamic;
        clip.偏移 = c.offset;
        w.a.object->GetTransform().SetPosition(c.start);
        w.target.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        w.Begin();
        w.To(0.3);
        w.target.GetTransform().SetPosition(c.targetLater);
        w.To(0.9);
        const engine::Vec3 end = Position(*w.a.object);
        EXPECT_NEAR(glm::length(end - c.end), 0.0f, 1e-4f) << end.x << ", " << end.z;
    }
}

TEST(DeliveryTrack, MovesNothingWithoutTargetOrItsNamedTrack) {
    for (const char* trackName : {"Delivery Track", "DeliveryTrack"}) {
        SCOPED_TRACE(trackName);
        MotionWorld w;
        // A curve that is 1 throughout would move the actor on the first evaluated frame, so a
        // track that did act could not go unnoticed. The first name is tried without a target, the
        // second with one.
        w.AddClip<DeliveryTrack, DeliveryClip>(trackName, 0.0, 1.0).传送曲线 = engine::Curve::Constant(1.0f);
        w.target.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        if (trackName == std::string("Delivery Track")) w.a.sm->Target = nullptr;
        w.a.object->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
        w.Begin();
        w.To(0.5);
        EXPECT_EQ(Position(*w.a.object), engine::Vec3(1.0f, 0.0f, 0.0f));
    }
}

// The boss "A" carries the slow-motion moment; the player "P" answers it.
struct SlowMotion : MotionWorld {
    engine::RectTransform& knob = f.world.CreateObject("Knob").AddComponent<engine::RectTransform>();

    explicit SlowMotion(LevelState progress = LevelState::阶段2) : MotionWorld(progress) { ui.摇杆蘑菇头 = &knob; }
    /// Plays the moment and forgets what the interface heard from the sequence's start.
    void Start() {
        Begin();
        // Starting the sequence makes the clip call the interface once for its stop; clearing that
        // call lets a test compare `calls` with only what the moment itself causes.
        ui.calls.clear();
    }
    ScaleClip& Add(KeyList keys, float scale = 0.1f) {
        ScaleClip& clip = AddClip<ScaleTrack, ScaleClip>("Scale", 0.1, 0.3);
        clip.取消按键 = keys;
        clip.scale = scale;
        return clip;
    }
    float Scale() { return f.world.GetTime().TimeScale(); }
    InputManager& Input() { return *p.input; }
};

TEST(ScaleTrack, SlowsTheGameAndHintsTheAttackUntilTheAttackButtonIsHeld) {
    SlowMotion w;
    w.Add(KeyList::攻击);
    w.Begin();
    w.To(0.11);
    EXPECT_FLOAT_EQ(w.Scale(), 0.1f);
    EXPECT_TRUE(w.p.sm->AIOFF) << "the player's tree is off while the moment waits";
    // The clip's stop that every clip hears when its sequence starts comes first.
    EXPECT_EQ(w.ui.calls, (std::vector<std::string>{"操控:阶段2开始", "操控:阶段2可以攻击", "攻击:提示"}));
    EXPECT_EQ(w.events, (std::vector<std::string>{R"("ev":"timescale","value":0.1})", R"("ev":"hint","key":"攻击"})"}));
    // Measured over a fixed number of frames: 3 / 60 s at scale 0.1 moves the sequence by only
    // 0.005 s.
    const double before = w.a.pd->GetTime();
    w.f.Frames(3);
    EXPECT_NEAR(w.a.pd->GetTime() - before, 3 * 0.1 / 60.0, 1e-6) << "a tenth of the speed";

    w.Input().DashDown();  // not the hinted button
    w.f.Frames(1);
    EXPECT_FLOAT_EQ(w.Scale(), 0.1f);
    w.Input().DashUp();
    w.Input().AttackDown();
    w.f.Frames(1);
    EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
    EXPECT_FALSE(w.p.sm->AIOFF);
    EXPECT_EQ(w.ui.calls.back(), "攻击:Idle");
    w.Input().AttackUp();
    w.To(0.35);
    EXPECT_EQ(w.ui.calls.back(), "操控:阶段2开始") << "the clip's end";
}

TEST(ScaleTrack, EachCancelKeyHintsItsButtonAndIsAnsweredByIt) {
    struct Case {
        KeyList key;
        std::vector<std::string> hints;  // interface calls at the start
        void (InputManager::*press)();
        std::string answer;  // the last interface call once answered
    } cases[] = {
        {KeyList::闪避, {"闪避:提示"}, &InputManager::DashDown, "闪避:Idle"},
        {KeyList::QTE, {"操控:QTE开", "QTE:QTE循环提示黑"}, &InputManager::QTEDown, "QTE:Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hints[0]);
        SlowMotion w;
        w.Add(c.key, 0.25f);
        w.Start();
        w.To(0.11);
        EXPECT_FLOAT_EQ(w.Scale(), 0.25f);
        EXPECT_EQ(w.ui.calls, c.hints);
        w.Input().AttackDown();  // the wrong button
        w.f.Frames(2);
        EXPECT_FLOAT_EQ(w.Scale(), 0.25f);
        w.Input().AttackUp();
        (w.Input().*c.press)();
        w.f.Frames(1);
        EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
        EXPECT_EQ(w.ui.calls.back(), c.answer);
    }
}

TEST(ScaleTrack, ADirectionalDodgeNeedsTheKnobPushedThatWay) {
    SlowMotion w;
    w.Add(KeyList::左闪避);
    w.Begin();
    w.To(0.11);
    EXPECT_EQ(w.ui.hintDirs, std::vector<Dir>{Dir::左});
    EXPECT_EQ(w.events.back(), R"("ev":"hint","key":"左闪避"})");
    w.Input().DashDown();
    // With the dodge button already held, -30 is not far enough and -60 is, so the needed push
    // lies between them and the button alone is no answer.
    w.knob.anchoredPosition.x = -30.0f;
    w.f.Frames(2);
    EXPECT_FLOAT_EQ(w.Scale(), 0.1f);
    EXPECT_NE(w.p.sm->currentState, "DashLeft");
    w.knob.anchoredPosition.x = -60.0f;
    w.f.Frames(3);
    EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
    EXPECT_EQ(w.p.sm->currentState, "DashLeft");
    // One `none` for each of the three frames since the push: the answer is repeated while the
    // button is held, but the two frames at -30 added nothing.
    EXPECT_EQ(w.ui.hintDirs, (std::vector<Dir>{Dir::左, Dir::none, Dir::none, Dir::none}));
    EXPECT_EQ(
        std::count(w.f.skillEvents.begin(), w.f.skillEvents.end(), R"("actor":"P","name":"DashLeft","loop":false})"), 1)
        << "held, the dodge still starts once";
}

TEST(ScaleTrack, OutsideItsPhasesItNeitherSlowsNorHintsButTheHeldButtonStillRestoresSpeed) {
    SlowMotion w(LevelState::阶段3);
    w.Add(KeyList::攻击).阶段 = LevelState::阶段2;
    w.Start();
    w.To(0.15);
    EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
    EXPECT_TRUE(w.ui.calls.empty());
    EXPECT_TRUE(w.events.empty());
    // Set by hand because the clip never slowed anything. The phase set gates the slow motion and
    // the hint at the clip's start, but not the check of the held button, which puts the scale
    // back to 1.
    w.f.world.GetTime().SetTimeScale(0.5f);
    w.Input().AttackDown();
    w.f.Frames(1);
    EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
}

TEST(ScaleTrack, AMissingPlayerOrInterfaceEndsTheStepThere) {
    {
        SlowMotion w;
        w.Add(KeyList::攻击);
        w.game.playerState = nullptr;
        w.Begin();
        w.To(0.15);
        EXPECT_FLOAT_EQ(w.Scale(), 1.0f) << "no player: the start ends before the slow motion";
    }
    {
        SlowMotion w;
        w.Add(KeyList::攻击);
        // `ui` refers to a destroyed object after this line, so the test uses `Begin` and not
        // `Start`, which would clear the calls of that interface.
        w.f.world.DestroyImmediate(w.ui.GetObject());
        w.Begin();
        w.To(0.15);
        EXPECT_FLOAT_EQ(w.Scale(), 0.1f) << "no interface: slowed, but nothing hinted";
        EXPECT_EQ(w.events, std::vector<std::string>{R"("ev":"timescale","value":0.1})"});
        // At scale 0.1 the sequence needs about 90 frames to go from 0.15 to 0.3 s, where the clip
        // ends and full speed returns. That is well below the 600 frames at which `To` gives up.
        w.To(0.35);
        EXPECT_FLOAT_EQ(w.Scale(), 1.0f) << "the clip's end restores the speed";
    }
}

}  // namespace
}  // namespace vek::game
