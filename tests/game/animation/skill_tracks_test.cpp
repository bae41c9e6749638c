/*
 * Builds actors and sequences in code, plays a skill that carries one track and checks what its
 * clip does to the actor, its target or the interface. Every test follows the same order: add the
 * actors and skills, activate the world, run one frame, then play the skill and step to a moment
 * before, inside or after the clip. Frames are 1/60 s, so frame counts translate directly into
 * clip times.
 */
#include "game/actor/recording_interface.h"
#include "game/animation/anim_switch_track.h"
#include "game/animation/skill_change_track.h"
#include "game/animation/skill_track.h"

#include "actor_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::Actor;
using test::ActorWorld;

/// Adds a track of kind TrackT with one clip of settings ClipT at [start, start + duration).
template <typename TrackT, typename ClipT>
ClipT& AddClip(engine::SequenceAsset& sequence, double start, double duration) {
    // The new track goes to the end of the sequence, so repeated calls keep their order.
    auto track = std::make_unique<TrackT>();
    // The name counts the tracks already present, so the first is T0, the next T1, and names stay
    // distinct within a sequence.
    track->name = "T" + std::to_string(sequence.tracks.size());
    auto settings = std::make_unique<ClipT>();
    // Taken before the pointer is moved away. Moving a unique_ptr does not move the object, so the
    // returned reference stays valid while the sequence keeps the clip, and tests can fill in the
    // settings afterwards.
    ClipT& clip = *settings;
    track->clips.push_back({start, duration, "clip", std::move(settings)});
    sequence.tracks.push_back(std::move(track));
    return clip;
}

// The player with a skill "Attack" whose command window is open from 0.2 to 0.5 s.
struct WindowFixture {
    // Has to be the first member: game and a are initialised from it, and members are built in the
    // order of declaration.
    ActorWorld f;
    GameManager& game = f.AddGameManager(LevelState::阶段1);
    Actor a = f.AddActor("Player");
    SkillClip* window = nullptr;

    explicit WindowFixture(LevelState mask) {
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(a, "A2", 1.0f);
        f.AddSkill(a, "A3", 1.0f);
        window = &AddClip<SkillTrack, SkillClip>(f.AddSkill(a, "Attack", 1.0f), 0.2, 0.3);
        // attackA appears twice with different destinations, so the tests can tell whether the
        // order was kept.
        window->skillList = {{"attackA", "A2"}, {"attackA", "A3"}, {"Roll", "A3"}};
        window->阶段 = mask;
        f.Activate();
        // One frame lets the start-up pass before Attack begins. All times in the tests count from
        // the Play call below.
        f.Frames(1);
        a.am->Play("Attack", false);
    }
};

TEST(SkillTrack, TheWindowIsOpenWhileTheClipPlaysWithTheListInItsAuthoredOrder) {
    WindowFixture w(LevelState::All);
    w.f.Frames(6);  // 0.1 s
    EXPECT_EQ(w.a.sm->ResponseList, nullptr);
    w.f.Frames(12);                                           // 0.3 s
    ASSERT_EQ(w.a.sm->ResponseList, &w.window->skillList);    // the clip's own list, not a copy
    EXPECT_EQ((*w.a.sm->ResponseList)[0].destination, "A2");  // the first entry for attackA comes first
    w.f.Frames(18);                                           // 0.6 s
    EXPECT_EQ(w.a.sm->ResponseList, nullptr);
}

// After 18 frames, 0.3 s, the window is open. No frame runs between Play and the last check, so
// the switch itself must close it; the clip's end at 0.5 s plays no part.
TEST(SkillTrack, StartingAnotherSkillClosesTheWindow) {
    WindowFixture w(LevelState::All);
    w.f.Frames(18);
    ASSERT_NE(w.a.sm->ResponseList, nullptr);
    w.a.am->Play("A2", false);
    EXPECT_EQ(w.a.sm->ResponseList, nullptr);
}

