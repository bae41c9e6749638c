/*
 * Switches an actor or its target to another skill, depending on progress, a tag and the player's
 * MP. RunSkillChange uses SwitchTarget to choose who plays and TagTestPasses to test the acting
 * actor's own tags.
 */
#include "game/animation/skill_change.h"

#include "engine/core/object.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"

#include <algorithm>

namespace vek::game {

namespace {

bool TagTestPasses(const SkillChangeSettings& s, const StateManager& sm) {
    if (s.是否包含 == Contains::none) return true;
    const bool has = std::find(sm.TagList.begin(), sm.TagList.end(), s.tag) != sm.TagList.end();
    return s.是否包含 == Contains::包含 ? has : !has;
}

AnimationManager* SwitchTarget(const SkillChangeSettings& s, const StateManager& sm) {
    if (!s.Target) return sm.am.Get();
    const engine::Object* target = sm.Target.Get();
    // Looks only on the target object itself, not on its ancestors.
    const StateManager* other = target ? target->GetComponent<StateManager>() : nullptr;
    return other ? other->am.Get() : nullptr;
}

}  // namespace

void RunSkillChange(engine::World& world, const SkillChangeSettings& s, StateManager* sm) {
    if (!PassesProgress(world, s.阶段)) return;
    if (!sm) return;
    AnimationManager* am = SwitchTarget(s, *sm);
    if (!am) return;
    // A failed tag test does not end the call: the MP test below, if enabled, gets its turn.
    if (s.判断tag && TagTestPasses(s, *sm)) {
        am->Play(s.Skill, false);
        return;
    }
    if (s.判断玩家mp) {
        const GameManager* game = GameManager::Instance(world);
        const StateManager* player = game ? game->playerState.Get() : nullptr;
        // With the threshold at 72, exactly 72 does not switch and 73 does.
        if (player && player->NowMP > SkillChangeSettings::mp) am->Play(s.Skill, false);
        return;
    }
    // Reached with a failed tag test as well, hence the condition.
    if (!s.判断tag) am->Play(s.Skill, s.循环);
}

}  // namespace vek::game
