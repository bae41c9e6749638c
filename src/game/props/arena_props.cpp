/*
 * Small behaviours for arena objects, each working alone on its own transform or on objects it
 * refers to. Some react to a trigger or to being enabled, others move or turn something a little
 * on every update. References are tested before use, so a missing one ends that step quietly. The
 * one value that outlives the scene is the "cd1" preference.
 */
#include "game/props/arena_props.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/props/props_random.h"

#include <algorithm>

namespace vek::game {

namespace {

/// Turns `transform` by Euler degrees about its own axes.
void RotateSelf(engine::Transform& transform, const engine::Vec3& degrees) {
    // The new turn is multiplied on the right so that it applies about the object's own axes; the
    // reverse order would turn it about the parent's.
    transform.SetLocalRotation(transform.LocalRotation() * engine::EulerToQuat(degrees));
}

}  // namespace

void 彩蛋1::Start() {
    if (GetWorld().System<engine::Prefs>().GetInt("cd1") == 1) GetObject().SetActive(false);
}

void 彩蛋1::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetObject().CompareTag("Enemy")) return;
    engine::Collider* trigger = col.Get();
    if (!trigger) return;
    // Disabled before the animator is tested, so the trigger fires once even without one. In that
    // case "cd1" is not stored, and Start leaves the object active next time.
    trigger->SetEnabled(false);
    engine::Animator* animator = an.Get();
    if (!animator) return;
    animator->Play("进化");
    GetWorld().System<engine::Prefs>().SetInt("cd1", 1);
}

void DiLie::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetObject().CompareTag("Player")) return;
    engine::Object* marker = PT.Get();
    if (!marker) return;
    marker->GetTransform().SetPosition(GetTransform().Position());
}

void LongJuanFeng::Start() { temp.x = -90.0f; }

void LongJuanFeng::Update() {
    const engine::Object* player = PlayerT.Get();
    if (!player) return;
    // The player's heading goes into z, since x is held at -90 by Start.
    temp.z = player->GetTransform().EulerAngles().y;
    GetTransform().SetEulerAngles(temp);
}

void StoneCheck::OnEnable() {
    for (const engine::Weak<engine::Object>& stone : list)
        if (engine::Object* object = stone.Get()) object->SetActive(false);
    // Must come before the draw: an empty list has no valid index.
    if (list.empty()) return;
    index = PropsRandom(GetWorld()).Range(0, static_cast<int>(list.size()));
    if (engine::Object* chosen = list[index].Get()) chosen->SetActive(true);
}

void BuildingRot::Update() { RotateSelf(GetTransform(), 旋转速度); }

void BuildingRot::OnDisable() { GetTransform().SetEulerAngles(初始旋转值); }

void GroundMove::Update() {
    engine::Object* ground = 地面.Get();
    const engine::Object* enemy = 敌人.Get();
    if (!ground || !enemy) return;
    const engine::Vec3 to = enemy->GetTransform().Position();
    pos = ground->GetTransform().Position();
    // Covers a tenth of the remaining gap per update: from 0 towards 10 it goes to 1, then 1.9.
    // Height is pinned to 0 below.
    pos.x += (to.x - pos.x) * 0.1f;
    pos.z += (to.z - pos.z) * 0.1f;
    pos.y = 0.0f;
    ground->GetTransform().SetPosition(pos);
}

void SmokeRotate::Update() { RotateSelf(GetTransform(), {0.0f, 0.02f, 0.0f}); }

void MP::FixedUpdate() {
    const engine::Object* target = 目标.Get();
    if (!target) return;
    engine::Transform& self = GetTransform();
    const engine::Vec3 from = self.Position();
    // The clamp prevents overshoot: 0 stays put, 0.5 halves the gap, 1 or more lands on the
    // target.
    self.SetPosition(from + (target->GetTransform().Position() - from) * std::clamp(缓动速度, 0.0f, 1.0f));
}

}  // namespace vek::game
