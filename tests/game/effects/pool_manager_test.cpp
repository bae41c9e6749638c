// The effect pool: the spawn protocol, the timers of ResetEffectByTime, reuse, the kept limit,
// returning everything, and the faults of templates.
#include "effects_world.h"

#include "engine/core/log.h"
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

using test::EffectsWorld;
using test::kBare;
using test::kOdd;
using test::kSpark;
using test::kSpark2;

// Follows one object through spawn, timed return and reuse, counting frames of 1/60 s. The frame
// run for the particles and the next 29 make 30 frames, or 0.5 s. DestoryTime must be exceeded,
// not just reached, so the return comes on the 31st frame.
TEST(PoolManager, SpawnsFromThePoolReturnsAfterItsLifetimeAndReusesTheObject) {
    EffectsWorld e;
    // The manager's start-up runs in this first frame and empties PoolMain, so a spawn made before
    // it would lose its pool.
    e.Frames(1);
    engine::Object* first = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Spark(Clone)");
    EXPECT_EQ(first->GetTransform().Parent(), &e.pools.GetTransform());
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(e.pools.allVFX.size(), 1u);
    auto* glow = first->GetTransform().Children()[0]->GetObject().GetComponent<engine::ParticleSystem>();
    e.Frames(1);
    EXPECT_TRUE(glow->IsPlaying()) << "the template's particles play on activation";

    e.Frames(29);  // 0.5 s of game time since the spawn: not above it yet
    EXPECT_TRUE(first->ActiveSelf());
    e.Frames(1);
    EXPECT_FALSE(first->ActiveSelf()) << "returned after DestoryTime";
    EXPECT_TRUE(e.pools.allVFX.empty());
    EXPECT_EQ(e.pools.Find("Spark")->CountInactive(), 1u);

    engine::Object* second = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    EXPECT_EQ(second, first) << "the pool hands out the object it keeps";
    // All three events carry id 1, because the number belongs to the object and stays with it
    // through reuse. It does not count spawns.
    EXPECT_EQ(e.effects, (std::vector<std::string>{EffectsWorld::Event("Spark", 1, "spawn"),
                                                   EffectsWorld::Event("Spark", 1, "return"),
                                                   EffectsWorld::Event("Spark", 1, "spawn")}));

    // 120 frames would be 2 s of game time, four times DestoryTime, if the scale were not 0.
    e.world.GetTime().SetTimeScale(0.0f);
    e.Frames(120);
    EXPECT_TRUE(second->ActiveSelf()) << "game time stands still at time scale 0";
}

// The third argument of Spawn is the delay before the effect lets go of its parent. The other
// tests pass 100 to keep it out of their way.
TEST(PoolManager, AnEffectDetachesAfterItsUnbindDelayAndStaysWhereItWas) {
    EffectsWorld e;
    test::Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    e.w.Activate();
    e.Frames(1);
    engine::Object* spark = PoolManager::Spawn(e.world, kSpark, 0.25f, p.sm);
    // A lifetime far beyond the 16 frames run here keeps the return to the pool apart from the
    // detaching.
    spark->GetComponent<ResetEffectByTime>()->DestoryTime = 2.0f;
    spark->GetTransform().SetParent(&p.object->GetTransform(), false);
    // The fighter stands at the origin, so this local position is also the world position (0, 1,
    // 0) expected at the end.
    spark->GetTransform().SetLocalPosition({0, 1, 0});
    // 15 frames are exactly 0.25 s, and the delay must be exceeded, so the effect detaches on the
    // 16th.
    e.Frames(15);
    EXPECT_EQ(spark->GetTransform().Parent(), &p.object->GetTransform()) << "still bound at 0.25 s";
    e.Frames(1);
    EXPECT_EQ(spark->GetTransform().Parent(), &e.pools.GetTransform());
    EXPECT_TRUE(spark->GetComponent<ResetEffectByTime>()->UnBindTrigger);
    // An effect still bound would be carried along to (5, 1, 0).
    p.object->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(spark->GetTransform().Position(), engine::Vec3(0, 1, 0)) << "the actor moved, the effect did not";
}

