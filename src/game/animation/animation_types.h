// Registers the animation subsystem's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// The track kinds SkillTrack, SkillChangeTrack, AnimSwitchTrack and previewTrack with their clip
/// kinds, and the AnimationManager component. Needs the sequencer's, the actor core's and the
/// game flow's types (RegisterSequencerTypes, RegisterActorTypes, RegisterFlowTypes).
///
/// An AnimationManager is refused at load when a sequence of its MySkill names a skill that is
/// not in MySkill: a command-window destination, or the skill of a skill-change clip that
/// switches the actor itself (a clip that switches the target names the target's skill).
void RegisterAnimationTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
