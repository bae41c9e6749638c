// Particle systems: emission, the life of a particle, spaces, time, the play controls and their
// children, and the component's content.
#include "engine/particles/particle_system.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/particles/particle_scene.h"
#include "engine/particles/particles_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::engine {
namespace {

constexpr double kFrame = 0.1;  // seconds per frame in these tests

// The object is made inactive so that a test can set the remaining fields before activation starts
// playback. Particles live half a second by default here, which matters wherever a test counts
// them.
ParticleSystem& MakeSystem(World& world, const char* name = "FX") {
    Object& object = world.CreateObject(name);
    object.SetActive(false);
    auto& s = object.AddComponent<ParticleSystem>();
    s.duration = 1.0f;
    s.startLifetime = {0.5f, 0.5f};
    s.maxParticles = 100;
    return s;
}

TEST(ParticleSystem, EmitsByRateAndBurstsWithinOneCycle) {
    World world;
    ParticleSystem& s = MakeSystem(world);
    s.rateOverTime = 10.0f;
    s.bursts = {{0.0f, 5}, {0.35f, 3}};
    // Five seconds outlasts the whole test, so no particle dies and the count equals the number
    // emitted.
    s.startLifetime = {5.0f, 5.0f};
    s.GetObject().SetActive(true);  // plays on activation
    world.Step(kFrame);
    EXPECT_EQ(s.ParticleCount(), 5 + 1) << "the burst at 0 and one tenth of a second's rate";
    // Five frames make 0.5 s: the burst at 0.35 has now fired, and the rate has added 5, giving
    // 13.
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    EXPECT_EQ(s.ParticleCount(), 5 + 3 + 5);
    // The clock is now at 1.5 s, but the cycle ended at 1.0 s, so the rate contributes 10 and
    // neither burst repeats.
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(s.ParticleCount(), 5 + 3 + 10) << "a one-shot system emits one cycle only";
    EXPECT_FALSE(s.IsEmitting());
    // Being alive covers particles still in flight, not just emission.
    EXPECT_TRUE(s.IsAlive());
}

TEST(ParticleSystem, ParticlesAgeFallAndDieAndTheBufferNeverGrows) {
    World world;
    ParticleSystem& s = MakeSystem(world);
    // The burst asks for 10 particles and the buffer holds 4; the other 6 are not queued for
    // later.
    s.maxParticles = 4;
    s.bursts = {{0.0f, 10}};
    s.startSpeed = {0.0f, 0.0f};
    s.gravity = 1.0f;
    s.startSize = {0.4f, 0.4f};
    s.sizeOverLife = Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    s.startColor = Vec4(1, 0, 0, 1);
    s.endColor = Vec4(0, 0, 1, 0);
    s.GetObject().SetActive(true);
    world.Step(kFrame);
    ASSERT_EQ(s.ParticleCount(), 4) << "spawns beyond the buffer are dropped";
    world.Step(kFrame);
    const Particle& p = s.Particles()[0];
    EXPECT_LT(p.position.y, 0.0f) << "gravity pulls down";
    // Size and colour follow the fraction of life used. At age 0.2 of 0.5 the size is 0.4 * 0.6 =
    // 0.24 and red is 0.6. Reading the particle's own age keeps the check independent of how its
    // birth frame is counted.
    EXPECT_NEAR(s.SizeOf(p), 0.4f * (1.0f - p.age / 0.5f), 1e-4f);
    EXPECT_NEAR(s.ColorOf(p).r, 1.0f - p.age / 0.5f, 1e-4f);
    // Ten more frames pass the half-second lifetime and the end of the cycle, so neither particles
    // nor emission keep the system alive.
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_FALSE(s.IsAlive());
}

TEST(ParticleSystem, LocalParticlesFollowTheObjectWorldOnesStay) {
    for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
        World world;
        ParticleSystem& s = MakeSystem(world);
        s.simulationSpace = space;
        s.bursts = {{0.0f, 1}};
        s.startSpeed = {0.0f, 0.0f};
        s.startLifetime = {5.0f, 5.0f};
        s.GetObject().SetActive(true);
        world.Step(kFrame);
        // The object moves after the particle is born and no step follows, so the local particle
        // must pick up the new transform when its world position is read.
        s.GetTransform().SetPosition(Vec3(3, 0, 0));
        const float x = s.WorldPosition(s.Particles()[0]).x;
        EXPECT_FLOAT_EQ(x, space == ParticleSpace::Local ? 3.0f : 0.0f);
    }
}