TEST(SkillTrack, TheProgressTestGatesOpeningAndClosing) {
    {
        SCOPED_TRACE("a mask that excludes the progress neither opens nor closes");
        WindowFixture w(LevelState::阶段5);
        const std::vector<Command2Skill> other{{"attackA", "Idle"}};
        // A list of the test's own serves as a marker. The 40 frames, about 0.67 s, pass the
        // clip's start at 0.2 s and its end at 0.5 s, and neither may replace or clear it.
        w.a.sm->ResponseList = &other;
        w.f.Frames(40);
        EXPECT_EQ(w.a.sm->ResponseList, &other);
    }
    {
        SCOPED_TRACE("a window opened before the progress changed stays open");
        WindowFixture w(LevelState::阶段1);
        w.f.Frames(18);
        ASSERT_EQ(w.a.sm->ResponseList, &w.window->skillList);
        // The mask allows only the first phase, so the clip's end at 0.5 s now fails the progress
        // test and leaves the list in place. The check at 0.6 s sees that.
        w.game.游戏进度 = LevelState::阶段2;
        w.f.Frames(18);
        EXPECT_EQ(w.a.sm->ResponseList, &w.window->skillList);
    }
    {
        SCOPED_TRACE("without a GameManager no window opens");
        WindowFixture w(LevelState::All);
        // The mask is All, so no progress value could be what keeps the window shut; the absent
        // GameManager alone decides.
        w.f.world.Destroy(w.game.GetObject());
        w.f.Frames(18);
        EXPECT_EQ(w.a.sm->ResponseList, nullptr);
    }
}

using test::RecordingInterface;