// Releases two objects into a pool with room for one. The first is kept and stays in the VFXList
// of the manager's Parent; the second is destroyed and taken off that list.
TEST(PoolManager, APoolKeepsAtMostMaxSizeAndADestroyedObjectLeavesTheParentsList) {
    EffectsWorld e;
    test::Fighter p = e.w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    e.pools.maxSize = 1;
    e.pools.Parent = p.sm;
    e.w.Activate();
    e.Frames(1);
    engine::Object* a = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    engine::Object* b = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    p.sm->VFXList = {a, b};
    a->GetComponent<ResetEffectByTime>()->销毁();
    b->GetComponent<ResetEffectByTime>()->销毁();  // the pool keeps one already
    EXPECT_TRUE(b->Destroying());
    EXPECT_FALSE(a->Destroying());
    EXPECT_EQ(p.sm->VFXList, (std::vector<engine::Weak<engine::Object>>{a}));
}

// Pools are keyed by the template's name, and both files name their root "Spark". The child's name
// tells which template a clone was built from.
TEST(PoolManager, TemplatesOfOneNameShareAPoolThatClonesTheLastTemplateGiven) {
    EffectsWorld e;
    e.Frames(1);
    engine::Object* one = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    // The first clone is still out, so the pool has none to hand back and must build one, now from
    // Spark2.
    engine::Object* two = PoolManager::Spawn(e.world, kSpark2, 100.0f, nullptr);
    EXPECT_EQ(e.pools.PoolMain.size(), 1u);
    EXPECT_EQ(one->GetTransform().Children()[0]->GetObject().Name(), "Glow");
    EXPECT_EQ(two->GetTransform().Children()[0]->GetObject().Name(), "Second");
}

TEST(PoolManager, ClearingAllReturnsEveryLiveEffectLatestFirst) {
    EffectsWorld e;
    engine::LogCapture log(e.world.GetLog());
    e.Frames(1);
    // With no live effect the call still writes its one log line and does nothing else that could
    // fail.
    e.pools.清理全部();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "全部删除");
    for (int i = 0; i < 3; ++i) PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    // Drops the three spawn events so that the comparison below sees the returns alone.
    e.effects.clear();
    e.pools.清理全部();
    EXPECT_TRUE(e.pools.allVFX.empty());
    EXPECT_EQ(e.effects, (std::vector<std::string>{EffectsWorld::Event("Spark", 3, "return"),
                                                   EffectsWorld::Event("Spark", 2, "return"),
                                                   EffectsWorld::Event("Spark", 1, "return")}));
    // Clearing goes through the normal return, so the three objects wait for reuse and are not
    // destroyed.
    EXPECT_EQ(e.pools.Find("Spark")->CountInactive(), 3u);
}

// Covers three faults in one world: a template without the timer, a name that leads to no pool,
// and a second release of the same object.
TEST(PoolManager, FaultsOfTemplatesAndOfReleasesAreReported) {
    EffectsWorld e;
    engine::LogCapture log(e.world.GetLog());
    e.Frames(1);
    EXPECT_EQ(PoolManager::Spawn(e.world, kBare, 100.0f, nullptr), nullptr);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().message, "Bare(Clone)没有挂载ResetEffectByTime");

    // A name with "(" gives a key no pool is registered under: the object cannot go back.
    engine::Object* odd = PoolManager::Spawn(e.world, kOdd, 100.0f, nullptr);
    ASSERT_NE(odd, nullptr);
    odd->GetComponent<ResetEffectByTime>()->销毁();
    // The failed release leaves the object active, as if it had not been called.
    EXPECT_TRUE(odd->ActiveSelf());

    engine::Object* spark = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    auto* timer = spark->GetComponent<ResetEffectByTime>();
    timer->销毁();
    // Counted after the first release, so the one extra line can only come from the second.
    const size_t lines = log.Lines().size();
    timer->销毁();
    ASSERT_EQ(log.Lines().size(), lines + 1);
    EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Error) << "the double release is refused";
    // Taking the object in twice would make this 2, and two later spawns could then be given the
    // same object.
    EXPECT_EQ(e.pools.Find("Spark")->CountInactive(), 1u);
}

