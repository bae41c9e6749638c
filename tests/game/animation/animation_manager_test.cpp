/*
 * Drives an AnimationManager through whole frames of a small world and checks what an actor plays,
 * reports and does to its velocity. Play and PlayMove look a skill up by name, start its clip and
 * its sequence together, set the current state and emit a `skill` event. When a skill ends, its
 * last markers are delivered first, then the caller's action runs, then the rest state of the
 * phase starts; a skill started in between cancels what is left of that chain. The fixtures add
 * skills while the actor is inactive, then activate it and step one frame, so tests begin after
 * start-up.
 */
#include "game/animation/animation_manager.h"

#include "actor_world.h"

#include "engine/core/log.h"
#include "engine/math/curve.h"
#include "game/animation/preview_track.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vek::game {
namespace {

using engine::Vec3;
using test::Actor;
using test::ActorWorld;

// Builds the same tail that ActorWorld records, from "actor" to the closing brace, so events can
// be compared as whole strings.
std::string SkillEvent(const std::string& actor, const std::string& name, bool loop) {
    return "\"actor\":\"" + actor + "\",\"name\":\"" + name + "\",\"loop\":" + (loop ? "true" : "false") + "}";
}

/// Root motion along one axis: displacement `distance` over `seconds`, flat afterwards.
ActorMR Forward(float distance, float seconds) {
    ActorMR mr;
    // A record without PosX counts as having no root motion, so the curve is set even though it
    // stays at zero.
    mr.PosX = engine::Curve::Constant(0.0f);
    mr.PosY = engine::Curve::Constant(0.0f);
    // The keys are (0, 0) and (seconds, distance), so the speed is distance / seconds: Forward(2,
    // 0.5) moves at 4 units/s for half a second, then stops.
    mr.PosZ = engine::Curve::Linear(0.0f, 0.0f, seconds, distance);
    return mr;
}

// The tolerance applies to each axis separately, not to the length of the difference.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A player with looping rest states and a short dash, settled in "Idle".
struct PlayerFixture {
    // The world must be declared before the actor, whose initializer calls into it.
    ActorWorld f;
    Actor a = f.AddActor("Player");
    PlayerFixture() {
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(a, "Idle2", 1.0f, true);
        f.AddSkill(a, "DashLeft", 0.25f);
        f.AddSkill(a, "Roll", 0.5f);
        // Activation alone does not play anything yet: Start runs in the frame that follows and
        // puts the player in "Idle".
        f.Activate();
        f.Frames(1);
    }
};

// "Birth" is preferred when the actor has it and "Idle" is the fallback. A bullet plays neither,
// even with both skills present, and its state stays empty.
TEST(AnimationManager, StartUpPlaysBirthOrIdleExceptForBullets) {
    struct Case {
        CharacterType type;
        bool hasBirth;
        std::string expected;
    } cases[] = {
        {CharacterType::Play, true, "Birth"},
        {CharacterType::Enemy, false, "Idle"},
        {CharacterType::Bullet, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ActorWorld f;
        Actor a = f.AddActor("A", c.type);
        f.AddSkill(a, "Idle", 1.0f, true);
        if (c.hasBirth) f.AddSkill(a, "Birth", 0.5f);
        f.Activate();
        f.Frames(1);
        EXPECT_EQ(a.sm->currentState, c.expected);
        // A bullet has started nothing, so there is no event and no sequence to compare.
        if (c.expected.empty()) continue;
        // The start-up skill is played with loop false even when it is "Idle"; the looping rest
        // state begins only after its first end.
        EXPECT_EQ(f.skillEvents, std::vector<std::string>{SkillEvent("A", c.expected, false)});
        EXPECT_EQ(a.pd->Sequence()->name, c.expected);
        f.Frames(40);  // Birth ends after 0.5 s; Idle (1 s) has not ended yet
        EXPECT_EQ(a.sm->currentState, "Idle");
    }
}

TEST(AnimationManager, ActionRunsAtTheEndThenTheRestStateOfThePhaseLoops) {
    for (int phase : {0, 5}) {
        SCOPED_TRACE(phase);
        PlayerFixture p;
        p.a.sm->Phase = phase;
        std::vector<std::string> seen;
        // The action stores the state it finds. Finding "DashLeft" and not the rest state proves
        // that it runs before the switch.
        p.a.am->Play("DashLeft", false, [&] { seen.push_back(p.a.sm->currentState); });
        EXPECT_EQ(p.a.sm->currentState, "DashLeft");
        // Ten frames are 0.167 s, short of the 0.25 s clip; the next ten reach 0.333 s and pass
        // its end.
        p.f.Frames(10);
        EXPECT_TRUE(seen.empty());
        p.f.Frames(10);                                         // past 0.25 s
        EXPECT_EQ(seen, std::vector<std::string>{"DashLeft"});  // the action runs before the rest state
        const std::string rest = phase == 5 ? "Idle2" : "Idle";
        EXPECT_EQ(p.a.sm->currentState, rest);
        EXPECT_EQ(p.f.skillEvents.back(), SkillEvent("Player", rest, true));
    }
}

// "DashLeft" is replaced after 0.083 s. The 0.75 s that follow cover both its own end and that of
// "Roll", so a kept action would have had its chance to run.
TEST(AnimationManager, ASkillReplacedBeforeItsEndDropsItsAction) {
    PlayerFixture p;
    int calls = 0;
    p.a.am->Play("DashLeft", false, [&] { ++calls; });
    p.f.Frames(5);
    p.a.am->Play("Roll", false);
    p.f.Frames(45);  // past both ends
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(p.a.sm->currentState, "Idle");
}

// Repeating does not depend on the clip's own looping flag: at each end the manager plays the rest
// state again, which restarts the sequence and emits another event. Hence one start-up event with
// loop false and three with loop true.
TEST(AnimationManager, ALoopingSkillRestartsItsSequenceAtEveryPass) {
    for (bool loopingClip : {true, false}) {
        SCOPED_TRACE(loopingClip);
        ActorWorld f;
        Actor a = f.AddActor("Player");
        f.AddSkill(a, "Idle", 0.5f, loopingClip);
        f.Activate();
        f.Frames(100);  // 1.67 s: start-up, then passes at 0.5, 1.0 and 1.5 s
        EXPECT_EQ(f.skillEvents,
                  (std::vector<std::string>{SkillEvent("Player", "Idle", false), SkillEvent("Player", "Idle", true),
                                            SkillEvent("Player", "Idle", true), SkillEvent("Player", "Idle", true)}));
        // The sequence restarted with the animation: both clocks agree within a frame.
        EXPECT_NEAR(a.pd->GetTime(), a.animancer->CurrentState().Time(), ActorWorld::kFrame + 1e-4);
        // The last pass began at 1.5 s and 100 frames are 1.67 s, so about 0.17 s have gone by. A
        // sequence that had not restarted would be beyond 0.2 s.
        EXPECT_LT(a.pd->GetTime(), 0.2);
    }
}

/// A marker that reports the skill the actor plays when it is delivered, and may start another.
struct ProbeMarker : engine::Marker {
    std::string name;
    // May be empty, in which case the marker only reports.
    std::function<void()> action;
};

// Both pointers must be set before the first marker arrives, as OnNotify uses them unchecked.
struct ProbeReceiver : engine::Component, engine::NotificationReceiver {
    const StateManager* sm = nullptr;
    std::vector<std::string>* seen = nullptr;
    void OnNotify(const engine::SequencePlayer&, const engine::Marker& marker) override {
        // The cast is unchecked, so the sequences of an actor with this receiver may hold only
        // ProbeMarkers.
        const auto& probe = static_cast<const ProbeMarker&>(marker);
        // The entry is written before the action runs, because the action may start another skill
        // and change the state being reported.
        seen->push_back(probe.name + " in " + sm->currentState);
        if (probe.action) probe.action();
    }
};

// "Swing" (0.25 s) ends with a command-window marker in its last frame and a marker at its end.
struct SwingFixture {
    ActorWorld f;
    Actor a = f.AddActor("Player");
    std::vector<std::string> seen;
    // Points into a marker owned by the "Swing" sequence, so that a test can give it an action
    // later.
    ProbeMarker* end = nullptr;

    SwingFixture() {
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(a, "Roll", 0.5f);
        engine::SequenceAsset& swing = f.AddSkill(a, "Swing", 0.25f);
        // At 60 frames a second, 14 frames are 0.233 s and 15 are 0.25 s, so 0.24 falls within the
        // last frame and 0.25 on the end itself.
        for (double time : {0.24, 0.25}) {
            auto marker = std::make_unique<ProbeMarker>();
            marker->name = time < 0.25 ? "last frame" : "end";
            marker->time = time;
            // Each pass overwrites the pointer, which leaves it at the 0.25 s marker. Moving the
            // unique_ptr afterwards does not move the marker, so the address stays good.
            end = marker.get();
            swing.markers.push_back(std::move(marker));
        }
        auto& probe = a.object->AddComponent<ProbeReceiver>();
        probe.sm = a.sm;
        probe.seen = &seen;
        f.Activate();
        f.Frames(1);
    }
};

// A skill can start at different points of a frame: in the tree phase, in the end callback of
// another skill or while a marker is delivered. Wherever it starts, its sequence must not run a
// frame ahead of or behind its clip.
TEST(AnimationManager, ASkillsSequenceAndItsAnimationKeepOneClockWhoeverStartsIt) {
    enum class From { Tree, EndCallback, Marker };
    for (From from : {From::Tree, From::EndCallback, From::Marker}) {
        SCOPED_TRACE(static_cast<int>(from));
        SwingFixture s;
        // In the callback case the skill under test is the "Idle" that follows "Swing"; in the
        // others it is "Swing" itself.
        const char* started = from == From::EndCallback ? "Idle" : "Swing";
        bool once = false;
        if (from == From::Tree) {
            s.f.world.AddFrameHook(engine::FramePhase::Trees, [&] {
                // The hook runs every frame. Without the flag it would restart "Swing" each time
                // and its clock would never advance.
                if (!std::exchange(once, true)) s.a.am->Play("Swing", false);
            });
        } else if (from == From::EndCallback) {
            s.a.am->Play("Swing", false);  // "Idle" follows from its end callback
        } else {
            engine::SequenceAsset& roll = *s.a.am->MySkill["Roll"]->myTimeLine.GetMutable();
            auto marker = std::make_unique<ProbeMarker>();
            marker->name = "switch";
            marker->time = 0.1;
            // Starts "Swing" 0.1 s into "Roll", from inside the sequence player's own marker
            // delivery.
            marker->action = [&] { s.a.am->Play("Swing", false); };
            roll.markers.push_back(std::move(marker));
            s.a.am->Play("Roll", false);
        }
        int compared = 0;
        // Forty frames leave room for the longest lead-in, the 15 frames of "Swing" before "Idle",
        // and for ten comparisons. "Swing" itself lasts 15 frames, so ten fit there too.
        for (int i = 0; i < 40 && compared < 10; ++i) {
            s.f.Frames(1);
            if (s.a.sm->currentState != started) continue;
            EXPECT_NEAR(s.a.pd->GetTime(), s.a.animancer->CurrentState().Time(), 1e-5) << "frame " << i;
            ++compared;
        }
        // Guards against an empty pass: if the skill never started, the loop would compare
        // nothing.
        EXPECT_EQ(compared, 10);
    }
}

// Both markers must still find "Swing" as the state, or one that opens or closes something for the
// skill would act on the rest state.
TEST(AnimationManager, MarkersAtTheEndOfASkillAreDeliveredBeforeTheRestStateReplacesIt) {
    SwingFixture s;
    s.a.am->Play("Swing", false, [&] { s.seen.push_back("action"); });
    s.f.Frames(30);
    EXPECT_EQ(s.seen, (std::vector<std::string>{"last frame in Swing", "end in Swing", "action"}));
    EXPECT_EQ(s.a.sm->currentState, "Idle");
}

TEST(AnimationManager, ASkillStartedAtTheEndOfAnotherReplacesItBeforeItsEnd) {
    SwingFixture s;
    s.end->action = [&] { s.a.am->Play("Roll", false); };
    s.a.am->Play("Swing", false, [&] { s.seen.push_back("action"); });
    // Drops the events of start-up and of "Swing", so that what remains is only what its end set
    // off.
    s.f.skillEvents.clear();
    // Half a second is 0.25 s of "Swing" and about half of the 0.5 s "Roll", which is therefore
    // still playing when the state is checked.
    s.f.Frames(30);
    EXPECT_EQ(s.seen, (std::vector<std::string>{"last frame in Swing", "end in Swing"})) << "the action is dropped";
    EXPECT_EQ(s.a.sm->currentState, "Roll");
    EXPECT_EQ(s.f.skillEvents, std::vector<std::string>{SkillEvent("Player", "Roll", false)}) << "no rest between";
}

TEST(AnimationManager, PlayLogsOneWarningLineAndPlayMoveLoopsQuietly) {
    PlayerFixture p;
    p.f.AddSkill(p.a, "WalkF", 0.5f, true);
    engine::LogCapture log(p.f.world.GetLog());
    p.a.am->Play("DashLeft", true);
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // The message is the actor's ID, the skill name and the loop flag joined without separators.
    EXPECT_EQ(log.Lines().back().message, "PlayerDashLeftTrue");

    log.Clear();
    p.a.am->PlayMove(ActorWorld::Transition("WalkF"), "WalkF");
    EXPECT_EQ(p.a.sm->currentState, "WalkF");
    EXPECT_EQ(p.f.skillEvents.back(), SkillEvent("Player", "WalkF", true));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // Forty frames are 0.667 s: the 0.5 s clip has ended once and is about 0.17 s into its second
    // pass.
    p.f.Frames(40);  // one pass of the walk clip
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "跑步结束"));
    EXPECT_EQ(p.a.sm->currentState, "WalkF");
    EXPECT_LT(p.a.pd->GetTime(), 0.2);  // the sequence restarted with the pass
    EXPECT_EQ(p.a.pd->Sequence()->name, "WalkF");
}

