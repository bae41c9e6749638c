// One fixed step of physics with 0, 500 and 2,000 bullet-sized trigger spheres streaming through
// two actors' body triggers (bench/physics_scene.h). Counters per steady step: heap allocations
// through operator new ("allocs_per_step", the target is 0), allocations Bullet makes through its
// own allocator ("bullet_allocs_per_step"), and trigger enters heard by the bodies.
#include "alloc_counter.h"
#include "physics_scene.h"

#include "game/actor/state_manager.h"
#include "game/combat/battle_manager.h"
#include "game/combat/weapon_manager.h"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace vek::bench {
namespace {

using namespace engine;

std::atomic<uint64_t> gBulletAllocations{0};

void* CountedBulletAlloc(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

/// Counts Bullet's allocations from now on (memory Bullet took earlier is freed the same way).
void CountBulletAllocations() { btAlignedAllocSetCustom(CountedBulletAlloc, std::free); }

class EnterCounter : public Component {
public:
    explicit EnterCounter(uint64_t& enters) : enters_(enters) {}
    void OnTriggerEnter(Collider&) override { ++enters_; }

private:
    uint64_t& enters_;
};

void BM_PhysicsStepWithBulletTriggers(benchmark::State& state) {
    CountBulletAllocations();
    constexpr double kFixedStep = 0.02;  // one fixed step per frame
    World world;
    uint64_t enters = 0;
    PhysicsScene scene = BuildPhysicsScene(world, static_cast<int>(state.range(0)));
    for (Object* body : scene.bodies) body->AddComponent<EnterCounter>(enters);

    // Warm-up: every bullet passes the actors at least twice (a lane of 2,000 bullets takes 105
    // steps), so that every buffer, ours and Bullet's, has met its largest load.
    for (int i = 0; i < 250; ++i) world.Step(kFixedStep);
    const uint64_t allocations = AllocationCount();
    const uint64_t bulletAllocations = gBulletAllocations.load();
    enters = 0;
    for (auto _ : state) world.Step(kFixedStep);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(AllocationCount() - allocations) / steps;
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(gBulletAllocations.load() - bulletAllocations) / steps;
    state.counters["enters_per_step"] = static_cast<double>(enters) / steps;
    state.counters["overlaps"] = static_cast<double>(Physics(world).TriggerOverlapCount());
}
BENCHMARK(BM_PhysicsStepWithBulletTriggers)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
/// Opens a new attack window each time its bullet wraps back to the start of its lane, so that
/// every pass through the actors is decided afresh.
class WindowPerPass : public Component {
public:
    explicit WindowPerPass(game::WeaponManager& weapon) : weapon_(weapon) {}

protected:
    void FixedUpdate() override {
        const float x = GetTransform().Position().x;
        if (x < lastX_) weapon_.ClearAttackTarget();
        lastX_ = x;
    }

private:
    game::WeaponManager& weapon_;
    float lastX_ = 0.0f;
};

/// The same scene with hit resolution on: the actors are armoured records whose bodies carry a
/// BattleManager, and every bullet is an actor with a weapon, so each contact walks the contact
/// steps and the decision table (an armoured target absorbs) and runs the common tail.
void BM_PhysicsStepWithHitResolution(benchmark::State& state) {
    CountBulletAllocations();
    constexpr double kFixedStep = 0.02;
    World world;
    PhysicsScene scene = BuildPhysicsScene(world, static_cast<int>(state.range(0)));
    {
        World::CreationBatch batch(world);
        for (size_t i = 0; i < scene.actors.size(); ++i) {
            auto& record = scene.actors[i]->AddComponent<game::StateManager>();
            record.Camp = game::CampType::Enemy;
            record.superArmorValue = game::SuperArmorValue::level_5;
            scene.bodies[i]->AddComponent<game::BattleManager>().sm = &record;
        }
        for (Object* bullet : scene.bullets) {
            auto& record = bullet->AddComponent<game::StateManager>();
            record.Type = game::CharacterType::Bullet;
            record.Camp = game::CampType::Bullet;
            auto& weapon = bullet->AddComponent<game::WeaponManager>();
            weapon.sm = &record;
            bullet->AddComponent<WindowPerPass>(weapon);
        }
    }
    for (int i = 0; i < 250; ++i) world.Step(kFixedStep);
    const uint64_t allocations = AllocationCount();
    const uint64_t bulletAllocations = gBulletAllocations.load();
    for (auto _ : state) world.Step(kFixedStep);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(AllocationCount() - allocations) / steps;
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(gBulletAllocations.load() - bulletAllocations) / steps;
}
BENCHMARK(BM_PhysicsStepWithHitResolution)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace vek::bench
