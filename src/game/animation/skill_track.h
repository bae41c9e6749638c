// The skill track: a command window open while its clip plays.
//
// Contract:
// - Clip start: when the progress test passes, the actor's ResponseList points at the clip's
//   `skillList` (the authored list itself, in its authored order; nothing writes to it).
// - Clip stop (including the report every clip gets when its sequence starts) and sequence stop:
//   when the actor exists and the progress test passes, ResponseList becomes null.
// So a window lasts as long as its clip; starting another skill closes it.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/actor/actor_assets.h"
#include "game/actor/clip_actor.h"
#include "game/flow/level_state.h"

#include <vector>

namespace vek::game {

struct SkillTrack : engine::SequenceTrack {};

struct SkillClip : engine::ClipSettings {
    /// The command window: input action to follow-up skill, first matching entry wins.
    std::vector<Command2Skill> skillList;
    /// Progress test (phase set).
    LevelState 阶段 = LevelState::All;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class SkillBehaviour : public engine::ClipBehaviour {
public:
    explicit SkillBehaviour(const SkillClip& clip) : skillList(&clip.skillList), 阶段(clip.阶段) {}

    void OnSequenceStarted(const engine::ClipContext& context) override { actor.Find(context); }
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

private:
    void Close(engine::World& world);

    const std::vector<Command2Skill>* skillList;  // shared with the clip
    LevelState 阶段;
    ClipActor actor;
};

}  // namespace vek::game