TEST(AnimationManager, AnUnknownSkillIsLoggedAndChangesNothing) {
    PlayerFixture p;
    // A successful Play zeroes the velocity, so a velocity that survives shows that the lookup
    // fails before anything is touched.
    p.a.rigid->SetVelocity({1.0f, 0.0f, 0.0f});
    const engine::SequenceAsset* before = p.a.pd->Sequence();
    const size_t events = p.f.skillEvents.size();
    engine::LogCapture log(p.f.world.GetLog());
    bool ran = false;
    p.a.am->Play("Nope", false, [&] { ran = true; });
    // The transition names a real clip, which shows that the skill name alone decides whether
    // PlayMove goes ahead.
    p.a.am->PlayMove(ActorWorld::Transition("Idle"), "Nope2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Player'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Nope'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Nope2'"));
    EXPECT_EQ(p.a.sm->currentState, "Idle");
    EXPECT_EQ(p.a.pd->Sequence(), before);
    EXPECT_EQ(p.f.skillEvents.size(), events);
    EXPECT_EQ(p.a.Velocity(), Vec3(1.0f, 0.0f, 0.0f));
    // Runs past the end of the 1 s "Idle", where an action wrongly stored by the failed call would
    // have been run.
    p.f.Frames(70);
    EXPECT_FALSE(ran);
}

