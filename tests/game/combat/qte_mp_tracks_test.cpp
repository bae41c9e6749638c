/*
 * Checks two kinds of sequence clip that act on the player while the boss's skill plays: one stops
 * game time until the player attacks, the other refills MP. Each test builds a Stage, adds its
 * clip to the boss's skill, calls Begin() to activate the world and play that skill, then steps
 * frames with To(). The clip goes in first so that it is part of the sequence from its start.
 * Results are read from the recorded time scales, interface calls and skill events, and from the
 * player's state.
 */
#include "game/combat/mp_percentage_track.h"
#include "game/combat/qte_track.h"

#include "combat_world.h"

#include "engine/bt/behavior_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::CombatWorld;
using test::Fighter;

// In phase 2 the boss "B" plays "Show", 2 s long; the player "P" has an input component.
struct Stage {
    CombatWorld w{LevelState::阶段2};
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f, true);
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 5.0f);
    engine::SequenceAsset& show = w.f.AddSkill(b, "Show", 2.0f);

    Stage() {
        w.game.playerState = p.sm;
        // The QTE switches the player's decision layer; AISwitch needs a tree to act on.
        p.sm->behaviorTree = &p.object->AddComponent<engine::BehaviorTree>();
    }
    // Puts one clip on its own track of "Show". A stored clip holds a length, so 0.1 to 1.5
    // becomes 1.4. The returned reference survives the moves because moving a unique_ptr leaves
    // the object it owns in place, so a test can still change the settings.
    template <typename TrackT, typename ClipT>
    ClipT& AddClip(double start, double end) {
        auto track = std::make_unique<TrackT>();
        track->name = "T";
        auto clip = std::make_unique<ClipT>();
        ClipT& settings = *clip;
        track->clips.push_back({start, end - start, "clip", std::move(clip)});
        show.tracks.push_back(std::move(track));
        return settings;
    }
    void Begin() {
        w.Activate();
        w.Frames(1);
        b.am->Play("Show", false);
    }
    // Steps frames until the boss's sequence reaches `seconds`. A time scale of 0 can hold that
    // time below the goal for good, so the 600 frames end the loop; the 1e-9 keeps rounding from
    // costing an extra frame.
    void To(double seconds) {
        for (int i = 0; i < 600 && b.pd->GetTime() + 1e-9 < seconds; ++i) w.Frames(1);
    }
    int Strikes() const {
        return static_cast<int>(std::count_if(w.f.skillEvents.begin(), w.f.skillEvents.end(), [](const std::string& e) {
            return e.find("\"A_QTE\"") != std::string::npos;
        }));
    }
};

