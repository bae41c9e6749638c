// The bullet tracks: a bullet clip spawns once per run whatever the play head does, anchored on
// its shooter; a bullet switch clip commands the shooter's bullets of its name, also those of
// earlier runs; content loads their fields and refuses bullet templates that cannot serve.
#include "bullets_world.h"

#include "engine/core/object.h"
#include "engine/sequencer/sequence.h"
#include "game/bullets/bullet_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vek::game {
namespace {

using test::BulletsWorld;

/// A clip spawning `name` playing `skill` at `offset` in front of the shooter.
engine::SequenceClip ShotClip(double start, const std::string& name, const std::string& skill, engine::Vec3 offset) {
    auto clip = std::make_unique<BulletClip>();
    clip->子弹预制体 = test::kOrb;
    clip->OtherName = name;
    clip->技能名称 = skill;
    clip->位置偏移 = offset;
    // The clip lasts 0.2 s from its start, which leaves several frames inside it for a test to
    // pause and resume in.
    return {start, 0.2, "shot", std::move(clip)};
}

engine::SequenceClip SwitchClip(double start, const std::string& name, const std::string& skill) {
    auto clip = std::make_unique<BulletSwitchClip>();
    clip->子弹名称 = name;
    clip->技能名称 = skill;
    return {start, 0.1, "switch", std::move(clip)};
}

/// B's skill "Volley" (1 s): two "Orb"s hovering at 0.1 s and 0.2 s, a "Star" at 0.2 s, and at
/// 0.5 s the Orbs are told to play `command`.
void AddVolley(BulletsWorld& e, const std::string& command) {
    auto shots = std::make_unique<BulletTrack>();
    shots->name = "Shots";
    shots->clips.push_back(ShotClip(0.1, "Orb", "Hover", {-1, 1, 1}));
    shots->clips.push_back(ShotClip(0.2, "Orb", "Hover", {1, 1, 1}));
    // The Star comes last on the track, although it starts together with the second Orb. A test
    // below relies on finding it third in the shooter's list.
    shots->clips.push_back(ShotClip(0.2, "Star", "Hover", {0, 2, 1}));
    auto switches = std::make_unique<BulletSwitchTrack>();
    switches->name = "Switch";
    switches->clips.push_back(SwitchClip(0.5, "Orb", command));
    // AddSkill hands back the skill's own sequence. The tracks have to be moved into it before the
    // skill is played.
    engine::SequenceAsset& sequence = e.w.f.AddSkill(e.b, "Volley", 1.0f);
    sequence.tracks.push_back(std::move(shots));
    sequence.tracks.push_back(std::move(switches));
}

int Commanded(const BulletsWorld& e, const std::string& skill) {
    // The closing quote belongs to the pattern, so a skill whose name merely begins with `skill`
    // is not counted.
    const std::string event = "\"actor\":\"Orb\",\"name\":\"" + skill + "\"";
    // Only events that begin with the pattern count. The record is never cleared here, so the
    // result is the total since the world was made and grows from run to run.
    return static_cast<int>(std::count_if(e.w.f.skillEvents.begin(), e.w.f.skillEvents.end(),
                                          [&](const std::string& s) { return s.find(event) == 0; }));
}

TEST(BulletTrack, EachClipSpawnsOneBulletAnchoredOnItsShooterAndTheSwitchCommandsThatName) {
    BulletsWorld e;
    AddVolley(e, "Idle");
    e.b.object->GetTransform().SetForward({1, 0, 0});
    e.b.am->Play("Volley", false);
    e.Frames(15);  // 0.25 s
    // At 0.25 s the clips starting at 0.1 s and 0.2 s have all been entered and none has spawned
    // twice, though several frames fell inside each.
    ASSERT_EQ(e.b.sm->SonList.size(), 3u);
    // The list keeps the order of spawning, so its first entry is the Orb of the 0.1 s clip with
    // the offset (-1, 1, 1).
    const StateManager* first = e.b.sm->SonList[0].Get();
    EXPECT_EQ(first->GetTransform().Parent(), &e.pools.GetTransform());
    const engine::Vec3 at = first->GetTransform().Position();
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);  // 1 unit in front of a shooter facing +x, 1 to its left
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f);
    // 35 frames in all are about 0.58 s, inside the switch clip that starts at 0.5 s.
    e.Frames(20);  // past 0.5 s
    EXPECT_EQ(Commanded(e, "Idle"), 2);
    EXPECT_EQ(e.b.sm->SonList[2]->currentState, "Hover") << "the Star is not commanded";
}

TEST(BulletTrack, APauseAndResumeInsideTheClipSpawnsNoSecondBullet) {
    BulletsWorld e;
    AddVolley(e, "Idle");
    e.b.am->Play("Volley", false);
    e.Frames(8);  // 0.13 s: inside the first clip
    ASSERT_EQ(e.b.sm->SonList.size(), 1u);
    e.b.pd->Pause();
    e.Frames(2);
    e.b.pd->Resume();
    // Ten frames have now played, about 0.17 s. That is still inside the first clip and before the
    // clips at 0.2 s, so a second bullet here could only come from the resume.
    e.Frames(2);
    EXPECT_EQ(e.b.sm->SonList.size(), 1u);
    // Eight more frames reach about 0.3 s, past the two clips at 0.2 s, which shows that the
    // resumed run still spawns what lies ahead.
    e.Frames(8);
    EXPECT_EQ(e.b.sm->SonList.size(), 3u);
}

