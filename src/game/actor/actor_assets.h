// Skill data: records loaded with the actor and never changed at run time.
//
// Invariants checked when the content loads (actor_types.cpp):
// - every `MyAnimation` has `actorMR` and `myTimeLine`;
// - an `ActorMR` with `PosX` has `PosY` and `PosZ` too.
#pragma once

#include "engine/anim/transition.h"
#include "engine/content/asset_ref.h"
#include "engine/math/curve.h"
#include "engine/sequencer/sequence.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::game {

/// Root motion of one skill: displacement in scene units as a function of the skill's animation
/// time in seconds. Only the slope matters (the run time differences it into a velocity).
struct ActorMR {
    /// Along the actor's right axis; absent means the skill has no root motion.
    std::optional<engine::Curve> PosX;
    /// Along the up axis.
    std::optional<engine::Curve> PosY;
    /// Along the forward axis.
    std::optional<engine::Curve> PosZ;
    bool SplitRotMove = false;  // authored; not interpreted
    bool IsAirMove = false;     // authored; not interpreted
    engine::Curve PosXOri;      // authored unedited copies; not interpreted
    engine::Curve PosYOri;
    engine::Curve PosZOri;
};

/// One authored fade between two clips of an animation player.
struct TransitionFade {
    std::string from;  // clip name
    std::string to;    // clip name
    /// Seconds of game time.
    float fadeDuration = 0.25f;
};

/// Transition library: authored fade settings between transitions, shared by the skills that
/// name it. Carried for the authoring side; the run time fades by each transition's own settings.
struct TransitionLibrary {
    std::vector<TransitionFade> fades;
};

/// One skill or locomotion state.
struct MyAnimation {
    std::string ID;         // authored; not interpreted
    std::string SkillName;  // authored display name; not interpreted
    /// Authored fade settings between transitions; not interpreted.
    engine::AssetRef<TransitionLibrary> lib;
    /// The transition played when the skill starts; a locomotion record takes its transition
    /// from the caller and may leave it out.
    std::optional<engine::ClipTransition> transitionAsset;
    /// An alternative authored transition; not interpreted.
    std::optional<engine::ClipTransition> clipTransition;
    /// The sequence the actor's sequence player runs while the skill plays.
    engine::AssetRef<engine::SequenceAsset> myTimeLine;
    engine::AssetRef<ActorMR> actorMR;
};

/// One entry of a command window: while it is open, the input action `input` switches to the
/// skill `destination`.
struct Command2Skill {
    std::string input;
    std::string destination;
};

/// The identifiers of an actor's skills; nothing reads it at run time.
struct SkillList {
    std::vector<std::string> AllSkillID;
};

/// All characters list: name to scene-object template; nothing reads it at run time.
struct ActorList {
    std::unordered_map<std::string, engine::AssetPath> 全角色列表;
};

/// Skill name to skill record (exact, case-sensitive keys).
using StringMyAnimationDictionary_ss = std::unordered_map<std::string, engine::AssetRef<MyAnimation>>;

}  // namespace vek::game
