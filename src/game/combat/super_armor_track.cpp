/*
 * Puts a clip's armour and mutual values on the actor while the clip runs and clears both
 * afterwards, through an actor found once at sequence start.
 */
#include "game/combat/super_armor_track.h"

#include "game/actor/clip_actor.h"
#include "game/actor/state_manager.h"

namespace vek::game {

namespace {

// Compared exactly with the track's name, so the spelling must match the content.
constexpr std::string_view kSupperTrack = "SupperTrack";

}  // namespace

std::unique_ptr<engine::ClipBehaviour> SuperArmorClip::CreateBehaviour() const {
    return std::make_unique<SuperArmorBehaviour>(*this);
}

void SuperArmorBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (!sm) sm = BoundComponent<StateManager>(context, kSupperTrack);
}

void SuperArmorBehaviour::OnClipStarted(const engine::ClipContext&) {
    StateManager* actor = sm.Get();
    if (!actor) return;
    actor->superArmorValue = superArmorValue;
    actor->mutual = Mutual;
}

void SuperArmorBehaviour::Lower() {
    StateManager* actor = sm.Get();
    if (!actor) return;
    // Resets to fixed values; armour held before the clip is not restored.
    actor->superArmorValue = SuperArmorValue::none;
    actor->mutual = false;
}

}  // namespace vek::game
