/*
 * Switches the weapon's hit volumes, keeps the record of actors already hit and replays on-hit
 * markers. Start looks up the marker receiver on the sequence player's object once, and
 * SendHitMessage later feeds it the markers of whatever sequence that player holds at the time of
 * the call.
 */
#include "game/combat/weapon_manager.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/markers/reciver_example.h"

#include <algorithm>
#include <string_view>

namespace vek::game {

namespace {

constexpr std::string_view kHitTrack = "Hit Track";

// Yields null at the first missing link of the chain, so callers need a single test.
engine::SequencePlayer* SequencePlayerOf(const StateManager* actor) {
    const AnimationManager* am = actor ? actor->am.Get() : nullptr;
    return am ? am->pd.Get() : nullptr;
}

}  // namespace

void WeaponManager::Start() {
    if (engine::SequencePlayer* pd = SequencePlayerOf(sm.Get()))
        Message = pd->GetObject().GetComponent<ReciverExample>();
}

void WeaponManager::open() {
    for (const auto& volume : attackList)
        if (engine::Collider* c = volume.Get()) c->GetObject().SetActive(true);
}

void WeaponManager::close() {
    for (const auto& volume : attackList)
        if (engine::Collider* c = volume.Get()) c->GetObject().SetActive(false);
}

void WeaponManager::AddAttackTarget(StateManager& target) {
    if (!HasAttackTarget(target)) AttackTargetList.emplace_back(&target);
}

bool WeaponManager::HasAttackTarget(const StateManager& target) const {
    // Matches by address, so a recorded actor that has since been destroyed reads null and equals
    // no target.
    return std::any_of(AttackTargetList.begin(), AttackTargetList.end(),
                       [&](const auto& recorded) { return recorded.Get() == &target; });
}

void WeaponManager::SendHitMessage() {
    engine::SequencePlayer* pd = SequencePlayerOf(sm.Get());
    const engine::SequenceAsset* sequence = pd ? pd->Sequence() : nullptr;
    if (!sequence) return;
    // The asset outlives every player, so walking it stays valid even when a marker replaces
    // the skill that plays it.
    for (const auto& track : sequence->tracks) {
        if (track->name != kHitTrack) continue;
        for (const auto& marker : track->markers) {
            // Fetched again for each marker because delivering one can destroy the receiver; the
            // remaining markers are then dropped.
            ReciverExample* receiver = Message.Get();
            if (!receiver) return;
            receiver->OnNotify(*pd, *marker);
        }
    }
}

}  // namespace vek::game
