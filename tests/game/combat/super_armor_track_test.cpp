/*
 * Checks how overlapping armour clips set and clear the actor's armour value and Mutual flag.
 * Guard builds the skill and starts playing it, and To() steps it to a chosen time at which the
 * state is read. The track's name is a parameter because the clips take effect only under the
 * right one.
 */
#include "game/combat/super_armor_track.h"

#include "game/animation/actor_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::Actor;
using test::ActorWorld;

// A skill "Guard" with two overlapping armour clips on a track named `trackName`: level_2 with
// Mutual from 0.1 to 0.6 s and Invincible from 0.3 to 0.5 s.
struct Guard {
    ActorWorld f;
    Actor a = f.AddActor("B", CharacterType::Enemy);

    explicit Guard(const std::string& trackName) {
        f.AddSkill(a, "Idle", 1.0f, true);
        auto track = std::make_unique<SuperArmorTrack>();
        track->name = trackName;
        // Captures `track` by reference, so it must not be called once the track has been moved
        // into the skill.
        auto add = [&](double start, double end, SuperArmorValue value, bool mutual) {
            auto clip = std::make_unique<SuperArmorClip>();
            clip->superArmorValue = value;
            clip->Mutual = mutual;
            track->clips.push_back({start, end - start, "armour", std::move(clip)});
        };
        add(0.1, 0.6, SuperArmorValue::level_2, true);
        add(0.3, 0.5, SuperArmorValue::Invincible, false);
        f.AddSkill(a, "Guard", 1.0f).tracks.push_back(std::move(track));
        f.Activate();
        f.Frames(1);
        a.am->Play("Guard", false);
    }
    // Only steps forward and has no frame limit: a time the sequence never reaches would loop
    // forever.
    void To(double seconds) {
        while (a.pd->GetTime() + 1e-9 < seconds) f.Frames(1);
    }
};

TEST(SuperArmorTrack, TheLastClipStartedSetsTheArmourAndTheFirstToStopEndsIt) {
    Guard g("SupperTrack");
    struct Sample {
        double at;
        SuperArmorValue armour;
        bool mutual;
    } samples[] = {
        {0.05, SuperArmorValue::none, false},
        {0.2, SuperArmorValue::level_2, true},
        {0.35, SuperArmorValue::Invincible, false},
        {0.55, SuperArmorValue::none, false},  // the inner clip stopped; the outer one is still on
        {0.7, SuperArmorValue::none, false},
    };
    // One Guard serves all samples, so their times must ascend.
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        g.To(s.at);
        EXPECT_EQ(g.a.sm->superArmorValue, s.armour);
        EXPECT_EQ(g.a.sm->mutual, s.mutual);
    }
}

TEST(SuperArmorTrack, ReplacingTheSkillDropsTheArmour) {
    Guard g("SupperTrack");
    g.To(0.35);
    ASSERT_EQ(g.a.sm->superArmorValue, SuperArmorValue::Invincible);
    g.a.am->Play("Idle", true);
    EXPECT_EQ(g.a.sm->superArmorValue, SuperArmorValue::none);
}

// Same clips and same moment as the Invincible sample above; the name alone makes the difference.
TEST(SuperArmorTrack, UnderAnotherTrackNameTheClipsFindNoActor) {
    Guard g("Super Track");
    g.To(0.35);
    EXPECT_EQ(g.a.sm->superArmorValue, SuperArmorValue::none);
}

}  // namespace
}  // namespace vek::game
