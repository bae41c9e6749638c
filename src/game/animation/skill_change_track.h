// The skill-change track: when its clip starts, switches the actor (or its target) to another
// skill (RunSkillChange, skill_change.h). Nothing happens when the clip stops.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"
#include "game/animation/skill_change.h"

namespace vek::game {

struct SkillChangeTrack : engine::SequenceTrack {};

struct SkillChangeClip : engine::ClipSettings, SkillChangeSettings {
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class SkillChangeBehaviour : public engine::ClipBehaviour {
public:
    explicit SkillChangeBehaviour(const SkillChangeSettings& settings) : settings(settings) {}

    void OnSequenceStarted(const engine::ClipContext& context) override { actor.Find(context); }
    void OnClipStarted(const engine::ClipContext& context) override;

private:
    SkillChangeSettings settings;  // copied from the clip
    ClipActor actor;
};

}  // namespace vek::game
