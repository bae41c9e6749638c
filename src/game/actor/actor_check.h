// Load-time checks that leave no actor stuck: once a scene or template is built, each actor's
// AnimationManager must be able to play every state the game itself starts on it.
//
// Contract (errors at the AnimationManager's fields, with file and line; they fail the build):
// - Every skill of MySkill whose record has a transition names a clip of the manager's animation
//   player (`_animancer`); so do WalkT and WalkT2 when they name one. A manager with skills but
//   no animation player is an error: its skills would never end.
// - The states the code starts by name are in MySkill, each with a transition (they are started
//   with Play), by what the actor is (its StateManager `sm`):
//   - "Idle", for every actor: every skill that does not loop hands back to it (a bullet's end
//     marker plays it too);
//   - "Idle2", for the player character and enemies: their rest state in phase 5;
//   - with a BattleManager (the actor can be hurt): "Hurt_Left" for a bullet, which plays it
//     whatever the reaction; otherwise "Hurt_Back", "Hurt_Left", "Hurt_Right", "Hurt_Down",
//     "Hurt_Fly", "Hurt_Stun" and "Hurt_Up";
//   - "A_QTE", for the player character: its QTE strike.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Adds the checks to the AnimationManager type; needs the actor and animation types registered.
void RegisterActorChecks(engine::TypeRegistry& registry);

}  // namespace vek::game
