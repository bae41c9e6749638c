// The peer engine's reference workload (shared/peer-bench/godot3, its README) on our engine and game
// types, frame for frame: one 60 Hz frame is one fixed step and one per-frame pass.
//   - ground: a static box (top at y = 0) on its own layer, met only by the rays;
//   - 2 actors: `StateManager` actors with a capsule body (r 0.5, height 2, centre y = 1) moved by
//     velocity, actor 1 circling the centre at radius 8 (0.5 rad/s), actor 2 standing at the
//     centre; each carries a capsule trigger that meets only bullets and counts its enters (hits);
//   - N bullets: trigger spheres (r 0.1, y = 1) taken from the effect pool, flying 10 u/s and
//     re-aimed from the arena edge (r 30) at the centre +-0.3 rad once past it; bullets meet only
//     the actors' triggers;
//   - M effects: pooled effect objects (`ResetEffectByTime`, 2 s life) spawned onto actor 1 and
//     detached at 0.5 s keeping their world pose; on return each is taken again at once; start ages
//     are staggered;
//   - 2 rays: one 10-unit downward ray per actor, ground layer only.
// Differences of mechanism, not of work: bullets are kinematic bodies moved by their velocity (the
// peer writes each Area's translation); effects detach by their own timer.
// Counters: allocs_per_frame (heap allocations per steady frame, the target is 0), hits per
// second of game time, and the live effect count.
#include "alloc_counter.h"

#include "engine/content/content.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/actor/state_manager.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/game_types.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace vek::bench {
namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kArenaRadius = 30.0f;
constexpr float kBulletSpeed = 10.0f;
constexpr float kActorY = 1.0f;
constexpr float kOrbitRadius = 8.0f;
constexpr float kOrbitSpeed = 0.5f;  // rad/s
constexpr float kEffectLife = 2.0f;
constexpr float kEffectAttached = 0.5f;
constexpr float kRayLength = 10.0f;
constexpr int kGround = 8, kActor = 9, kTrigger = 10, kBullet = 11;

const AssetPath kBulletTemplate("templates/PeerBullet.yaml");
const AssetPath kEffectTemplate("templates/PeerEffect.yaml");

class HitCounter final : public Component {
public:
    explicit HitCounter(uint64_t& hits) : hits_(hits) {}
    void OnTriggerEnter(Collider&) override { ++hits_; }

private:
    uint64_t& hits_;
};

/// The workload's one manager: actors, bullets, effects and rays, every frame.
class PeerManager final : public Component {
public:
    struct Bullet {
        Object* object;
        Rigidbody* body;
    };
    struct Effect {
        Object* object;
    };

    Rigidbody* actorBodies[2] = {};
    game::StateManager* actor1 = nullptr;
    std::vector<Bullet> bullets;
    std::vector<Effect> effects;
    Random random{12345};
    uint64_t rayHits = 0;

    /// A point on the arena edge, and the bullet's velocity aimed at the centre +-0.3 rad.
    void Aim(Bullet& bullet, float spreadAlongPath) {
        const float angle = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float jitter = random.Range(-0.3f, 0.3f);
        Vec3 position{std::cos(angle) * (kArenaRadius - 0.01f), kActorY, std::sin(angle) * (kArenaRadius - 0.01f)};
        const float heading = angle + std::numbers::pi_v<float> + jitter;
        const Vec3 direction{std::cos(heading), 0.0f, std::sin(heading)};
        position += direction * spreadAlongPath;
        bullet.object->GetTransform().SetPosition(position);
        bullet.body->SetVelocity(direction * kBulletSpeed);
    }

    /// Takes an effect from the pool onto actor 1, `age` seconds into its life.
    Effect SpawnEffect(double age) {
        World& world = GetWorld();
        Object* object = game::PoolManager::Spawn(world, kEffectTemplate, kEffectAttached, actor1);
        object->GetTransform().SetParent(&actor1->GetTransform(), false);
        object->GetTransform().SetLocalPosition({0.0f, 1.2f, 0.0f});
        object->GetComponent<game::ResetEffectByTime>()->nowtime = world.GetTime().GameTime() - age;
        return {object};
    }

protected:
    void Update() override {
        World& world = GetWorld();
        const double now = world.GetTime().GameTime();
        // Actor 1 chases its point on the orbit; actor 2 stands.
        const float angle = kOrbitSpeed * static_cast<float>(now);
        const Vec3 target{kOrbitRadius * std::cos(angle), kActorY, kOrbitRadius * std::sin(angle)};
        const Vec3 at = actorBodies[0]->GetTransform().Position();
        actorBodies[0]->SetVelocity((target - at) / kFrame);
        actorBodies[1]->SetVelocity(Vec3{0.0f});

        constexpr float kRadius2 = kArenaRadius * kArenaRadius;
        for (Bullet& bullet : bullets) {
            const Vec3 p = bullet.object->GetTransform().Position();
            if (p.x * p.x + p.z * p.z > kRadius2) Aim(bullet, 0.0f);
        }
        // Returned effects are taken again at once. All returns are counted before any take: the
        // pool hands out the object returned last, which may be another entry's.
        const size_t live = effects.size();
        std::erase_if(effects, [](const Effect& effect) { return !effect.object->ActiveSelf(); });
        while (effects.size() < live) effects.push_back(SpawnEffect(0.0));

        PhysicsWorld& physics = Physics(world);
        const uint32_t ground = 1u << kGround;
        for (Rigidbody* body : actorBodies) {
            const Vec3 from = body->GetTransform().Position();
            if (physics.Raycast(from, {0.0f, -1.0f, 0.0f}, kRayLength, ground)) ++rayHits;
        }
    }
};

