/*
 * Runs clips that turn an actor and compares its yaw, in degrees with 0 along +z and 90 along +x,
 * at chosen moments. A test adds a clip to the skill "Move" and sets the target and start facing
 * with `Place` before `Begin` starts the skill, since some modes fix their angle when the clip
 * starts. Then it steps single frames, for turns that close a share of the gap each frame, or uses
 * `To`, for turns that follow a curve. Playing another skill stops the sequence, which is how the
 * end-of-turn behaviour is reached.
 */
#include "game/tracks/rotation_tracks.h"

#include "motion_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::MotionWorld;

constexpr float kTolerance = 0.05f;  // degrees

TEST(RotTrack, ConstantClosesItsShareOfTheGapTowardTheShiftedAimEveryFrame) {
    struct Case {
        float speed, offset, yawAfterOneFrame;
    } cases[] = {
        {1.0f, 0.0f, 90.0f},   // faces the target at once
        {3.0f, 0.0f, 90.0f},   // clamped to 1
        {-1.0f, 0.0f, 0.0f},   // clamped to 0: never turns
        {0.5f, 0.0f, 45.0f},   // half the gap between +z and +x
        {1.0f, 2.0f, 120.0f},  // asin(2 / 4) = 30 degrees to the right of the target
        {1.0f, -2.0f, 60.0f},  // and to the left
        {1.0f, 5.0f, 90.0f},   // inside the pass circle: straight at the target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " offset " << c.offset);
        MotionWorld w;
        RotClip& clip = w.AddClip<RotTrack, RotClip>("RotTrack", 0.0, 1.0);
        clip.RotSpeed = c.speed;
        clip.RotOffsetX = c.offset;
        // The target lies at yaw 90, 4 units away. The shift angle is asin(offset / 4): an offset
        // of 2 gives 30, so 120 or 60; for 5 the quotient is above 1 and has no angle, so no shift
        // is applied.
        w.Place({4.0f, 0.0f, 0.0f});
        w.Begin();
        w.f.Frames(1);
        EXPECT_NEAR(w.Yaw(), c.yawAfterOneFrame, kTolerance);
    }
}

TEST(RotTrack, ConstantKeepsFacingAMovingTargetAndReportsTheTurnWhenTheClipEnds) {
    MotionWorld w;
    w.AddClip<RotTrack, RotClip>("RotTrack", 0.0, 1.0).RotSpeed = 1.0f;
    w.Place({4.0f, 0.0f, 0.0f});
    w.Begin();
    w.f.Frames(1);
    // atan2(-4, 4) is -45 degrees, the yaw checked next; the turn event further down reports the
    // same facing as 315.
    w.target.GetTransform().SetPosition({-4.0f, 0.0f, 4.0f});
    w.f.Frames(1);
    EXPECT_NEAR(w.Yaw(), -45.0f, kTolerance);
    w.To(1.1);
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].rfind(R"("ev":"turn","actor":"A","track":"RotTrack","from":0,)", 0), 0u) << w.events[0];
    EXPECT_NEAR(MotionWorld::Number(w.events[0], "to"), 315.0, 0.01);
    EXPECT_NEAR(MotionWorld::Number(w.events[0], "aim"), 315.0, 0.01);
}

