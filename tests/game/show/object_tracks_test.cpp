// The object, effect and time tracks of cut-scenes: switching and swapping objects, showing an
// effect object, the slow-motion span and the bound object's material parameter; their loading.
#include "game/show/object_tracks.h"

#include "engine/content/content.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "game/game_types.h"
#include "show_world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::game {
namespace {

using test::ShowWorld;

// Runs both ways, with the door starting in the opposite state, so a clip that did nothing would
// fail in either round. The clip covers 0.5 to 1.0.
TEST(ActiveTrack, TheClipStartSetsTheObjectAndTheObjectKeepsIt) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ShowWorld s;
        engine::Object& door = s.world.CreateObject("Door");
        door.SetActive(!on);
        engine::SequenceAsset& seq = s.NewSequence(2.0);
        ActiveClip& clip = s.AddClip<ActiveTrack, ActiveClip>(seq, 0.5, 0.5);
        clip.对象 = "/Door";
        clip.开还是关 = on;
        s.Play(seq);
        s.Frames(4);  // 0.4
        // At 0.4 the clip has not begun, so starting the sequence must leave the door alone.
        EXPECT_EQ(door.ActiveSelf(), !on);
        s.Frames(2);  // 0.6
        EXPECT_EQ(door.ActiveSelf(), on);
        s.Frames(10);  // past the clip and the sequence's end
        // Neither the clip's end nor the stop puts the old state back; a scene that needs it must
        // switch the object again.
        s.player.Stop();
        EXPECT_EQ(door.ActiveSelf(), on);
    }
}

TEST(ActiveTrack, AReferenceThatDoesNotResolveDoesNothing) {
    ShowWorld s;
    // Must be in place before the sequence plays, or the warning would be missed.
    engine::LogCapture log(s.world.GetLog());
    engine::SequenceAsset& seq = s.NewSequence(1.0);
    s.AddClip<ActiveTrack, ActiveClip>(seq, 0.0, 0.5).对象 = "/Nowhere";
    s.AddClip<ActiveTrack, ActiveClip>(seq, 0.0, 0.5, "Unset");  // no reference at all
    s.Play(seq);
    s.Frames(3);
    // A relative path starts at the director, so an empty one could be taken for the director
    // itself and would switch it off here.
    EXPECT_TRUE(s.director.ActiveSelf()) << "an empty reference is not the director itself";
    // The count also shows that the broken path is reported once and not again on each of the
    // three frames.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "only the broken path is reported";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "/Nowhere"));
}

TEST(WeaponActiveTrack, TheClipStartSwapsTheProp) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        ShowWorld s;
        // Both props are children of the director, since the clip names them by relative paths
        // without a leading slash.
        engine::Object& stick = s.world.CreateObject("Stick", &s.director.GetTransform());
        engine::Object& hand = s.world.CreateObject("Hand", &s.director.GetTransform());
        // Each prop starts in the state opposite to the expected one, so both have to change.
        stick.SetActive(!animated);
        hand.SetActive(animated);
        engine::SequenceAsset& seq = s.NewSequence(1.0);
        WeaponActiveClip& clip = s.AddClip<WeaponActiveTrack, WeaponActiveClip>(seq, 0.2, 0.2);
        clip.动画棒棒 = "Stick";
        clip.手上的棒棒 = "Hand";
        clip.开动画 = animated;
        s.Play(seq);
        // 0.3 lies inside the clip, which covers 0.2 to 0.4; three more frames reach 0.6.
        s.Frames(3);
        EXPECT_EQ(stick.ActiveSelf(), animated);
        EXPECT_EQ(hand.ActiveSelf(), !animated);
        s.Frames(3);  // the clip's end changes nothing
        EXPECT_EQ(stick.ActiveSelf(), animated);
        EXPECT_EQ(hand.ActiveSelf(), !animated);
    }
}

TEST(ShowVFXTrack, TheEffectShowsForTheClipAndClosesOnlyWhenAskedTo) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        ShowWorld s;
        engine::Object& effect = s.world.CreateObject("Effect");
        engine::ParticleSystem& particles = effect.AddComponent<engine::ParticleSystem>();
        // Without this, switching the object on could start the particles by itself and the test
        // would not show that the clip plays them.
        particles.playOnAwake = false;
        // Looping keeps the effect from running out, so a stopped system at the end means that the
        // clip stopped it.
        particles.looping = true;
        // The effect's child has to be played and stopped together with the effect.
        engine::ParticleSystem& child =
            s.world.CreateObject("Sparks", &effect.GetTransform()).AddComponent<engine::ParticleSystem>();
        child.playOnAwake = false;
        child.looping = true;
        effect.SetActive(false);
        engine::SequenceAsset& seq = s.NewSequence(2.0);
        ShowVFXClip& clip = s.AddClip<ShowVFXTrack, ShowVFXClip>(seq, 0.2, 0.5);
        clip.source = "/Effect";
        clip.结尾关闭 = close;
        s.Play(seq);
        s.Frames(3);  // 0.3
        EXPECT_TRUE(effect.ActiveSelf());
        EXPECT_TRUE(particles.IsPlaying());
        EXPECT_TRUE(child.IsPlaying());
        s.Frames(5);  // 0.8: past the clip
        // The clip covers 0.2 to 0.7. Without the closing flag the effect stays on and goes on
        // playing, even after the player is stopped.
        EXPECT_EQ(effect.ActiveSelf(), !close);
        EXPECT_EQ(child.IsPlaying(), !close);
        s.player.Stop();
        EXPECT_EQ(effect.ActiveSelf(), !close);
        EXPECT_EQ(particles.IsPlaying(), !close);
    }
}

