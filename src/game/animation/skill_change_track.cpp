/*
 * Copies a clip's settings into its behaviour, which passes them at clip start to RunSkillChange
 * with the actor found at sequence start.
 */
#include "game/animation/skill_change_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> SkillChangeClip::CreateBehaviour() const {
    return std::make_unique<SkillChangeBehaviour>(*this);
}

void SkillChangeBehaviour::OnClipStarted(const engine::ClipContext& context) {
    RunSkillChange(context.player.GetWorld(), settings, actor.sm.Get());
}

}  // namespace vek::game
