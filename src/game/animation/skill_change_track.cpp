#include "game/animation/skill_change_track.h"

#include "game/actor/state_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> SkillChangeClip::CreateBehaviour() const {
    return std::make_unique<SkillChangeBehaviour>(*this);
}

void SkillChangeBehaviour::OnClipStarted(const engine::ClipContext&) { RunSkillChange(settings, actor.sm.Get()); }

}  // namespace vek::game