struct PeerWorld {
    TypeRegistry registry;
    std::unique_ptr<Assets> assets;
    World world{WorldSettings{.fixedDeltaTime = kFrame, .seed = 1}};
    uint64_t hits = 0;
    PeerManager* manager = nullptr;

    PeerWorld(int bulletCount, int effectCount) {
        game::RegisterGameTypes(registry);
        assets = std::make_unique<Assets>(VEK_BENCH_CONTENT_DIR, registry);
        world.System<WorldAssets>().assets = assets.get();

        LayerTable layers;
        layers.SetName(kGround, "Ground");
        layers.SetName(kActor, "Actor");
        layers.SetName(kTrigger, "Trigger");
        layers.SetName(kBullet, "Bullet");
        for (int a = 0; a < 32; ++a)
            for (int b = a; b < 32; ++b) layers.SetCollide(a, b, false);
        layers.SetCollide(kActor, kActor, true);
        layers.SetCollide(kTrigger, kBullet, true);
        Physics(world).SetLayers(layers);

        Object& pool = world.CreateObject("PoolManager");
        auto& pools = pool.AddComponent<game::PoolManager>();
        pools.maxSize = bulletCount + effectCount + 16;
        Object& floor = world.CreateObject("Ground");
        floor.SetLayer(kGround);
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().size = {80.0f, 1.0f, 80.0f};

        manager = &world.CreateObject("PeerManager").AddComponent<PeerManager>();
        const Vec3 starts[] = {{kOrbitRadius, kActorY, 0.0f}, {0.0f, kActorY, 0.0f}};
        for (int i = 0; i < 2; ++i) {
            Object& actor = world.CreateObject(i == 0 ? "Actor1" : "Actor2");
            actor.SetLayer(kActor);
            actor.GetTransform().SetPosition(starts[i]);
            auto& record = actor.AddComponent<game::StateManager>();
            auto& capsule = actor.AddComponent<CapsuleCollider>();
            capsule.radius = 0.5f;
            capsule.height = 2.0f;
            auto& body = actor.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
            Object& trigger = world.CreateObject("Trigger", &actor.GetTransform());
            trigger.SetLayer(kTrigger);
            auto& sensor = trigger.AddComponent<CapsuleCollider>();
            sensor.radius = 0.5f;
            sensor.height = 2.0f;
            sensor.isTrigger = true;
            trigger.AddComponent<HitCounter>(hits);
            manager->actorBodies[i] = &body;
            if (i == 0) manager->actor1 = &record;
        }
        world.Step(kFrame);  // Start hooks: the pool service is ready

        manager->bullets.reserve(bulletCount);
        for (int i = 0; i < bulletCount; ++i) {
            Object* object = game::PoolManager::Spawn(world, kBulletTemplate, 1.0e6f, nullptr);
            PeerManager::Bullet bullet{object, object->GetComponent<Rigidbody>()};
            // The first wave spread along its paths, so the density is steady from the start.
            manager->Aim(bullet, manager->random.Range(0.0f, 2.0f * kArenaRadius));
            manager->bullets.push_back(bullet);
        }
        Random ages(12346);
        manager->effects.reserve(effectCount);
        for (int i = 0; i < effectCount; ++i)
            manager->effects.push_back(manager->SpawnEffect(ages.Range(0.0f, kEffectLife)));
    }
};

void BM_PeerWorkload(benchmark::State& state) {
    PeerWorld peer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Warm-up: every bullet crosses the arena at least once and every effect cycles, so that every
    // buffer, ours and Bullet's, has met its largest load.
    for (int i = 0; i < 600; ++i) peer.world.Step(kFrame);
    peer.hits = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) peer.world.Step(kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
    state.counters["hits_per_s"] = static_cast<double>(peer.hits) / (frames * kFrame);
    size_t live = 0;
    for (const PeerManager::Effect& effect : peer.manager->effects) live += effect.object->ActiveSelf() ? 1 : 0;
    state.counters["live_effects"] = static_cast<double>(live);
}
BENCHMARK(BM_PeerWorkload)
    ->Args({0, 0})
    ->Args({100, 100})
    ->Args({500, 500})
    ->Args({2000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek::bench
