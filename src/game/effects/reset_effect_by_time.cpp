/*
 * Times one use of a pooled effect. Init stamps the start, Update compares the game time with two
 * deadlines counted from it, and 销毁 hands the object back and clears it from the lists that track
 * live effects. The object is reused, so Init has to run on each spawn to renew this state.
 */
#include "game/effects/reset_effect_by_time.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/actor/state_manager.h"
#include "game/effects/pool_manager.h"

#include <algorithm>

namespace vek::game {

namespace {

void EmitEffect(engine::World& world, const engine::Object& object, int id, const char* action) {
    world.Events().Emit("effect", {{"name", PoolManager::PoolKey(object)}, {"id", id}, {"action", action}});
}

}  // namespace

void ResetEffectByTime::Init(float unbingTime, StateManager* sm) {
    unbindTime = unbingTime;
    // Left set by the previous use, it would keep this one from detaching.
    UnBindTrigger = false;
    Parent = sm;
    nowtime = GetWorld().GetTime().GameTime();
    if (PoolManager* pool = PoolManager::Instance(GetWorld())) pool->allVFX.emplace_back(this);
    EmitEffect(GetWorld(), GetObject(), id, "spawn");
}

void ResetEffectByTime::Update() {
    const double now = GetWorld().GetTime().GameTime();
    // The comparison is strict: with nowtime 10 and DestoryTime 2, the object stays at 12.0 and
    // returns at 12.1. The detach test below still runs in that frame, so an effect past both
    // deadlines is returned and also moved under the pool.
    if (now > nowtime + DestoryTime) 销毁();
    if (now > nowtime + unbindTime && !UnBindTrigger) {
        UnBindTrigger = true;
        if (PoolManager* pool = PoolManager::Instance(GetWorld()))
            GetTransform().SetParent(&pool->GetTransform(), true);
    }
}

void ResetEffectByTime::销毁() {
    PoolManager* service = PoolManager::Instance(GetWorld());
    PoolManager::Pool* pool = service ? service->Find(PoolManager::PoolKey(GetObject())) : nullptr;
    if (!pool) return;
    // A refused release, such as a repeated one, stops here, so the lists stay untouched and no
    // second return event goes out.
    if (!pool->Release(engine::Weak<engine::Object>(&GetObject()))) return;
    if (StateManager* parent = Parent.Get())
        std::erase_if(parent->VFXList, [this](const engine::Weak<engine::Object>& o) { return o.Holds(&GetObject()); });
    std::erase_if(service->allVFX, [this](const engine::Weak<ResetEffectByTime>& e) { return e.Holds(this); });
    EmitEffect(GetWorld(), GetObject(), id, "return");
    if (const StateManager* bullet = GetObject().GetComponent<StateManager>();
        bullet && bullet->Type == CharacterType::Bullet)
        GetWorld().Events().Emit("bullet", {{"name", bullet->OtherName}, {"id", id}, {"action", "retire"}});
}

}  // namespace vek::game
