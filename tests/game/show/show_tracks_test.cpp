// The director's show tracks: the super-show track's bullets and super armour.
#include "game/show/show_tracks.h"

#include "engine/sequencer/sequence_player.h"
#include "game/animation/animation_manager.h"
#include "game/bullets/bullets_world.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

// B shoots from the director's "Super Show Track" (bound to /B): a clip from 0.1 to 0.3 s.
struct SuperShow : test::BulletsWorld {
    engine::SequenceAsset seq;
    engine::SequencePlayer& director = world.CreateObject("Director").AddComponent<engine::SequencePlayer>();
    SuperShowClip* clip = nullptr;

    explicit SuperShow(const char* trackName = "Super Show Track") {
        seq.name = "Show";
        seq.duration = 1.0;
        seq.tracks.push_back(std::make_unique<SuperShowTrack>());
        seq.tracks[0]->name = trackName;
        seq.tracks[0]->binding = "/B";
        auto settings = std::make_unique<SuperShowClip>();
        clip = settings.get();
        clip->子弹预制体 = test::kOrb;
        clip->技能名称 = "Hover";
        clip->位置偏移 = {0, 1, 2};
        seq.tracks[0]->clips.push_back({0.1, 0.2, "shot", std::move(settings)});
        director.SetSequence(&seq);
    }
    ~SuperShow() { director.Stop(); }
};

TEST(SuperShowTrack, EachClipStartSpawnsABulletOfTheShooter) {
    SuperShow s;
    s.director.Play();
    s.Frames(9);  // 0.15
    ASSERT_EQ(s.b.sm->SonList.size(), 1u);
    StateManager& bullet = *s.b.sm->SonList[0].Get();
    EXPECT_EQ(bullet.parent.Get(), s.b.sm);
    EXPECT_EQ(bullet.Target.Get(), s.p.object);
    EXPECT_EQ(bullet.Type, CharacterType::Bullet);
    EXPECT_EQ(bullet.Camp, CampType::Enemy);
    EXPECT_EQ(bullet.OtherName, "");
    EXPECT_EQ(bullet.currentState, "Hover");
    const engine::Vec3 at = bullet.GetTransform().Position();
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    s.director.SetTime(0.05);  // back before the clip: its next start spawns again
    s.Frames(6);
    EXPECT_EQ(s.b.sm->SonList.size(), 2u);
    EXPECT_EQ(s.bullets.size(), 2u);
}

TEST(SuperShowTrack, TheShootersSuperArmourDropsWheneverTheClipStops) {
    SuperShow s;
    s.director.Play();
    s.Frames(9);
    s.b.sm->superArmorValue = SuperArmorValue::level_2;
    s.director.Pause();
    EXPECT_EQ(s.b.sm->superArmorValue, SuperArmorValue::none);
    s.director.Resume();
    s.b.sm->superArmorValue = SuperArmorValue::level_2;
    s.Frames(12);  // past the clip's end
    EXPECT_EQ(s.b.sm->superArmorValue, SuperArmorValue::none);
}

TEST(SuperShowTrack, WithoutTheNamedTrackNothingIsSpawned) {
    SuperShow s("Other");
    s.director.Play();
    s.Frames(20);
    EXPECT_TRUE(s.b.sm->SonList.empty());
    EXPECT_TRUE(s.bullets.empty());
}

}  // namespace
}  // namespace vek::game