TEST(ParticleSystem, ShapesPlaceAndAimTheirParticles) {
    World world;
    ParticleSystem& s = MakeSystem(world);
    s.bursts = {{0.0f, 50}};
    s.radius = 0.5f;
    s.startSpeed = {1.0f, 1.0f};
    s.shape = ParticleShape::Sphere;
    // Simulate works while the object is inactive. Even a burst set at time 0 needs some time to
    // pass before it fires.
    s.Simulate(0.0f);
    ASSERT_EQ(s.ParticleCount(), 0) << "nothing is emitted before time passes";
    s.Simulate(0.01f);
    ASSERT_EQ(s.ParticleCount(), 50);
    // A particle starts at most 0.5 from the centre and travels at most 1.0 * 0.01 in the
    // simulated time; the remaining 0.001 is tolerance.
    for (const Particle& p : s.Particles()) EXPECT_LE(glm::length(p.position), 0.5f + 0.011f);
    s.shape = ParticleShape::Cone;
    s.angle = 20.0f;
    s.Simulate(0.01f);
    // The cone opens along +z. The z part of a unit direction is the cosine of its angle to that
    // axis, so 20 degrees allows nothing below about 0.94.
    for (const Particle& p : s.Particles())
        EXPECT_GE(glm::normalize(p.velocity).z, std::cos(glm::radians(20.0f)) - 1e-4f) << "inside the cone";
}

TEST(ParticleSystem, PausedStopsTimeStoppedLetsParticlesFinishAndChildrenFollow) {
    World world;
    ParticleSystem& parent = MakeSystem(world, "Parent");
    // The child object sits under an inactive parent, so activating the parent starts both
    // systems. It does not go through MakeSystem and keeps the component's own duration, lifetime
    // and particle limit.
    Object& childObject = world.CreateObject("Child", &parent.GetTransform());
    auto& child = childObject.AddComponent<ParticleSystem>();
    for (ParticleSystem* s : {&parent, &child}) {
        s->looping = true;
        s->rateOverTime = 10.0f;
    }
    parent.GetObject().SetActive(true);
    world.Step(kFrame);
    const int before = child.ParticleCount();
    parent.Pause();
    EXPECT_TRUE(child.IsPaused());
    world.Step(kFrame);
    EXPECT_EQ(child.ParticleCount(), before);
    // Both clocks started with the same activation and froze with the same Pause, so they agree.
    EXPECT_FLOAT_EQ(child.CycleTime(), parent.CycleTime());
    parent.Play();
    world.Step(kFrame);
    EXPECT_GT(child.ParticleCount(), before);
    // Unlike Pause, Stop ends emission while time keeps running for the particles already out, and
    // it reaches the child too.
    parent.Stop();
    EXPECT_FALSE(child.IsEmitting());
    EXPECT_TRUE(child.IsAlive()) << "stopping lets the live particles finish";
    // These 1.1 seconds are enough for the child's last particles to die.
    for (int i = 0; i < 11; ++i) world.Step(kFrame);
    EXPECT_FALSE(child.IsAlive());
    parent.Play();
    EXPECT_TRUE(child.IsEmitting()) << "a finished system plays again from its start";
}

