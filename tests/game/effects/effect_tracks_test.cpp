// The effect track's placements and skip flag, the hit-resolution steps that use the pool (the
// hit effect of the common tail, the player's bound effects on a hurt, the particles of bound
// effects under hit-stop), and the shader track's curve on the actor's materials.
#include "effects_world.h"

#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/render_camera.h"
#include "game/camera/camera_manager.h"
#include "game/effects/shader_track.h"
#include "game/effects/vfx_track.h"

#include <gtest/gtest.h>

#include <memory>

namespace vek::game {
namespace {

using test::EffectsWorld;
using test::Fighter;
using test::kSpark;

constexpr float kNear = 1e-4f;

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kNear);
    EXPECT_NEAR(a.y, b.y, kNear);
    EXPECT_NEAR(a.z, b.z, kNear);
}

/// Adds to `a` the skill `name` of 1 s whose "VFXTrack" holds one clip from 0.1 to 0.5 s.
VFXClip& AddEffectSkill(EffectsWorld& e, const Fighter& a, const std::string& name) {
    auto track = std::make_unique<VFXTrack>();
    track->name = "VFXTrack";
    auto clip = std::make_unique<VFXClip>();
    VFXClip& settings = *clip;
    settings.VFX = kSpark;
    track->clips.push_back({0.1, 0.4, "effect", std::move(clip)});
    e.w.f.AddSkill(a, name, 1.0f).tracks.push_back(std::move(track));
    return settings;
}

TEST(VFXTrack, EachBindTypePlacesTheEffectAsItSays) {
    struct Case {
        VFXBindType type;
        const char* bindPath;
        const char* parent;  // "P", "Hand", "Pool", "Camera" or "B"
        engine::Vec3 world;  // the effect's world position right after the spawn
        bool listed;         // entered in P's VFXList
    } cases[] = {
        {VFXBindType::bind, "", "P", {0, 1, 2}, true},
        {VFXBindType::bind, "Hand", "Hand", {0, 2, 2}, true},
        {VFXBindType::unbind, "", "Pool", {0, 1, 2}, false},
        {VFXBindType::WorldPos, "", "Pool", {0, 1, 2}, false},
        {VFXBindType::Camera, "", "Camera", {0, 1, -8}, false},
        {VFXBindType::AttactTaget, "", "Pool", {0, 1, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EffectsWorld e;
        Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
        Fighter b = e.w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 4.0f);
        p.sm->Target = b.object;
        engine::Object& hand = e.world.CreateObject("Hand", &p.sword->GetTransform());
        hand.GetTransform().SetPosition({0, 1, 0});
        engine::Object& camera = e.world.CreateObject("Camera");
        camera.GetTransform().SetPosition({0, 0, -10});
        camera.AddComponent<engine::RenderCamera>();
        VFXClip& clip = AddEffectSkill(e, p, "Cast");
        clip.BindType = c.type;
        clip.BindPath = c.bindPath;
        clip.Offset = {0, 1, 2};
        e.w.Activate();
        e.Frames(1);
        p.am->Play("Cast", false);
        e.Frames(7);  // past 0.1 s
        ASSERT_EQ(e.effects.size(), 1u);
        engine::Object* effect = &e.pools.allVFX.at(0)->GetObject();
        const engine::Transform* parent = effect->GetTransform().Parent();
        const std::string expected = c.parent;
        const engine::Transform* want = expected == "P"        ? &p.object->GetTransform()
                                        : expected == "Hand"   ? &hand.GetTransform()
                                        : expected == "Camera" ? &camera.GetTransform()
                                                               : &e.pools.GetTransform();
        EXPECT_EQ(parent, want);
        ExpectNear(effect->GetTransform().Position(), c.world);
        EXPECT_EQ(p.sm->VFXList.size(), c.listed ? 1u : 0u);
    }
}

TEST(VFXTrack, AStopHeardDuringAFreezeSkipsLaterStartsOfTheClip) {
    EffectsWorld e;
    Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    VFXClip& settings = AddEffectSkill(e, p, "Cast");
    e.w.Activate();
    e.Frames(1);
    VFXBehaviour behaviour(settings);
    engine::SequenceAsset& sequence = *p.am->MySkill["Cast"]->myTimeLine.GetMutable();
    const engine::ClipContext context{*p.pd, sequence, *sequence.tracks[0], sequence.tracks[0]->clips[0], p.object};
    behaviour.OnSequenceStarted(context);
    behaviour.OnClipStopped(context);  // the report every clip hears when its sequence starts
    EXPECT_FALSE(behaviour.P_Start);
    p.sm->StopF = true;
    behaviour.OnClipStopped(context);
    p.sm->StopF = false;
    behaviour.OnClipStarted(context);
    EXPECT_TRUE(e.effects.empty()) << "the skip flag holds back the spawn";
}

// The player "P" fights the boss "B" (z = -2), whose "A1" window (0.05 to 0.4 s) hurts P, freezes
// it for 3 frames and spawns the hit effect "Spark" 1 unit up in P's space.
struct Blow {
    EffectsWorld e;
    Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter b = e.w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, -2.0f);
    AttackClip& attack = *e.w.AddAttack(b, "A1", 0.6f, {{0.05, 0.4}})[0];

    Blow() {
        e.world.CreateObject("CameraManager").AddComponent<CameraManager>();
        attack.damageAnim = HurtAnim::Hurt_Back;
        attack.damageLevel = DamageLevel::level_5;
        attack.EnemyStopFrame = 3;
        attack.VFX = kSpark;
        attack.Offset = {0, 1, 0};
        e.w.game.playerState = p.sm;
        e.w.Activate();
        e.Frames(1);
    }
};