// Tracks are chosen by exact name, not by type: "AnimTrack2" is also a previewTrack and is left
// alone. The flag is stored in the sequence, so disabling the manager has to clear it again.
TEST(AnimationManager, EnabledManagerMutesThePreviewTracksOfItsSequences) {
    ActorWorld f;
    Actor a = f.AddActor("Player");
    engine::SequenceAsset& idle = f.AddSkill(a, "Idle", 1.0f, true);
    for (const char* name : {"AnimTrack", "MoveTrack", "AnimTrack2"}) {
        idle.tracks.push_back(std::make_unique<previewTrack>());
        idle.tracks.back()->name = name;
    }
    auto muted = [&] { return std::vector<bool>{idle.tracks[0]->muted, idle.tracks[1]->muted, idle.tracks[2]->muted}; };
    f.Activate();
    // No frame has been stepped yet, so the muting comes from activation itself and not from
    // Start.
    EXPECT_EQ(muted(), (std::vector<bool>{true, true, false}));
    a.am->SetEnabled(false);
    EXPECT_EQ(muted(), (std::vector<bool>{false, false, false}));
}

// Movement: a player whose stick is held forward (W), with a walking state and root-motion skills.
struct MovementFixture {
    ActorWorld f;
    Actor a = f.AddActor("Player", CharacterType::Play, true);
    // Only created here. It has no effect until a test assigns it to the actor's Target.
    engine::Object& target = f.world.CreateObject("Boss");
    MovementFixture() {
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(a, "WalkF", 1.0f, true, Forward(3.0f, 1.0f));   // root motion 3 units/s
        f.AddSkill(a, "Lunge", 1.0f, false, Forward(2.0f, 0.5f));  // 4 units/s for 0.5 s
        f.Activate();
        f.Frames(1);
        f.world.Input().SetHeld(engine::Key::W, true);
    }
    void Walk() {
        a.am->PlayMove(ActorWorld::Transition("WalkF"), "WalkF");
        f.Frames(30);  // the stick has eased to full and the walk clip is mid-way
    }
};

