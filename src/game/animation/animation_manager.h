// The actor's skill player: starts skills and locomotion by name and moves the actor each frame.
//
// Contract:
// - Play(name, isLoop, action), in order: currentState = name; the sequence player `pd` gets the
//   skill's sequence; a warning line "<actor object name><name>True|False"; pd restarts at 0;
//   the rigid body's velocity becomes 0; the root-motion curves become the skill's; the skill's
//   transition plays on `_animancer`; one end callback of this manager on the returned state:
//   with isLoop Play(name, isLoop, action) again, else `action` (when given) and then the rest
//   state "Idle" ("Idle2" while Phase is 5) looping. A skill replaced before its end never runs
//   its callback, so its action is dropped. Each Play emits the event `skill` {actor, name, loop}.
// - PlayMove(transition, name): the same without the log line, playing `transition` instead of
//   the record's; its end callback logs "跑步结束" and restarts the animation and the sequence at
//   0, so locomotion loops until something else plays.
// - One clock for a skill's animation and sequence, whoever starts it: a behaviour tree (before
//   the frame's Animation phase), an end callback (in it) or a marker or clip (in the Sequencer
//   phase). pd restarts at 0 in the same slice of the frame as the transition, so both are at
//   the same time after every frame (SequencePlayer's contract). Play and PlayMove first let the
//   running sequence catch up with the frame (SequencePlayer::CatchUp) before replacing it, and
//   every end callback does so before it acts: markers and clip starts up to the end of the
//   animation are delivered before the next skill replaces the sequence. When that last slice
//   starts another skill, the skill was replaced before its end: its end callback does nothing
//   more (no action, no rest state, no loop).
// - A name that is not in MySkill (or a record without a transition, for Play) is logged as an
//   error naming the actor and the skill, and nothing changes. A missing reference (sm, pd, the
//   rigid body, the animation player) ends the operation at the step that needs it.
// - Start (not for bullets): Play("Birth") when MySkill has it, else Play("Idle").
// - OnEnable mutes, OnDisable unmutes, the tracks named "AnimTrack" and "MoveTrack" of every
//   MySkill sequence (the flag lives on the shared sequence asset).
// - Update, unless AIOFF: heading toward the target (turning the actor when LookAtTarget); in a
//   "Walk" state without a target or outside phase 5 the stick walks the actor relative to that
//   heading at MoveSpeed; otherwise the root-motion curves, differenced forward over one fixed
//   step at the animation state's own clock, set the velocity, turned by the heading.
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/anim/transition.h"
#include "engine/core/handle.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/actor_assets.h"
#include "game/actor/sm_interface.h"

#include <functional>
#include <string>

namespace vek::game {

class AnimationManager : public SMInterface {
public:
    /// Skill name to skill record.
    StringMyAnimationDictionary_ss MySkill;
    /// Locomotion transition (a blend driven by the stick), and its phase-5 variant.
    engine::ClipTransition WalkT;
    engine::ClipTransition WalkT2;
    /// The actor's sequence player, on which skill sequences play.
    engine::Weak<engine::SequencePlayer> pd;
    /// The actor's animation player.
    engine::Weak<engine::AnimationPlayer> _animancer;

    void Play(const std::string& skillName, bool isLoop, std::function<void()> action = {});
    void PlayMove(const engine::ClipTransition& m_Transition, const std::string& name);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// The record of `name`, or nullptr after logging that `operation` cannot start it.
    const MyAnimation* FindSkill(const std::string& name, const char* operation);
    /// Steps shared by Play and PlayMove up to the animation; false when a reference is missing.
    bool StartSkill(const std::string& name, const MyAnimation& record, bool isLoop, bool logLine);
    void SetPreviewTracksMuted(bool muted);
    /// Lets pd catch up with the frame; false when that started another skill meanwhile.
    bool CatchUpSequence();

    /// Counts skill and locomotion starts, so a callback can tell whether another one began.
    uint64_t skillStarts_ = 0;

    // Root-motion curves of the skill that plays (nullptr: no root motion).
    const engine::Curve* animCurveX = nullptr;
    const engine::Curve* animCurveY = nullptr;
    const engine::Curve* animCurveZ = nullptr;
    /// Heading in degrees.
    float LookAtangle = 0.0f;
    /// (Move.x, 0, Move.y) of the input component.
    engine::Vec3 LookInput{0.0f};
    /// Horizontal direction toward the target, or the actor's horizontal facing.
    engine::Vec3 LookAtDir{0.0f};
    /// Local root-motion velocity of this frame, in units per second.
    engine::Vec3 nowSpeed{0.0f};
};

}  // namespace vek::game