// Preloading builds clones during start-up and leaves them inactive under the manager. A clone is
// counted by the pool, numbered and reported as an event only once a spawn hands it out.
TEST(PoolManager, PreloadedClonesWaitInactiveAndAreHandedOutBeforeAnyIsBuilt) {
    EffectsWorld e;
    engine::LogCapture log(e.world.GetLog());
    const engine::AssetPath missing("templates/effects/Missing.yaml");
    // Must be set before the first frame, in which the manager builds the clones.
    e.pools.preload = {{kSpark, 2}, {kSpark2, 1}, {missing, 1}};
    e.Frames(1);
    // A reference to the live child list, not a copy: its size goes from 3 to 4 below when a clone
    // is built.
    const auto& clones = e.pools.GetTransform().Children();
    ASSERT_EQ(clones.size(), 3u) << "two Sparks and one Spark2; the missing template builds nothing";
    for (const engine::Transform* clone : clones) {
        EXPECT_EQ(clone->GetObject().Name(), "Spark(Clone)");
        EXPECT_FALSE(clone->GetObject().ActiveSelf());
    }
    EXPECT_FALSE(log.Lines().empty()) << "the missing template is reported";
    EXPECT_TRUE(e.effects.empty());
    ASSERT_EQ(e.pools.PoolMain.size(), 1u) << "the pool of the name both templates share, made at load";
    EXPECT_EQ(e.pools.Find("Spark")->CountAll(), 0u) << "and holding nothing before the first spawn";

    engine::Object* first = &clones[0]->GetObject();
    auto* glow = first->GetTransform().Children()[0]->GetObject().GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr), first) << "the oldest preloaded clone";
    EXPECT_EQ(PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr), &clones[1]->GetObject());
    e.Frames(1);
    EXPECT_TRUE(glow->IsPlaying()) << "a preloaded clone wakes and plays when handed out";
    // Both Sparks are out and only the Spark2 clone is left. It has the same name but another
    // template, so it is passed over and a new Spark is built.
    engine::Object* third = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(clones.size(), 4u) << "the Sparks built ahead are used up: the third is cloned";
    EXPECT_EQ(third->GetTransform().Children()[0]->GetObject().Name(), "Glow") << "not the Spark2 built ahead";
    EXPECT_EQ(e.effects, (std::vector<std::string>{EffectsWorld::Event("Spark", 1, "spawn"),
                                                   EffectsWorld::Event("Spark", 2, "spawn"),
                                                   EffectsWorld::Event("Spark", 3, "spawn")}))
        << "numbered when handed to the pool, not when built";
    EXPECT_EQ(PoolManager::Spawn(e.world, missing, 100.0f, nullptr), nullptr);
}

// The first manager holds the service from the moment it is added, and a later one does not
// replace it. Spawning therefore works before the first frame, but start-up then empties PoolMain.
TEST(PoolManager, OnlyTheFirstServiceRegistersAndStartForgetsEarlierPools) {
    EffectsWorld e;
    PoolManager& second = e.world.CreateObject("Another").AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::Instance(e.world), &e.pools);
    (void)second;
    engine::Object* early = PoolManager::Spawn(e.world, kSpark, 100.0f, nullptr);
    ASSERT_NE(early, nullptr);
    e.Frames(1);
    // Only the table of pools is emptied; the object spawned early lives on under the manager.
    EXPECT_TRUE(e.pools.PoolMain.empty());
    EXPECT_EQ(early->GetTransform().Parent(), &e.pools.GetTransform()) << "the early clone stays where it is";
}

}  // namespace
}  // namespace vek::game
