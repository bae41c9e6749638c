/*
 * Ties the names used in content to the members of the animation structs, assets and components,
 * and attaches checks to many of them. A check reports every problem it finds instead of stopping
 * at the first. Most look at one value alone; the controller's check also compares its states and
 * transitions with each other. Clip names are only tested for being empty, since the library they
 * refer to exists only in a running player.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/anim/directional_set.h"
#include "engine/anim/transition.h"
#include "engine/content/type_registry.h"

#include <cmath>
#include <set>
#include <string>

namespace vek::engine {

// The quoted names are separate from the C++ identifiers, so a member can be renamed without
// changing the name it is registered under.
void RegisterAnimTypes(TypeRegistry& registry) {
    registry.Struct<ClipTransition>("ClipTransition")
        .Field("clip", &ClipTransition::clip)
        .Field("fadeDuration", &ClipTransition::fadeDuration)
        .Field("speed", &ClipTransition::speed)
        .Field("normalizedStartTime", &ClipTransition::normalizedStartTime)
        .Validate([](const ClipTransition& t, ValidationContext& v) {
            if (t.clip.empty()) v.Error("clip", "is required");
            // The finiteness test is needed beside the comparison, because NaN < 0 is false. An
            // infinite fade would give Play a fade speed of 0, and the weights would never move.
            if (!std::isfinite(t.fadeDuration) || t.fadeDuration < 0.0f)
                v.Error("fadeDuration", "must be a finite number of seconds, 0 or more");
            // Negative speeds are accepted and run the clip backwards; 0 holds it where it is.
            if (!std::isfinite(t.speed)) v.Error("speed", "must be a finite number");
            // The field is optional: when it is absent, Play leaves the clock of a state that is
            // already playing alone and starts others at 0.
            if (t.normalizedStartTime && !std::isfinite(*t.normalizedStartTime))
                v.Error("normalizedStartTime", "must be a finite number");
        });

    // The numbers must equal the enumerators' values, which the player also uses for arithmetic:
    // value / 3 picks position, rotation or scale and value % 3 the axis, so RotationY, 4, is
    // group 1, axis 1.
    registry.Enum<TransformProperty>("TransformProperty", {{"PositionX", 0},
                                                           {"PositionY", 1},
                                                           {"PositionZ", 2},
                                                           {"RotationX", 3},
                                                           {"RotationY", 4},
                                                           {"RotationZ", 5},
                                                           {"ScaleX", 6},
                                                           {"ScaleY", 7},
                                                           {"ScaleZ", 8}});
    // An empty path is valid here, so it has no check. A path that leads nowhere shows up when the
    // player binds the clip, as a warning that skips the curve.
    registry.Struct<TransformCurve>("TransformCurve")
        .Field("path", &TransformCurve::path)
        .Field("property", &TransformCurve::property)
        .Field("curve", &TransformCurve::curve);
    registry.Struct<ParameterCurve>("ParameterCurve")
        .Field("parameter", &ParameterCurve::parameter)
        .Field("curve", &ParameterCurve::curve)
        .Validate([](const ParameterCurve& c, ValidationContext& v) {
            if (c.parameter.empty()) v.Error("parameter", "is required");
        });
    registry.Struct<BlendPoint2D>("BlendPoint2D")
        .Field("clip", &BlendPoint2D::clip)
        .Field("position", &BlendPoint2D::position)
        .Validate([](const BlendPoint2D& p, ValidationContext& v) {
            if (p.clip.empty()) v.Error("clip", "is required");
        });
    // Parameter names may stay empty; the player then reads 0 on that axis.
    registry.Struct<Blend2D>("Blend2D")
        .Field("parameterX", &Blend2D::parameterX)
        .Field("parameterY", &Blend2D::parameterY)
        .Field("points", &Blend2D::points);
    registry.Asset<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("looping", &AnimationClip::looping)
        .Field("transformCurves", &AnimationClip::transformCurves)
        .Field("parameterCurves", &AnimationClip::parameterCurves)
        .Field("blend", &AnimationClip::blend)
        .Validate([](const AnimationClip& c, ValidationContext& v) {
            if (c.name.empty()) v.Error("name", "is required");
            // Stricter than AddClip, which also takes a length of 0 for clips handed to it
            // directly.
            if (!std::isfinite(c.length) || c.length <= 0.0f) v.Error("length", "must be a number of seconds above 0");
            // A blend samples only the clips at its points, so curves of its own would never be
            // evaluated. AddClip repeats this check for clips handed to it directly.
            if (c.IsBlend() && (!c.transformCurves.empty() || !c.parameterCurves.empty()))
                v.Error("blend", "a blend clip has no curves of its own");
        });
    registry.Component<AnimationPlayer>("AnimationPlayer").Field("clips", &AnimationPlayer::clips);

    registry.Struct<AnimatorStateDef>("AnimatorState")
        .Field("name", &AnimatorStateDef::name)
        .Field("motion", &AnimatorStateDef::motion)
        .Validate([](const AnimatorStateDef& s, ValidationContext& v) {
            if (s.name.empty()) v.Error("name", "a state needs a name");
        });
    registry.Struct<AnimatorTransitionDef>("AnimatorTransition")
        .Field("from", &AnimatorTransitionDef::from)
        .Field("to", &AnimatorTransitionDef::to)
        .Field("trigger", &AnimatorTransitionDef::trigger)
        .Field("atEnd", &AnimatorTransitionDef::atEnd)
        .Validate([](const AnimatorTransitionDef& t, ValidationContext& v) {
            // Without a trigger or atEnd, nothing could start the transition.
            if (t.trigger.empty() && !t.atEnd) v.Error("", "a transition needs a trigger, atEnd or both");
        });
    registry.Asset<AnimatorController>("AnimatorController")
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Validate([](const AnimatorController& c, ValidationContext& v) {
            if (c.states.empty()) v.Error("states", "an animator needs at least one state");
            std::set<std::string> names;
            // insert reports false for a name already in the set, so the later duplicate gets the
            // error: states idle, wave, idle give one at states[2].name.
            for (size_t i = 0; i < c.states.size(); ++i)
                if (!names.insert(c.states[i].name).second)
                    v.Error("states[" + std::to_string(i) + "].name", "'" + c.states[i].name + "' is already a state");
            // Runs after the set is complete, so a transition may name states in any order. Both
            // ends are checked, and the first letter of the field name selects the member.
            for (size_t i = 0; i < c.transitions.size(); ++i)
                for (const char* end : {"from", "to"}) {
                    const std::string& name = end[0] == 'f' ? c.transitions[i].from : c.transitions[i].to;
                    if (!names.count(name))
                        v.Error("transitions[" + std::to_string(i) + "]." + end, "'" + name + "' is not a state");
                }
        });
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Validate([](const Animator& a, ValidationContext& v) {
            if (!a.controller) v.Error("controller", "an animator needs its controller file");
        });

    registry.Struct<DirectionalAnimationSet8>("DirectionalAnimationSet8")
        .Field("up", &DirectionalAnimationSet8::up)
        .Field("upRight", &DirectionalAnimationSet8::upRight)
        .Field("right", &DirectionalAnimationSet8::right)
        .Field("downRight", &DirectionalAnimationSet8::downRight)
        .Field("down", &DirectionalAnimationSet8::down)
        .Field("downLeft", &DirectionalAnimationSet8::downLeft)
        .Field("left", &DirectionalAnimationSet8::left)
        .Field("upLeft", &DirectionalAnimationSet8::upLeft);
}

}  // namespace vek::engine
