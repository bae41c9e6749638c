/*
 * Spawns, commands and retires pooled bullets. A spawn takes an instance from the pool, places it,
 * starts its skill and puts it in the shooter's SonList; CommandBullets walks that list and
 * RetireBullet takes the bullet off it again. The bullet's parent link leads back to the shooter.
 * Either end may be gone by then, so both functions test the link before they use it.
 */
#include "game/bullets/bullet_spawn.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/actor/const_pool.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"

#include <vector>

namespace vek::game {

namespace {

/// Seconds after which a spawned bullet would detach from its parent; it is detached at once.
constexpr float kBulletUnbindTime = 100.0f;
/// Distance in units under which a thunder bullet is left unturned.
constexpr float kThunderMinDistance = 1e-5f;

const std::string kIdle(ConstPool::Idle);

void Place(engine::Transform& bullet, const BulletShot& shot, engine::Transform& anchor, const StateManager& shooter,
           engine::Transform& pool) {
    engine::Object* target = shooter.Target.Get();
    engine::Transform* targetTransform = target ? &target->GetTransform() : nullptr;
    switch (shot.子弹类型) {
        case BulletType::Default:
            bullet.SetParent(&anchor, true);
            bullet.SetLocalPosition(shot.位置偏移);
            bullet.SetForward(anchor.Forward());
            break;
        case BulletType::AttactTarget:
            // A null targetTransform leaves the bullet without a parent, so the offset counts as a
            // world position.
            bullet.SetParent(targetTransform, true);
            bullet.SetLocalPosition(shot.位置偏移);
            bullet.SetForward(anchor.Forward());
            break;
        case BulletType::world:
            bullet.SetParent(&pool, true);
            bullet.SetLocalPosition(shot.位置偏移);
            bullet.SetForward(engine::kForward);
            break;
        case BulletType::Thunder: {
            bullet.SetParent(targetTransform, true);
            bullet.SetLocalPosition(shot.位置偏移);
            // Read after the offset is applied, so the aim starts from the final position: a
            // bullet at (0, 0, 5) and a shooter at the origin give (0, 0, -1).
            const engine::Vec3 to = shooter.GetTransform().Position() - bullet.Position();
            const float distance = glm::length(to);
            // The distance test keeps the division away from zero.
            bullet.SetForward(distance > kThunderMinDistance ? to / distance : engine::Vec3(0.0f));
            break;
        }
    }
    // Must follow the facing, which would overwrite it, and precede the move to the pool, which
    // changes the frame the local angles refer to.
    bullet.SetLocalEulerAngles(bullet.LocalEulerAngles() + shot.旋转偏移);
    bullet.SetParent(&pool, true);
}

}  // namespace

StateManager* SpawnBullet(engine::World& world, const BulletShot& shot, engine::Transform& anchor,
                          StateManager* shooter) {
    if (!shooter) return nullptr;
    engine::Object* instance = PoolManager::Spawn(world, shot.子弹预制体, kBulletUnbindTime, shooter);
    if (!instance) return nullptr;
    StateManager* bullet = instance->GetComponent<StateManager>();
    if (!bullet) return nullptr;
    bullet->parent = shooter;
    bullet->Target = shooter->Target;

    // The pool service exists here, since Spawn gives no instance without it.
    Place(instance->GetTransform(), shot, anchor, *shooter, PoolManager::Instance(world)->GetTransform());

    bullet->Type = CharacterType::Bullet;
    bullet->OtherName = shot.OtherName;
    bullet->Camp = shooter->Camp;
    const ResetEffectByTime* timer = instance->GetComponent<ResetEffectByTime>();
    // The timer needs no test: Spawn gives no instance without a ResetEffectByTime.
    world.Events().Emit("bullet", {{"name", bullet->OtherName}, {"id", timer->id}, {"action", "spawn"}});

    AnimationManager* am = bullet->am.Get();
    if (!am) return bullet;
    am->Play(shot.技能名称, false);
    // Returned but not listed, so CommandBullets cannot reach it.
    if (!am->MySkill.contains(shot.技能名称)) return bullet;  // Play has reported it
    shooter->AddSonList(*bullet);
    bullet->parent = shooter;
    return bullet;
}

void CommandBullets(StateManager& shooter, std::string_view name, const std::string& skill) {
    // A copy: a skill started here may retire bullets, which takes them off the list.
    const std::vector<engine::Weak<StateManager>> sons = shooter.SonList;
    for (const engine::Weak<StateManager>& son : sons) {
        StateManager* bullet = son.Get();
        // A skill started earlier in this loop may have retired this bullet, so each entry is
        // tested just before use.
        if (!bullet || bullet->OtherName != name || !bullet->GetObject().ActiveInHierarchy()) continue;
        if (AnimationManager* am = bullet->am.Get()) am->Play(skill, false);
    }
}

void RetireBullet(StateManager& bullet) {
    AnimationManager* am = bullet.am.Get();
    if (!am) return;
    am->Play(kIdle, false);
    if (!am->MySkill.contains(kIdle)) return;  // Play has reported it
    // Taken off the list before 销毁 hands the bullet back to the pool.
    if (StateManager* shooter = bullet.parent.Get()) shooter->RemoveSonList(bullet);
    if (ResetEffectByTime* timer = bullet.GetObject().GetComponent<ResetEffectByTime>()) timer->销毁();
}

}  // namespace vek::game