TEST(TipScaleTrack, TheSpanHoldsItsScaleForItsLengthDividedByTheScale) {
    ShowWorld s;
    engine::SequenceAsset& seq = s.NewSequence(2.0);
    s.AddClip<TipScaleTrack, TipScaleClip>(seq, 0.1, 0.3).scale = 0.3f;
    // A scale other than 1 is set before Play() to make the reset at the start visible.
    s.world.GetTime().SetTimeScale(0.5f);
    s.Play(seq);
    EXPECT_EQ(s.world.GetTime().TimeScale(), 1.0f) << "the stop every clip hears at the start sets 1";
    // The second argument is the real length of a frame. At scale 1 it moves the sequence by the
    // same 0.1, right to the clip's start.
    s.Frames(1, 0.1);  // 0.1: the clip starts
    EXPECT_FLOAT_EQ(s.world.GetTime().TimeScale(), 0.3f);
    int realFrames = 0;  // of 0.01 s real time each
    // Each frame moves the sequence by 0.01 * 0.3 = 0.003, so the clip's 0.3 s take 100 frames, or
    // 1 s. The limit of 1000 ends the loop if the scale is never released.
    while (s.world.GetTime().TimeScale() != 1.0f && realFrames < 1000) {
        s.Frames(1, 0.01);
        ++realFrames;
    }
    // The tolerance is a little over one frame, as rounding may move the release to a neighbouring
    // frame.
    EXPECT_NEAR(realFrames * 0.01, 0.3 / 0.3, 0.011) << "0.3 s of sequence time at 0.3 lasts 1 s of real time";
}

// "Body" carries two renderers sharing material "Skin" and one with material "Eyes"; the director
// binds "Shader 2 Track" to it. The clip (1 to 3 s) takes "_Dissolve" from 0 to 1.
struct Dissolve : ShowWorld {
    // The ShowWorld base is built before the members, so their initialisers can already use its
    // world.
    engine::Object& body = world.CreateObject("Body");
    // The renderers get copies of this reference, all pointing to the one material object, so
    // reading it here shows what the track wrote.
    engine::AssetRef<engine::Material> skin{"skin", std::make_shared<engine::Material>()};
    engine::AssetRef<engine::Material> eyes{"eyes", std::make_shared<engine::Material>()};
    engine::SequenceAsset& seq = NewSequence(4.0);
    // Built from seq, which must therefore stay declared above it.
    Shader2Clip& clip = AddClip<Shader2Track, Shader2Clip>(seq, 1.0, 2.0, "Shader 2 Track", "/Body");
    int skinWrites = 0;

    Dissolve() {
        skin.GetMutable()->name = "Skin";
        eyes.GetMutable()->name = "Eyes";
        // 0.5 differs from the curve's end value, so the write at the start can be seen. Eyes gets
        // no such float here, which lets a test see the clip add it.
        skin.GetMutable()->SetFloat("_Dissolve", 0.5f);
        // Skin is listed twice on purpose: two renderers with one shared material.
        for (const auto* material : {&skin, &skin, &eyes}) {
            engine::Object& part = world.CreateObject("Part", &body.GetTransform());
            part.AddComponent<engine::MeshRenderer>().material = *material;
        }
        clip.shader参数 = "_Dissolve";
        // A straight line from 0 to 1, so the written value equals the clip's progress: (1.5 - 1)
        // / 2 = 0.25 at 1.5.
        clip.自定义曲线 = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        clip.溶解方向 = 90.0f;
    }
    float Skin() const { return skin->GetFloat("_Dissolve"); }
};

TEST(Shader2Track, TheBoundObjectsMaterialsFollowTheCurveAndEndOnItsLastValue) {
    Dissolve d;
    d.Play(d.seq);
    EXPECT_FLOAT_EQ(d.Skin(), 1.0f) << "the stop reported at the start writes the end value once";
    d.Frames(15);  // 1.5: a quarter through
    EXPECT_NEAR(d.Skin(), 0.25f, 1e-5f);
    // The direction goes to a second parameter, named after the first with "Rotate" added.
    EXPECT_FLOAT_EQ(d.skin->GetFloat("_DissolveRotate"), 90.0f);
    EXPECT_NEAR(d.eyes->GetFloat("_Dissolve"), 0.25f, 1e-5f) << "the clip start gave every material the float";
    d.Frames(20);  // 3.5: past the clip
    EXPECT_FLOAT_EQ(d.Skin(), 1.0f);
    EXPECT_FLOAT_EQ(d.eyes->GetFloat("_Dissolve"), 1.0f);
}

