// Animation module: the data the animation-transition player works with.
//
// Contract:
// - `ClipTransition` (transition.h) and `DirectionalAnimationSet8` (directional_set.h) are plain
//   authored data, read-only at run time.
// - `AnimParameters` (anim_parameters.h) is the named-float table of one actor's animation graph;
//   names are resolved to ids once, values are read and written by id without allocating.
// - `SmoothedVector2Parameter` (smoothed_parameter.h) eases two parameters of a table toward a
//   target each time it is updated; its owner updates it once per rendered frame.
// - `AnimationClip` (animation_clip.h) is authored data too: curves bound by child path to local
//   transform properties and to parameters, or a 2D blend of other clips.
// - `AnimationPlayer` (animation_player.h) plays transitions on an object: Play fades to the
//   clip's state and returns it. Each frame, in the Animation phase: owned smoothed parameters
//   ease, states advance, fades move, end callbacks fire, then the weighted blend is written.
// - `Animator` (animator.h) runs named states over a player's clips, switched by triggers and
//   clip ends, for props and figures that fidget rather than fight.
#pragma once

#include "engine/anim/anim_parameters.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/anim/directional_set.h"
#include "engine/anim/smoothed_parameter.h"
#include "engine/anim/transition.h"