// Each case sets a few switches on the same clip and names who changes skill and whether it loops.
// The table fixes the rules: MP must exceed 72, so 73 passes and 72 does not; with both tests on,
// passing one is enough; and a switch that depends on a test plays once even if looping is set.
TEST(SkillChangeTrack, SwitchesTheActorOrItsTargetUnderItsTests) {
    using S = SkillChangeSettings;
    struct Case {
        const char* name;
        void (*set)(S&);
        bool ownTag;
        float playerMP;
        const char* expected;  // "<actor> loop|once", or "" for no switch
    } cases[] = {
        {"no test, looping", [](S& s) { s.循环 = true; }, false, 0, "Player loop"},
        {"no test", [](S&) {}, false, 0, "Player once"},
        {"tag required but absent", [](S& s) { s.判断tag = true, s.是否包含 = Contains::包含; }, false, 0, ""},
        {"tag present; a conditional switch never loops",
         [](S& s) { s.循环 = s.判断tag = true, s.是否包含 = Contains::包含; }, true, 0, "Player once"},
        {"tag must be absent and is", [](S& s) { s.判断tag = true, s.是否包含 = Contains::不包含; }, false, 0,
         "Player once"},
        {"tag test of mode none passes", [](S& s) { s.判断tag = true; }, false, 0, "Player once"},
        {"player MP above 72", [](S& s) { s.判断玩家mp = true; }, false, 73, "Player once"},
        {"player MP at 72", [](S& s) { s.判断玩家mp = true; }, false, 72, ""},
        {"tag fails, MP passes", [](S& s) { s.判断玩家mp = s.判断tag = true, s.是否包含 = Contains::包含; }, false, 80,
         "Player once"},
        {"the target switches; the tag is the actor's own",
         [](S& s) { s.Target = s.判断tag = true, s.是否包含 = Contains::包含; }, true, 0, "Boss once"},
        {"progress outside the mask", [](S& s) { s.阶段 = LevelState::阶段5; }, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorWorld f;
        GameManager& game = f.AddGameManager(LevelState::阶段1);
        Actor player = f.AddActor("Player");
        Actor boss = f.AddActor("Boss", CharacterType::Enemy);
        game.playerState = player.sm;
        for (const Actor* actor : {&player, &boss}) {
            f.AddSkill(*actor, "Idle", 1.0f, true);
            f.AddSkill(*actor, "Spin", 1.0f);
        }
        SkillChangeClip& clip =
            AddClip<SkillChangeTrack, SkillChangeClip>(f.AddSkill(player, "Attack", 1.0f), 0.1, 0.2);
        // The case sets only the tests and flags; tag and skill are the same for all.
        c.set(clip);
        clip.tag = "Air";
        clip.Skill = "Spin";
        boss.sm->TagList = {"Air"};  // the target's tags never count
        if (c.ownTag) player.sm->AddTag("Air");
        // The target is there in every case, so only the clip's own Target flag decides which
        // actor switches.
        player.sm->Target = boss.object;
        f.Activate();
        f.Frames(1);
        player.sm->NowMP = c.playerMP;
        player.am->Play("Attack", false);
        // Drops the events up to Attack, so that the last event read below comes from the switch.
        f.skillEvents.clear();
        // Ten frames are about 0.17 s: past the clip's start at 0.1 s, and well before the
        // one-second Spin could end.
        f.Frames(10);
        std::string switched;
        if (player.sm->currentState == "Spin") switched = "Player";
        // Appends instead of assigning: if both actors switched, the text would be "PlayerBoss",
        // which no case expects.
        if (boss.sm->currentState == "Spin") switched += "Boss";
        if (!switched.empty())
            switched += f.skillEvents.back().find("\"loop\":true") != std::string::npos ? " loop" : " once";
        EXPECT_EQ(switched, c.expected);
    }
}

// The gauge may fall short of its maximum by a little: with 120 as the maximum, 119.5 acts and
// 118.5 does not. Each case then restarts the clip to see whether it acts again.
TEST(AnimSwitchTrack, PlaysOnceWhenTheGaugeIsFullEnoughAndTheProgressPasses) {
    struct Case {
        const char* name;
        bool skipUnlessFull;
        float playerMP;  // of MaxMP 120
        LevelState mask;
        int calls;
    } cases[] = {
        {"MP at MaxMP - 0.5 counts as full", true, 119.5f, LevelState::All, 1},
        {"MP below MaxMP - 1 skips", true, 118.5f, LevelState::All, 0},
        {"no MP test", false, 0.0f, LevelState::All, 1},
        {"progress outside the mask", false, 0.0f, LevelState::阶段5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorWorld f;
        RecordingInterface& ui = test::AddRecordingInterface(f.world);
        GameManager& game = f.AddGameManager(LevelState::阶段1);
        Actor a = f.AddActor("Player");
        game.playerState = a.sm;
        f.AddSkill(a, "Idle", 1.0f, true);
        AnimSwitchClip& clip = AddClip<AnimSwitchTrack, AnimSwitchClip>(f.AddSkill(a, "Hint", 1.0f), 0.1, 0.5);
        clip.qte没满的时候跳过 = c.skipUnlessFull;
        clip.主体 = "操控";
        clip.动画名称 = "QTE开";
        clip.阶段 = c.mask;
        f.Activate();
        f.Frames(1);
        a.sm->NowMP = c.playerMP;
        a.am->Play("Hint", false);
        f.Frames(12);
        // At 12 frames, 0.2 s, the clip has been running since 0.1 s.
        EXPECT_EQ(ui.calls.size(), static_cast<size_t>(c.calls));
        // The clip starts again (pause and resume): a behaviour that acted stays quiet, one that
        // skipped for the gauge acts once the gauge is full.
        a.sm->NowMP = 120.0f;
        a.pd->Pause();
        a.pd->Resume();
        // Only a skip for the gauge is made up for. With 118.5 the count goes from 0 to 1; with
        // 119.5 it stays at 1. Outside the mask it stays at 0, because the full gauge does not
        // change the progress.
        const bool skipped = c.skipUnlessFull && c.calls == 0;
        EXPECT_EQ(ui.calls.size(), static_cast<size_t>(c.calls) + (skipped ? 1 : 0));
        if (!ui.calls.empty()) {
            EXPECT_EQ(ui.calls.front(), "操控:QTE开");
        }
    }
}

// A start that found no interface must not use up the clip's single play. By frame 12 the clip has
// started with nobody to receive the call.
TEST(AnimSwitchTrack, WithoutTheInterfaceTheClipEndsBeforeItCountsAsPlayed) {
    ActorWorld f;
    f.AddGameManager(LevelState::阶段1);
    Actor a = f.AddActor("Player");
    f.AddSkill(a, "Idle", 1.0f, true);
    AnimSwitchClip& clip = AddClip<AnimSwitchTrack, AnimSwitchClip>(f.AddSkill(a, "Hint", 1.0f), 0.1, 0.5);
    clip.主体 = "QTE";
    clip.动画名称 = "QTE增加提示";
    f.Activate();
    f.Frames(1);
    a.am->Play("Hint", false);
    f.Frames(12);
    RecordingInterface& ui = test::AddRecordingInterface(f.world);  // the interface arrives; the clip starts again
    a.pd->Pause();
    a.pd->Resume();
    // Comparing the whole list demands exactly one call, and no frame runs after Resume, so the
    // restart itself has to make it.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"QTE:QTE增加提示"});
}

}  // namespace
}  // namespace vek::game