TEST(Shader2Track, ASharedMaterialIsCollectedOnce) {
    Dissolve d;
    d.Play(d.seq);
    d.Frames(1);
    // The object resolved for track 0 is the one handed to the hand-made context below, so the
    // behaviour sees what the player would give it.
    ASSERT_EQ(d.player.BoundObject(0), &d.body);
    // The behaviour lives in the player's run; build one of its own to look at its map.
    Shader2Behaviour behaviour(d.clip);
    const engine::ClipContext context{d.player, d.seq, *d.seq.tracks[0], d.seq.tracks[0]->clips[0], &d.body};
    // Called by hand, as this behaviour is not part of the player's run. It is the step that fills
    // the map.
    behaviour.OnSequenceStarted(context);
    // Three renderers give two entries, because the map is keyed by material name.
    ASSERT_EQ(behaviour.所有的material.size(), 2u);
    // Compares addresses: the map holds the shared material itself, not a copy, so writes reach
    // the renderers.
    EXPECT_EQ(behaviour.所有的material.at("Skin").Get(), d.skin.Get());
    EXPECT_EQ(behaviour.所有的material.at("Eyes").Get(), d.eyes.Get());
}

TEST(Shader2Track, WithoutATrackOfThatNameNothingIsWritten) {
    Dissolve d;
    // Renamed before Play(), because the track is looked up by name when the sequence starts. Its
    // binding and clip stay as they were.
    d.seq.tracks[0]->name = "Other";
    d.Play(d.seq);
    d.Frames(20);
    EXPECT_FLOAT_EQ(d.Skin(), 0.5f);
}

TEST(ObjectTracks, EveryKindLoadsAndANegativeScaleIsRefused) {
    namespace fs = std::filesystem;
    const fs::path root = TestScratchDir("vek_show_object_tracks");
    // Clears what an aborted run may have left, since the removal at the end is not reached when
    // an ASSERT fails.
    fs::remove_all(root);
    fs::create_directories(root / "sequences");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(root / "sequences/S.yaml") << R"(type: Timeline
duration: 2
tracks:
  - {type: ActiveTrack, name: A, clips: [{start: 0, duration: 1, settings: {type: ActiveClip, 对象: /Door, 开还是关: true}}]}
  - {type: WeaponActiveTrack, name: W, clips: [{start: 0, duration: 1, settings: {type: WeaponActiveClip, 动画棒棒: a, 手上的棒棒: b, 开动画: true}}]}
  - {type: ShowVFXTrack, name: V, clips: [{start: 0, duration: 1, settings: {type: ShowVFXClip, source: /Fx, 结尾关闭: true}}]}
  - {type: TipScaleTrack, name: S, clips: [{start: 0, duration: 1, settings: {type: TipScaleClip, scale: 0.3}}]}
  - {type: Shader2Track, name: Shader 2 Track, binding: /Body, clips: [{start: 0, duration: 1, settings: {type: Shader2Clip, shader参数: _Dissolve, 自定义曲线: [[0, 0], [1, 1]], 溶解方向: 45}}]}
)";
    // The scale is the one thing refused: the missing duration adds no error, as the count of one
    // below shows.
    std::ofstream(root / "sequences/Bad.yaml") << R"(type: Timeline
tracks:
  - {type: TipScaleTrack, name: S, clips: [{start: 0, duration: 1, settings: {type: TipScaleClip, scale: -1}}]}
)";
    engine::TypeRegistry registry;
    // Registered before loading, so that the type names in the YAML can be turned into tracks and
    // clips.
    RegisterGameTypes(registry);
    engine::Assets assets(root, registry);
    std::vector<engine::ContentError> errors;
    auto seq = assets.Load<engine::SequenceAsset>("sequences/S.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // The index follows the order of the tracks in S.yaml. A wrong type makes the reference casts
    // below throw, which fails the test.
    auto clipOf = [&](int track) { return seq->tracks.at(track)->clips.at(0).settings.get(); };
    EXPECT_EQ(dynamic_cast<const ActiveClip&>(*clipOf(0)).对象, "/Door");
    EXPECT_TRUE(dynamic_cast<const WeaponActiveClip&>(*clipOf(1)).开动画);
    EXPECT_TRUE(dynamic_cast<const ShowVFXClip&>(*clipOf(2)).结尾关闭);
    EXPECT_FLOAT_EQ(dynamic_cast<const TipScaleClip&>(*clipOf(3)).scale, 0.3f);
    const auto& shader = dynamic_cast<const Shader2Clip&>(*clipOf(4));
    EXPECT_EQ(shader.shader参数, "_Dissolve");
    // The two points (0, 0) and (1, 1) must load as a straight line, giving 0.5 halfway.
    EXPECT_FLOAT_EQ(shader.自定义曲线.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(shader.溶解方向, 45.0f);
    assets.Load<engine::SequenceAsset>("sequences/Bad.yaml", errors);
    // The same list is used again; it was checked to be empty, so the one error comes from
    // Bad.yaml.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("scale"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
}  // namespace vek::game
