// Switching an actor, or its target, to another skill under tag and MP conditions. Shared by the
// skill-change track and any other authored item with the same settings.
//
// Contract of RunSkillChange(world, settings, sm), in order; a missing reference ends it at that step:
// 1. the progress test on `阶段` fails: nothing;
// 2. the switch target is sm's AnimationManager, or with `Target` the AnimationManager of the
//    StateManager on sm's Target object;
// 3. with `判断tag`: the tag test on sm's own tags (none passes; 包含 passes when the tag is
//    there; 不包含 when it is not); when it passes, Play(Skill, false) on the switch target, done;
// 4. with `判断玩家mp`: when the player's (GameManager::playerState) NowMP is above `mp`,
//    Play(Skill, false) on the switch target; done either way;
// 5. with neither test: Play(Skill, 循环) on the switch target.
// A conditional switch never loops.
#pragma once

#include "game/actor/actor_enums.h"
#include "game/flow/level_state.h"

#include <string>

namespace vek::engine {
class World;
}

namespace vek::game {

class StateManager;

struct SkillChangeSettings {
    /// Progress test (phase set).
    LevelState 阶段 = LevelState::All;
    /// Switch the actor's target instead of the actor.
    bool Target = false;
    /// Loop flag of the unconditional switch.
    bool 循环 = false;
    /// Test the player's MP.
    bool 判断玩家mp = false;
    /// Test a tag of the actor.
    bool 判断tag = false;
    /// Tag test mode.
    Contains 是否包含 = Contains::none;
    std::string tag;
    /// The skill to switch to.
    std::string Skill;

    /// The MP threshold of the player MP test (strictly above passes); fixed, not authored.
    static constexpr int mp = 72;
};

void RunSkillChange(engine::World& world, const SkillChangeSettings& settings, StateManager* sm);

/// Adds the authored fields above (not `mp`) to the content builder of a kind deriving from
/// SkillChangeSettings, and requires `Skill`.
template <typename Builder>
void RegisterSkillChangeFields(Builder builder) {
    builder.Field("阶段", &SkillChangeSettings::阶段)
        .Field("Target", &SkillChangeSettings::Target)
        .Field("循环", &SkillChangeSettings::循环)
        .Field("判断玩家mp", &SkillChangeSettings::判断玩家mp)
        .Field("判断tag", &SkillChangeSettings::判断tag)
        .Field("是否包含", &SkillChangeSettings::是否包含)
        .Field("tag", &SkillChangeSettings::tag)
        .Field("Skill", &SkillChangeSettings::Skill)
        .Validate([](const SkillChangeSettings& s, auto& v) {
            if (s.Skill.empty()) v.Error("Skill", "is required");
        });
}

}  // namespace vek::game
