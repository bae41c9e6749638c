/*
 * Applies a clip's show and hide flags to the actor's weapon objects and undoes them afterwards.
 * The snapshot taken at sequence start is what a later clip stop writes back, so it must be
 * recorded before a clip start changes anything.
 */
#include "game/combat/weapon_track.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"

namespace vek::game {

namespace {

void SetWeaponActive(const StateManager& actor, size_t index, bool active) {
    // With two weapons and three flags, index 2 falls out here.
    if (index >= actor.WeaponList.size()) return;
    if (engine::Object* weapon = actor.WeaponList[index].Get()) weapon->SetActive(active);
}

}  // namespace

std::unique_ptr<engine::ClipBehaviour> WeaponClip::CreateBehaviour() const {
    return std::make_unique<WeaponBehaviour>(*this);
}

void WeaponBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (actor.sm) return;
    P_Start = true;
    actor.Find(context);
    const StateManager* sm = actor.sm.Get();
    if (!sm) return;
    m_WeaponListPre.clear();
    for (const auto& weapon : sm->WeaponList) m_WeaponListPre.push_back(weapon && weapon->ActiveSelf());
}

void WeaponBehaviour::OnClipStarted(const engine::ClipContext&) {
    const StateManager* sm = actor.sm.Get();
    if (!sm) return;
    for (size_t i = 0; i < m_WeaponList.size(); ++i) SetWeaponActive(*sm, i, m_WeaponList[i]);
}

void WeaponBehaviour::OnClipStopped(const engine::ClipContext&) {
    // Set before the actor is searched for, so the first stop is swallowed even when no actor was
    // found.
    if (P_Start) {
        P_Start = false;
        return;
    }
    const StateManager* sm = actor.sm.Get();
    if (!sm || Save) return;
    for (size_t i = 0; i < m_WeaponListPre.size(); ++i) SetWeaponActive(*sm, i, m_WeaponListPre[i]);
}

}  // namespace vek::game
