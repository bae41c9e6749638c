#include "game/combat/weapon_track.h"

#include "game/animation/actor_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace vek::game {
namespace {

using test::Actor;
using test::ActorWorld;

// An actor with two weapon objects, the first shown and the second hidden, and a skill "Draw"
// whose weapon clip from 0.2 to 0.4 s hides the first and shows the second.
struct Armoury {
    ActorWorld f;
    Actor a = f.AddActor("P");
    engine::Object& sword = f.world.CreateObject("Sword", &a.object->GetTransform());
    engine::Object& bow = f.world.CreateObject("Bow", &a.object->GetTransform());

    explicit Armoury(bool save) {
        bow.SetActive(false);
        a.sm->WeaponList = {&sword, &bow};
        f.AddSkill(a, "Idle", 1.0f, true);
        auto track = std::make_unique<WeaponTrack>();
        track->name = "WeaponTrack";
        auto clip = std::make_unique<WeaponClip>();
        clip->m_WeaponList = {false, true};
        clip->Save = save;
        track->clips.push_back({0.2, 0.2, "draw", std::move(clip)});
        f.AddSkill(a, "Draw", 1.0f).tracks.push_back(std::move(track));
        f.Activate();
        f.Frames(1);
    }
    std::vector<bool> Shown() const { return {sword.ActiveSelf(), bow.ActiveSelf()}; }
    void To(double seconds) {
        while (a.pd->GetTime() + 1e-9 < seconds) f.Frames(1);
    }
};

TEST(WeaponTrack, AfterItsClipTheWeaponsReturnToTheirStateAtTheSequenceStartUnlessSaved) {
    struct Case {
        bool save;
        std::vector<bool> after;
    } cases[] = {
        {false, {true, false}},  // as at the sequence start, not as at the clip start
        {true, {false, true}},   // the clip's states stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        Armoury w(c.save);
        w.a.am->Play("Draw", false);
        w.To(0.1);
        EXPECT_EQ(w.Shown(), (std::vector<bool>{true, false}))
            << "the stop heard at the sequence start changes nothing";
        w.sword.SetActive(false);  // changed between the sequence start and the clip start
        w.To(0.3);
        EXPECT_EQ(w.Shown(), (std::vector<bool>{false, true}));
        w.To(0.5);
        EXPECT_EQ(w.Shown(), c.after);
    }
}

TEST(WeaponTrack, EntriesBeyondTheActorsWeaponsAreSkipped) {
    Armoury w(false);
    w.a.sm->WeaponList.pop_back();
    w.a.am->Play("Draw", false);
    w.To(0.3);
    EXPECT_EQ(w.Shown(), (std::vector<bool>{false, false}));
    w.To(0.5);
    EXPECT_EQ(w.Shown(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace vek::game
