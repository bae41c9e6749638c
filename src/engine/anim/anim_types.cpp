#include "engine/anim/anim_types.h"

#include "engine/anim/directional_set.h"
#include "engine/anim/transition.h"
#include "engine/content/type_registry.h"

#include <cmath>

namespace vek::engine {

void RegisterAnimTypes(TypeRegistry& registry) {
    registry.Struct<ClipTransition>("ClipTransition")
        .Field("clip", &ClipTransition::clip)
        .Field("fadeDuration", &ClipTransition::fadeDuration)
        .Field("speed", &ClipTransition::speed)
        .Field("normalizedStartTime", &ClipTransition::normalizedStartTime)
        .Validate([](const ClipTransition& t, ValidationContext& v) {
            if (t.clip.empty()) v.Error("clip", "is required");
            if (!std::isfinite(t.fadeDuration) || t.fadeDuration < 0.0f)
                v.Error("fadeDuration", "must be a finite number of seconds, 0 or more");
            if (!std::isfinite(t.speed)) v.Error("speed", "must be a finite number");
            if (t.normalizedStartTime && !std::isfinite(*t.normalizedStartTime))
                v.Error("normalizedStartTime", "must be a finite number");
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