TEST(HitEffects, TheTailSpawnsTheHitEffectOnTheTargetFacingItsForward) {
    Blow blow;
    blow.b.am->Play("A1", false);
    blow.e.Frames(10);
    ASSERT_EQ(blow.e.pools.allVFX.size(), 1u);
    engine::Object& effect = blow.e.pools.allVFX[0]->GetObject();
    EXPECT_EQ(effect.GetTransform().Parent(), &blow.p.object->GetTransform());
    EXPECT_EQ(effect.GetTransform().LocalPosition(), engine::Vec3(0, 1, 0));
    ExpectNear(effect.GetTransform().Forward(), blow.p.object->GetTransform().Forward());
    EXPECT_EQ(blow.e.effects.at(0), EffectsWorld::Event("Spark", 1, "spawn"));
}

TEST(HitEffects, HitStopPausesTheBoundParticlesAndAHurtReturnsThePlayersBoundEffects) {
    Blow blow;
    blow.attack.VFX = engine::AssetPath();
    blow.e.w.f.AddSkill(blow.p, "Cast", 1.0f);
    engine::Object* bound = PoolManager::Spawn(blow.e.world, kSpark, 100.0f, blow.p.sm);
    bound->GetTransform().SetParent(&blow.p.object->GetTransform(), false);
    blow.p.sm->VFXList.emplace_back(bound);
    auto* glow = bound->GetTransform().Children()[0]->GetObject().GetComponent<engine::ParticleSystem>();
    blow.e.Frames(1);
    ASSERT_TRUE(glow->IsPlaying());

    // The freeze alone: the bound particles pause, and play again with the release.
    blow.p.bm->StopFrame(3);
    EXPECT_TRUE(glow->IsPaused());
    blow.e.Frames(3);
    EXPECT_TRUE(glow->IsPlaying());

    // A hurt takes the player's bound effects back to the pool.
    blow.b.am->Play("A1", false);
    blow.e.Frames(10);
    EXPECT_TRUE(blow.p.sm->VFXList.empty());
    EXPECT_FALSE(bound->ActiveSelf());
    EXPECT_EQ(blow.e.effects.back(), EffectsWorld::Event("Spark", 1, "return"));
}

// The actor "P" has the 4 s skill "Fade" whose "ShaderTrack" holds one clip from 1 to 3 s that
// animates "_Dissolve" from 0 to 1, and two materials: "body" (with "_Dissolve", reset to 0 when
// the actor wakes) and "bare" (without it).
struct Fade {
    EffectsWorld e;
    Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> bare = std::make_shared<engine::Material>();
    ShaderClip* clip = nullptr;

    explicit Fade(bool endReset) {
        p.sm->materials = {{"materials/body.yaml", body}, {"materials/bare.yaml", bare}};
        auto track = std::make_unique<ShaderTrack>();
        track->name = "ShaderTrack";
        auto settings = std::make_unique<ShaderClip>();
        clip = settings.get();
        clip->ShaderValue = "_Dissolve";
        clip->Curve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        clip->DissolveDir = 2.0f;
        clip->EndReset = endReset;
        track->clips.push_back({1.0, 2.0, "fade", std::move(settings)});
        e.w.f.AddSkill(p, "Fade", 4.0f).tracks.push_back(std::move(track));
        e.w.Activate();
        e.Frames(1);
        bare = std::make_shared<engine::Material>();
        p.sm->materials[1] = {"materials/bare.yaml", bare};
    }
};

TEST(ShaderTrack, TheParameterFollowsTheCurveOverTheClipAndEndsAsAsked) {
    for (bool endReset : {false, true}) {
        SCOPED_TRACE(endReset);
        Fade f(endReset);
        f.p.am->Play("Fade", false);
        f.e.Frames(60 + 60);  // one second into the clip
        EXPECT_NEAR(f.body->GetFloat("_Dissolve"), 0.5f, 0.02f);
        EXPECT_EQ(f.body->GetFloat("_DissolveRotate"), 2.0f);
        EXPECT_EQ(f.bare->GetFloat("_DissolveRotate"), 2.0f) << "every material gets the direction";
        EXPECT_FALSE(f.bare->HasFloat("_Dissolve")) << "a material without the parameter is skipped";
        f.e.Frames(70);
        EXPECT_EQ(f.body->GetFloat("_Dissolve"), endReset ? 0.0f : 1.0f);
    }
}

TEST(ShaderTrack, OnlyTheFirstTrackOfTheNameGivesTheSpan) {
    Fade f(false);
    // A second "ShaderTrack" whose clip (0 to 4 s) is covered by no clip of the first at its start.
    auto second = std::make_unique<ShaderTrack>();
    second->name = "ShaderTrack";
    auto settings = std::make_unique<ShaderClip>();
    settings->ShaderValue = "_Glow";
    settings->Curve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    second->clips.push_back({0.0, 4.0, "glow", std::move(settings)});
    f.p.am->MySkill["Fade"]->myTimeLine.GetMutable()->tracks.push_back(std::move(second));
    f.body->SetFloat("_Glow", 0.25f);
    f.p.am->Play("Fade", false);
    f.e.Frames(30);
    EXPECT_EQ(f.body->GetFloat("_Glow"), 0.0f) << "its start writes Curve(0); without a span nothing more";
}

}  // namespace
}  // namespace vek::game