TEST(ParticleSystem, ScaledTimeFreezesAtScaleZeroUnscaledGoesOn) {
    World world;
    ParticleSystem& scaled = MakeSystem(world, "Scaled");
    ParticleSystem& unscaled = MakeSystem(world, "Unscaled");
    unscaled.useUnscaledTime = true;
    for (ParticleSystem* s : {&scaled, &unscaled}) {
        s->rateOverTime = 10.0f;
        s->GetObject().SetActive(true);
    }
    world.GetTime().SetTimeScale(0.0f);
    // Three frames of 0.1 s at 10 per second give 3 particles on unscaled time. The half-second
    // lifetime keeps the first of them alive until the count.
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(scaled.ParticleCount(), 0);
    EXPECT_EQ(unscaled.ParticleCount(), 3);
}

TEST(ParticleSystem, SimulateIsDeterministicAndDeactivationClears) {
    World world;
    ParticleSystem& s = MakeSystem(world);
    s.shape = ParticleShape::Sphere;
    s.radius = 1.0f;
    s.rateOverTime = 40.0f;
    // 40 per second over 0.4 s emits about 16 particles, none of them old enough to die, so index
    // 3 exists.
    s.Simulate(0.4f);
    // The position is copied because the next Simulate rebuilds the particles. Equal results mean
    // that each call starts again from zero with the same random sequence instead of adding 0.4 s
    // to the last state.
    const Vec3 first = s.Particles()[3].position;
    s.Simulate(0.4f);
    EXPECT_EQ(s.Particles()[3].position, first);
    EXPECT_TRUE(s.IsPaused());

    s.GetObject().SetActive(true);
    // The scene lists systems while they are active: activation adds this one, and deactivation
    // removes it and drops its particles.
    ParticleScene& scene = world.System<ParticleScene>();
    EXPECT_EQ(scene.Systems().size(), 1u);
    world.Step(kFrame);
    s.GetObject().SetActive(false);
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_TRUE(scene.Systems().empty());
}

TEST(ParticleSystem, ContentReadsTheFieldsAndRejectsBadOnes) {
    const std::filesystem::path root = TestScratchDir("vek_particles_content");
    // Files left by an earlier run are cleared first, so the scenes below are the only content.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    TypeRegistry registry;
    RegisterParticleTypes(registry);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(root / "scenes/Good.yaml") << R"(objects:
  - name: Sparks
    components:
      - {type: ParticleSystem, duration: 0.5, shape: Cone, angle: 30, bursts: [{time: 0, count: 12}],
         startSpeed: [2, 4], simulationSpace: World, blend: Alpha, stretch: 0.05}
)";
    std::ofstream(root / "scenes/Bad.yaml") << R"(objects:
  - name: Sparks
    components:
      - {type: ParticleSystem, startSpeed: [4, 2], maxParticles: 0}
)";
    Assets assets(root, registry);
    World world;
    SceneBuild good = LoadScene(world, assets, "Good");
    ASSERT_TRUE(good.Ok()) << good.errors.front().ToString();
    // The object is looked up before the second load, whose scene uses the same object name.
    const auto* s = world.Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_EQ(s->shape, ParticleShape::Cone);
    EXPECT_EQ(s->bursts.size(), 1u);
    EXPECT_EQ(s->startSpeed, Vec2(2, 4));
    EXPECT_EQ(s->blend, ParticleBlend::Alpha);
    SceneBuild bad = LoadScene(world, assets, "Bad");
    // Loading gathers the errors of a component instead of stopping at the first. Column 66 is the
    // value 0 of maxParticles. The other error is the startSpeed pair, whose first number is above
    // its second. The errors do not come in file order: startSpeed is written first but reported
    // second.
    ASSERT_EQ(bad.errors.size(), 2u);
    EXPECT_NE(bad.errors[0].ToString().find("Bad.yaml:4:66: Sparks/ParticleSystem.maxParticles"), std::string::npos)
        << bad.errors[0].ToString();
    EXPECT_NE(bad.errors[1].ToString().find("startSpeed"), std::string::npos) << bad.errors[1].ToString();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vek::engine