TEST(BulletSwitchTrack, CommandsBulletsOfEarlierRunsToo) {
    BulletsWorld e;
    AddVolley(e, "Idle");
    e.b.am->Play("Volley", false);
    // 36 frames are 0.6 s, past the switch at 0.5 s, so the first run has given its commands
    // before the skill is played again.
    e.Frames(36);
    EXPECT_EQ(Commanded(e, "Idle"), 2);
    e.b.am->Play("Volley", false);
    e.Frames(36);
    EXPECT_EQ(e.b.sm->SonList.size(), 6u);
    // The count is cumulative: two commands in the first run, then four in the second, for its own
    // two Orbs and the two still hovering from before.
    EXPECT_EQ(Commanded(e, "Idle"), 6) << "the second run reaches the two Orbs of the first as well";
}

TEST(BulletTrack, WithoutAShooterNothingIsSpawned) {
    BulletsWorld e;
    AddVolley(e, "Idle");
    engine::Object& director = e.world.CreateObject("Director");
    auto& player = director.AddComponent<engine::SequencePlayer>();
    // The same sequence is played by a bare player on an object without an actor, so the clips run
    // but find no shooter.
    player.SetSequence(e.b.am->MySkill["Volley"]->myTimeLine.Get());
    player.Play();
    // 40 frames are about 0.67 s, past the start of every clip in the skill, the switch included.
    e.Frames(40);
    EXPECT_TRUE(e.bullets.empty());
    EXPECT_TRUE(e.pools.allVFX.empty());
}

TEST(BulletContent, TheKindsLoadWithTheirFields) {
    test::BulletContent content;
    content.Write("Shots.yaml", R"(type: Timeline
duration: 2
tracks:
  - type: BulletTrack
    name: Shots
    clips:
      - {start: 0, duration: 0.5, settings: {type: BulletClip, 子弹预制体: templates/bullets/Orb.yaml, OtherName: Orb,
         技能名称: Fly, 子弹类型: Thunder, 位置偏移: [0, 1, 2], 旋转偏移: [0, 90, 0]}}
  - type: BulletSwitchTrack
    name: Switch
    clips: [{start: 1, duration: 0.1, settings: {type: BulletSwitchClip, 子弹名称: Orb, 技能名称: Fly}}]
  - type: MarkerTrack
    name: Markers
    markers:
      - {type: BulletMarker, time: 0.5, 子弹预制体: templates/bullets/Orb.yaml, OtherName: Orb, 技能名称: Hover, 子弹类型: 2}
      - {type: ControlMarker, time: 0.6, 子弹名称: Orb, 技能名称: Fly}
      - {type: DestoryMarker, time: 0.7}
)");
    std::vector<engine::ContentError> errors;
    auto sequence = content.assets->Load<engine::SequenceAsset>("Shots.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // The cast to a reference throws if the loader built another type, so it checks the kind of
    // the clip as well as giving access to its fields.
    const auto& clip = dynamic_cast<const BulletClip&>(*sequence->tracks[0]->clips[0].settings);
    EXPECT_EQ(clip.子弹类型, BulletType::Thunder);
    EXPECT_EQ(clip.位置偏移, engine::Vec3(0, 1, 2));
    EXPECT_EQ(clip.旋转偏移, engine::Vec3(0, 90, 0));
    EXPECT_EQ(clip.技能名称, "Fly");
    const auto& control = dynamic_cast<const ControlMarker&>(*sequence->tracks[2]->markers[1]);
    EXPECT_EQ(control.子弹名称, "Orb");
    const auto& marker = dynamic_cast<const BulletMarker&>(*sequence->tracks[2]->markers[0]);
    // The bullet type can be given by name, as the clip does with Thunder, or by number, as this
    // marker does: 2 is read as `world`.
    EXPECT_EQ(marker.子弹类型, BulletType::world);
}

TEST(BulletContent, BulletsThatCouldNotServeAreRefusedWithFileLineAndField) {
    struct Case {
        const char* settings;
        const char* expected;  // in the one error
    } cases[] = {
        {"{type: BulletClip, 子弹预制体: templates/effects/Spark.yaml, 技能名称: Fly}", "has no StateManager"},
        {"{type: BulletClip, 子弹预制体: templates/bullets/Bare.yaml, 技能名称: Fly}", "has no ResetEffectByTime"},
        {"{type: BulletClip, 技能名称: Fly}", "needs its template"},
        {"{type: BulletClip, 子弹预制体: templates/bullets/Orb.yaml}", "needs the skill"},
        {"{type: BulletClip, 子弹预制体: templates/bullets/Orb.yaml, 技能名称: Fly, 子弹类型: Sideways}", "子弹类型"},
        {"{type: BulletClip, 子弹预制体: templates/bullets/Orb.yaml, 技能名称: Fly, Speed: 3}", "Speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        test::BulletContent content;
        // This template has the actor components but no ResetEffectByTime, so it fails only the
        // second of the template checks.
        content.Write("templates/bullets/Bare.yaml",
                      "name: Bare\ncomponents:\n  - {type: StateManager}\n  - {type: AnimationManager}\n");
        // The clip's settings sit on the sixth line of the text built here, after type, tracks,
        // the track's type, its name and clips. The location expected below is that line, so it
        // must change with this text.
        content.Write("Bad.yaml", std::string("type: Timeline\ntracks:\n  - type: BulletTrack\n    name: Shots\n"
                                              "    clips:\n      - {start: 0, duration: 1, settings: ") +
                                      c.settings + "}\n");
        std::vector<engine::ContentError> errors;
        content.assets->Load<engine::SequenceAsset>("Bad.yaml", errors);
        // Exactly one error is expected, so a single mistake must not set off further messages.
        ASSERT_EQ(errors.size(), 1u);
        const std::string text = errors[0].ToString();
        EXPECT_NE(text.find("Bad.yaml:6"), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vek::game
