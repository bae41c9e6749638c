/*
 * Opens and closes an actor's command window by setting and clearing its ResponseList pointer.
 */
#include "game/animation/skill_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/markers/progress_gate.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> SkillClip::CreateBehaviour() const {
    return std::make_unique<SkillBehaviour>(*this);
}

void SkillBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (!PassesProgress(context.player.GetWorld(), 阶段)) return;
    // ResponseList gets a pointer into the clip's own vector, so the clip must outlive the open
    // window.
    if (StateManager* sm = actor.sm.Get()) sm->ResponseList = skillList;
}

void SkillBehaviour::OnClipStopped(const engine::ClipContext& context) { Close(context.player.GetWorld()); }

void SkillBehaviour::OnSequenceStopped(const engine::ClipContext& context) { Close(context.player.GetWorld()); }

void SkillBehaviour::Close(engine::World& world) {
    StateManager* sm = actor.sm.Get();
    // Clears whichever list is set, without comparing it with skillList.
    if (sm && PassesProgress(world, 阶段)) sm->ResponseList = nullptr;
}

}  // namespace vek::game
