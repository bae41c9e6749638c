// Load-time check of the skills a behaviour tree starts, where the tree is attached to an actor:
// trees are shared, so a skill name is only wrong for the actor that runs it.
//
// Contract: once a scene or template is built, for every BehaviorTree whose object (or nearest
// ancestor) carries a StateManager with an AnimationManager, each skill its tasks start must be
// a key of that MySkill; errors are reported in the tree's file at the line of the task's field
// (or of the task for tasks without one) and name the actor:
// - AISetSkill and SetSkillCommand: `skillName`, when it is written as a value (a name bound to a
//   variable is only known at run time);
// - SetDash: every clip of the input component's `dash8` and `dash8_2`, and "DashLeft" and
//   "DashRight", which it substitutes near the target or against the target's attack;
// - SetRun: every clip of `run8` and `run8_2`; the actor's WalkT and WalkT2 name a clip;
// - TryCounter: "CounterAttack" in the MySkill of the target actor (the StateManager on the
//   actor's Target or its nearest ancestor), when the Target is set.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Adds the check to the BehaviorTree type; needs the engine's, the actor's and the AI's types.
void RegisterTreeChecks(engine::TypeRegistry& registry);

}  // namespace vek::game