TEST(QTETrack, FreezesTheGameUntilTheOnScreenAttackButtonStartsTheStrike) {
    Stage s;
    s.AddClip<QTETrack, QTEClip>(0.1, 1.5);
    s.Begin();
    s.To(0.12);
    EXPECT_EQ(s.w.timescales, std::vector<double>{0.0});
    EXPECT_TRUE(s.p.sm->AIOFF);
    EXPECT_EQ(s.w.ui.calls, (std::vector<std::string>{"攻击:提示", "操控:阶段2可以攻击"}));
    const double frozenAt = s.b.pd->GetTime();
    s.w.Frames(30);
    EXPECT_EQ(s.b.pd->GetTime(), frozenAt) << "the sequence is evaluated but does not advance";
    EXPECT_EQ(s.Strikes(), 0);

    s.p.input->AttackDown();
    s.w.Frames(1);
    EXPECT_EQ(s.p.sm->currentState, "A_QTE");
    EXPECT_FALSE(s.p.sm->AIOFF);
    EXPECT_EQ(s.w.timescales, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(s.w.ui.calls,
              (std::vector<std::string>{"攻击:提示", "操控:阶段2可以攻击", "攻击:Idle", "操控:阶段2开始"}));
    // One strike from the frame above and one from each of these two make 3.
    s.w.Frames(2);
    EXPECT_EQ(s.Strikes(), 3) << "held down, the strike starts again every frame of the clip";
    s.p.input->AttackUp();
    s.w.Frames(2);
    EXPECT_EQ(s.Strikes(), 3);
}

TEST(QTETrack, TheAttackKeyAnswersAsTheOnScreenButtonDoes) {
    Stage s;
    s.AddClip<QTETrack, QTEClip>(0.1, 1.5);
    s.Begin();
    s.To(0.12);
    ASSERT_EQ(s.w.timescales, std::vector<double>{0.0});
    s.w.f.world.Input().SetHeld(engine::Key::J, true);
    s.w.Frames(1);
    EXPECT_EQ(s.p.sm->currentState, "A_QTE") << "a keyboard player strikes with J";
    EXPECT_EQ(s.w.timescales, (std::vector<double>{0.0, 1.0}));
}

TEST(QTETrack, TheClipsStopEndsTheFreeze) {
    Stage s;
    s.AddClip<QTETrack, QTEClip>(0.1, 1.5);
    s.Begin();
    s.To(0.12);
    ASSERT_EQ(s.w.f.world.GetTime().TimeScale(), 0.0f);
    // No frame runs after Play(), so the clip's stop has to undo the freeze within this call.
    s.b.am->Play("Idle", true);  // another skill replaces the sequence
    EXPECT_EQ(s.w.timescales, (std::vector<double>{0.0, 1.0}));
    EXPECT_FALSE(s.p.sm->AIOFF);
    EXPECT_EQ(s.Strikes(), 0);
}

TEST(QTETrack, NoFreezeWhileThePlayerIsKnockedDownOrTheProgressTestFails) {
    struct Case {
        const char* name;
        LevelState mask;
        const char* playerState;
        bool stopRestores;  // the clip's stop sets the scale to 1 and the player's tree on
    } cases[] = {
        {"knocked down", LevelState::All, "Hurt_Down", true},
        {"another phase", LevelState::阶段5, "Idle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.AddClip<QTETrack, QTEClip>(0.1, 0.5).阶段 = c.mask;
        s.Begin();
        s.p.am->Play(c.playerState, true);
        // Held from before the clip starts, so a strike would be counted if the clip took the
        // press.
        s.p.input->AttackDown();
        s.To(0.3);
        EXPECT_TRUE(s.w.timescales.empty());
        EXPECT_TRUE(s.w.ui.calls.empty());
        EXPECT_EQ(s.Strikes(), 0);
        // Marker values set while the clip is on: its stop at 0.5 s either overwrites them with 1
        // and false or leaves 0.5 and true, which tells the two cases apart.
        s.w.f.world.GetTime().SetTimeScale(0.5f);
        s.p.sm->AIOFF = true;
        s.To(0.6);
        EXPECT_EQ(s.w.f.world.GetTime().TimeScale(), c.stopRestores ? 1.0f : 0.5f);
        EXPECT_EQ(s.p.sm->AIOFF, !c.stopRestores);
    }
}

// The grant is `p` times the gap to 120: 20 + 0.5 * (120 - 20) = 70. A full bar gains nothing, and
// p = 1 fills an empty one.
TEST(MPPercentageTrack, GrantsAFractionOfTheMissingMPOncePerBehaviour) {
    struct Case {
        float mp, p, expected;
    } cases[] = {{20.0f, 0.5f, 70.0f}, {120.0f, 0.5f, 120.0f}, {0.0f, 1.0f, 120.0f}, {60.0f, 0.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mp);
        Stage s;
        s.AddClip<MPPercentageTrack, MPPercentageClip>(0.1, 0.5).p = c.p;
        s.Begin();
        s.p.sm->NowMP = c.mp;
        s.To(0.2);
        EXPECT_FLOAT_EQ(s.p.sm->NowMP, c.expected);
        s.b.pd->Pause();  // the clip stops and starts again: the same behaviour does not grant twice
        s.b.pd->Resume();
        EXPECT_FLOAT_EQ(s.p.sm->NowMP, c.expected);
    }
}

}  // namespace
}  // namespace vek::game