TEST(RotTrack, NowPosTurnsThroughTheShiftAngleAlongItsCurve) {
    struct Case {
        float offset;
        engine::Vec3 target;  // seen from the actor, facing +z
        float yawAtHalf, yawAtEnd;
    } cases[] = {
        {0.0f, {4.0f, 0.0f, 0.0f}, 0.0f, 0.0f},    // no shift: keeps its start facing
        {2.0f, {0.0f, 0.0f, 4.0f}, 15.0f, 30.0f},  // 30 degrees clockwise, reached along the curve
        {-2.0f, {0.0f, 0.0f, 4.0f}, -15.0f, -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        MotionWorld w;
        RotClip& clip = w.AddClip<RotTrack, RotClip>("RotTrack", 0.0, 1.0);
        clip.rotType = RotType::NowPos;
        clip.RotOffsetX = c.offset;
        // The curve reaches 0.5 at 0.4 s, hence 15 of the 30 degrees. It turns about 0.6 degrees
        // per frame there, so the check half-way allows more error than the one at 0.9 s, where
        // the curve already stays at 1.
        clip.SpeedCurve = engine::Curve::Linear(0.0f, 0.0f, 0.8f, 1.0f);
        w.Place(c.target);
        w.Begin();
        w.To(0.4);
        EXPECT_NEAR(w.Yaw(), c.yawAtHalf, 0.5f);
        w.target.GetTransform().SetPosition({-4.0f, 0.0f, 0.0f});  // fixed when the clip started
        w.To(0.9);
        EXPECT_NEAR(w.Yaw(), c.yawAtEnd, 0.01f);
    }
}

TEST(RotTrack, FixedReturnsTheActorToItsStartFacingAfterEveryEvaluation) {
    MotionWorld w;
    w.AddClip<RotTrack, RotClip>("RotTrack", 0.0, 1.0).rotType = RotType::Fixed;
    w.Place({4.0f, 0.0f, 0.0f}, 30.0f);
    w.Begin();
    w.f.Frames(2);
    w.a.object->GetTransform().SetForward(MotionWorld::Direction(-100.0f));
    w.f.Frames(1);
    EXPECT_NEAR(w.Yaw(), 30.0f, kTolerance);
}

TEST(RotTrack, EndToTargetFacesTheLastAimWhenTheSequenceStops) {
    MotionWorld w;
    RotClip& clip = w.AddClip<RotTrack, RotClip>("RotTrack", 0.0, 0.5);
    clip.RotSpeed = 0.1f;
    clip.EndToTarget = true;
    w.Place({4.0f, 0.0f, 0.0f});
    w.Begin();
    w.f.Frames(2);
    // Two frames at a tenth of the gap leave the turn far from done, so the 90 degrees checked
    // below must come from the stop. No frame runs after `Play`: the stop turns the actor at once.
    ASSERT_LT(w.Yaw(), 45.0f);
    w.a.am->Play("Idle", true);
    EXPECT_NEAR(w.Yaw(), 90.0f, kTolerance);
}

TEST(RotationTracks, WithoutActorOrTargetNothingTurns) {
    struct Case {
        const char* name;
        const char* trackName;
        const char* binding;
        RotType mode;
        bool target;
    } cases[] = {
        {"track under another name", "Rot", "", RotType::Constant, true},
        {"binding that does not resolve", "RotTrack", "Nowhere", RotType::Constant, true},
        {"constant without a target", "RotTrack", "", RotType::Constant, false},
        {"now-pos without a target", "RotTrack", "", RotType::NowPos, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionWorld w;
        RotClip& clip = w.AddClip<RotTrack, RotClip>(c.trackName, 0.0, 1.0, c.binding);
        clip.rotType = c.mode;
        // With these settings a clip that did act would turn the actor in its first frame. The
        // start facing of 20 degrees is neither world forward nor the target's direction, so a
        // turn to either shows.
        clip.RotSpeed = 1.0f;
        clip.RotOffsetX = 2.0f;
        clip.SpeedCurve = engine::Curve::Constant(1.0f);
        LookAtClip& look = w.AddClip<LookAtTrack, LookAtClip>(c.trackName == std::string("Rot") ? "Look" : "锁定轨道",
                                                              0.0, 1.0, c.binding);
        look.lookAtType = c.mode;
        look.speed = 1.0f;
        look.旋转偏移 = {2.0f, 0.0f};
        look.转向曲线 = engine::Curve::Constant(1.0f);
        w.Place({4.0f, 0.0f, 0.0f}, 20.0f);
        if (!c.target) w.a.sm->Target = nullptr;
        w.Begin();
        w.To(0.5);
        EXPECT_NEAR(w.Yaw(), 20.0f, kTolerance);
    }
}

TEST(CharacterRotTrack, TurnsAroundWhenTheStickPointsAwayFromTheFacing) {
    struct Case {
        // Near world forward, at 0 and 5 degrees, a push to -1 turns the actor and +1 does not; at
        // 90 and -90 a positive push turns it. A push of 0.2 is too small to count, 0.5 is enough.
        float facing, stickX;
        bool turns;
    } cases[] = {
        {0.0f, -1.0f, true},  {5.0f, -1.0f, true},   {0.0f, 1.0f, false},  {0.0f, -0.2f, false}, {90.0f, 1.0f, true},
        {-90.0f, 0.5f, true}, {90.0f, -1.0f, false}, {90.0f, 0.2f, false}, {20.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " stick " << c.stickX);
        MotionWorld w(LevelState::阶段2, true);
        w.AddClip<CharacterRotTrack, CharacterRotClip>("CharacterRotTrack", 0.0, 1.0).SpeedCurve =
            engine::Curve::Linear(0.0f, 0.0f, 0.8f, 1.0f);
        w.Place({}, c.facing);
        w.p.input->SetWalk(c.stickX, 0.0f);
        w.Begin();
        w.To(0.4);
        // The difference is wrapped and its sign dropped, so 180 and -180 compare as the same half
        // turn, and the side the actor turns by is left open.
        EXPECT_NEAR(std::fabs(engine::WrapAngle180(w.Yaw() - c.facing)), c.turns ? 90.0f : 0.0f, 1.0f);
        w.To(0.9);
        EXPECT_NEAR(std::fabs(engine::WrapAngle180(w.Yaw() - c.facing)), c.turns ? 180.0f : 0.0f, 0.1f);
    }
}

TEST(CharacterRotTrack, TheSequencesStopCompletesTheTurn) {
    struct Case {
        const char* name;
        double stopAt;  // sequence time at which another skill replaces the turn
        float yaw;      // afterwards
    } cases[] = {
        {"cut short half-way through", 0.6, 180.0f}, {"stopped before the clip started", 0.1, 0.0f},  // world forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionWorld w(LevelState::阶段2, true);
        w.AddClip<CharacterRotTrack, CharacterRotClip>("CharacterRotTrack", 0.2, 1.2).SpeedCurve =
            engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        w.Place({}, 3.0f);
        w.p.input->SetWalk(-1.0f, 0.0f);
        w.Begin();
        w.To(c.stopAt);
        w.p.am->Play("Idle", true);
        // Yaw starts at 3, so a completed half turn ends at 183, which reads as -177: hence 180 -
        // 3. Stopped before the clip began, the actor does not keep its 3 degrees but faces world
        // forward, 0.
        EXPECT_NEAR(std::fabs(w.Yaw()), c.yaw == 0.0f ? 0.0f : 180.0f - 3.0f, 0.1f);
    }
}

TEST(LookAtTrack, ConstantTurnsOnlyTheNearWayByItsShareOfTheGap) {
    struct Case {
        LookDir dir;
        // A quarter share gives 18.435 rather than 22.5, a quarter of 90, because the directions
        // are blended as vectors and not as angles.
        float speed, yawAfterOneFrame;
    } cases[] = {
        {LookDir::Near, 1.0f, 90.0f}, {LookDir::Near, 0.0f, 0.0f},  {LookDir::Near, 0.25f, 18.435f},
        {LookDir::Left, 1.0f, 0.0f},  {LookDir::Right, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.dir) << " speed " << c.speed);
        MotionWorld w;
        LookAtClip& clip = w.AddClip<LookAtTrack, LookAtClip>("锁定轨道", 0.0, 1.0);
        clip.旋转方向 = c.dir;
        clip.speed = c.speed;
        w.Place({4.0f, 0.0f, 0.0f});
        w.Begin();
        w.f.Frames(1);
        // A quarter of the gap: (0, 0, 1) + 0.25 ((1, 0, 0) − (0, 0, 1)) = (0.25, 0, 0.75), atan(1/3).
        EXPECT_NEAR(w.Yaw(), c.yawAfterOneFrame, kTolerance);
    }
}

TEST(LookAtTrack, NowPosTurnsTheNearWayThroughTheShiftAngle) {
    struct Case {
        LookDir dir;
        float targetYaw;  // the target 4 units away; the aim lies 30 degrees clockwise of it
        // In all three cases 30 degrees from the start facing of 0, since asin(2 / 4) = 30, and
        // not the aim itself: with the target at 60 the aim is at 90, yet the actor stops at 30.
        // The aim decides the side, and only for Near.
        float yawAtEnd;
    } cases[] = {
        {LookDir::Near, -60.0f, -30.0f},  // the aim lies counter-clockwise: turns that way
        {LookDir::Near, 60.0f, 30.0f},
        {LookDir::Left, -60.0f, 30.0f},  // only Near picks the side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetYaw);
        MotionWorld w;
        LookAtClip& clip = w.AddClip<LookAtTrack, LookAtClip>("锁定轨道", 0.0, 1.0);
        clip.lookAtType = RotType::NowPos;
        clip.旋转方向 = c.dir;
        clip.旋转偏移 = {2.0f, 0.0f};
        clip.转向曲线 = engine::Curve::Linear(0.0f, 0.0f, 0.5f, 1.0f);
        w.Place(4.0f * MotionWorld::Direction(c.targetYaw));
        w.Begin();
        w.To(0.6);
        EXPECT_NEAR(w.Yaw(), c.yawAtEnd, 0.1f);
    }
}

}  // namespace
}  // namespace vek::game