// The velocity is the direction to the target times the stick's forward value and MoveSpeed.
// Height is ignored: for (3, 7, 3) only x and z count, and 3 / 4.243 gives 0.707 on each.
TEST(AnimationManager, WalkingPushesTheStickForwardTowardTheTarget) {
    struct Case {
        Vec3 target;
        Vec3 direction;
    } cases[] = {
        {{-5, 0, 0}, {-1, 0, 0}},  // straight to the left: heading -90
        {{0, 0, -5}, {0, 0, -1}},  // behind: heading 180
        {{3, 7, 3}, {0.70710677f, 0, 0.70710677f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.z);
        MovementFixture m;
        m.a.sm->Target = &m.target;
        m.target.GetTransform().SetPosition(c.target);
        m.Walk();
        const float speed = m.a.input->Move.y * m.a.sm->MoveSpeed;
        EXPECT_NEAR(speed, 1.5f, 0.01f);
        ExpectNear(m.a.Velocity(), c.direction * speed);
        ExpectNear(m.a.object->GetTransform().Forward(), {0, 0, 1});  // LookAtTarget is off
    }
}

// Root motion drives the walk only when both conditions hold; phase 5 without a target still walks
// by the stick.
TEST(AnimationManager, InPhaseFiveWithATargetTheWalkingStateUsesRootMotion) {
    struct Case {
        int phase;
        bool withTarget;
        float speed;  // 1.5: the stick at MoveSpeed; 3: the walk record's root motion
    } cases[] = {{0, true, 1.5f}, {5, true, 3.0f}, {5, false, 1.5f}, {0, false, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << (c.withTarget ? " with target" : ""));
        MovementFixture m;
        m.a.sm->Phase = c.phase;
        m.target.GetTransform().SetPosition({0, 0, 5});
        if (c.withTarget) m.a.sm->Target = &m.target;
        m.Walk();
        ExpectNear(m.a.Velocity(), {0, 0, c.speed}, 0.02f);
    }
}

TEST(AnimationManager, RootMotionFollowsTheCurvesTowardTheTargetAndStopsPastTheirEnd) {
    MovementFixture m;
    m.target.GetTransform().SetPosition({5, 0, 0});
    m.a.sm->Target = &m.target;
    m.a.sm->LookAtTarget = true;
    m.a.am->Play("Lunge", false);
    // Play clears the velocity at once; the root motion sets it from the next frame on.
    EXPECT_EQ(m.a.Velocity(), Vec3(0.0f));
    m.f.Frames(10);
    ExpectNear(m.a.object->GetTransform().Forward(), {1, 0, 0});  // turned to face the target
    ExpectNear(m.a.Velocity(), {4, 0, 0});                        // authored along +z, moving toward the target
    EXPECT_GT(m.a.object->GetTransform().Position().x, 0.4f);
    // Forty frames in all are 0.667 s, past the curve's last key at 0.5 s but within the 1 s clip.
    // The zero comes from the flat curve, not from a change to "Idle".
    m.f.Frames(30);  // past the curve's last key: flat
    ExpectNear(m.a.Velocity(), {0, 0, 0});
}

// AIOFF stops the per-frame writing of the velocity, so a value set from outside survives. Play
// clears it whatever the flag says, and it then stays zero although the curve of "Lunge" asks for
// 4.
TEST(AnimationManager, WithAIOFFTheVelocityIsKeptButPlayStillZeroesIt) {
    MovementFixture m;
    m.a.am->Play("Lunge", false);
    m.a.sm->AIOFF = true;
    m.a.rigid->SetVelocity({1, 0, 0});
    m.f.Frames(3);
    EXPECT_EQ(m.a.Velocity(), Vec3(1, 0, 0));
    m.a.am->Play("Lunge", false);
    EXPECT_EQ(m.a.Velocity(), Vec3(0.0f));
    m.f.Frames(3);
    EXPECT_EQ(m.a.Velocity(), Vec3(0.0f));
    m.a.sm->AIOFF = false;
    // Only four frames into the second "Lunge", well before 0.5 s, so the curve is still rising
    // and gives its full speed.
    m.f.Frames(1);
    ExpectNear(m.a.Velocity(), {0, 0, 4});  // no target: along the actor's facing
}

}  // namespace
}  // namespace vek::game
