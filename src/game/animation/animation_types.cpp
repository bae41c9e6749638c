/*
 * Registers the animation track kinds and the AnimationManager component, and checks the skill
 * names that sequences refer to. The registration binds content field names to members;
 * CheckSkillNames is attached to the component as its validation and compares each name found in
 * its skills' sequences with the keys of the same MySkill. The track kinds depend on types
 * registered elsewhere, so the order given in the header matters.
 */
#include "game/animation/animation_types.h"

#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/actor/state_manager.h"
#include "game/animation/anim_switch_track.h"
#include "game/animation/animation_manager.h"
#include "game/animation/preview_track.h"
#include "game/animation/skill_change_track.h"
#include "game/animation/skill_track.h"

#include <fmt/format.h>

namespace vek::game {

namespace {

/// Every skill name the sequences of `am`'s skills ask for by value must be one of its skills.
void CheckSkillNames(const AnimationManager& am, engine::ValidationContext& v) {
    for (const auto& [owner, record] : am.MySkill) {
        const engine::SequenceAsset* sequence = record ? record->myTimeLine.Get() : nullptr;
        // A skill may have no record or no sequence; it then refers to no other skill and there is
        // nothing to check.
        if (!sequence) continue;
        // Named captures: clang before 16 cannot capture structured bindings.
        auto check = [&, &owner = owner, &record = record](const std::string& name, const char* what) {
            if (!am.MySkill.contains(name))
                v.Error("MySkill", fmt::format("skill '{}': its sequence {} {} '{}', which is not in MySkill", owner,
                                               record->myTimeLine.Path(), what, name));
        };
        // Muted tracks are searched too, as the flag is not consulted.
        for (const auto& track : sequence->tracks)
            for (const engine::SequenceClip& clip : track->clips) {
                // The settings' dynamic type tells the clip kinds apart; other kinds match neither
                // cast and are passed over.
                if (const auto* window = dynamic_cast<const SkillClip*>(clip.settings.get())) {
                    for (const Command2Skill& entry : window->skillList)
                        check(entry.destination, "opens a command window to");
                } else if (const auto* change = dynamic_cast<const SkillChangeClip*>(clip.settings.get())) {
                    // Only a change that acts on this actor can be compared with this MySkill.
                    if (!change->Target) check(change->Skill, "switches to");
                }
            }
    }
}

}  // namespace

void RegisterAnimationTypes(engine::TypeRegistry& registry) {
    engine::RegisterTrackKind<SkillTrack, SkillClip>(registry, "SkillTrack", "SkillClip")
        .Field("skillList", &SkillClip::skillList)
        .Field("阶段", &SkillClip::阶段);

    // The shared helper adds the fields and also the rule that Skill must not be empty.
    RegisterSkillChangeFields(
        engine::RegisterTrackKind<SkillChangeTrack, SkillChangeClip>(registry, "SkillChangeTrack", "SkillChangeClip"));

    // The strings are the keys used in content files, so renaming one breaks files that use it,
    // even if the member keeps its name.
    engine::RegisterTrackKind<AnimSwitchTrack, AnimSwitchClip>(registry, "AnimSwitchTrack", "AnimSwitchClip")
        .Field("qte没满的时候跳过", &AnimSwitchClip::qte没满的时候跳过)
        .Field("主体", &AnimSwitchClip::主体)
        .Field("动画名称", &AnimSwitchClip::动画名称)
        .Field("阶段", &AnimSwitchClip::阶段);

    // Has no fields of its own, but needs registering so that sequences with preview clips can be
    // loaded.
    engine::RegisterTrackKind<previewTrack, previewClip>(registry, "previewTrack", "previewClip");

    registry.Component<AnimationManager>("AnimationManager")
        .Field("sm", &AnimationManager::sm)
        .Field("MySkill", &AnimationManager::MySkill)
        .Field("WalkT", &AnimationManager::WalkT)
        .Field("WalkT2", &AnimationManager::WalkT2)
        .Field("pd", &AnimationManager::pd)
        .Field("_animancer", &AnimationManager::_animancer)
        .Validate(CheckSkillNames);
}

}  // namespace vek::game
