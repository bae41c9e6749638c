/*
 * Describes the effect components, the bind enum and two track kinds to the content registry, and
 * attaches the checks that report bad values under the field at fault. Preload entries and effect
 * clips share CheckEffectTemplate, since both name a template that has to survive the round trip
 * from pool to scene and back.
 */
#include "game/effects/effects_types.h"

#include "engine/content/assets.h"
#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/actor/state_manager.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/effects/shader_track.h"
#include "game/effects/vfx_track.h"

#include <cmath>

namespace vek::game {

namespace {

// Excludes NaN as well as infinity and negatives: a NaN delay compares false against every time,
// so it would never elapse.
bool Seconds(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

// Inspects the parsed YAML only; nothing is instantiated to find out whether the template fits.
void CheckEffectTemplate(const engine::AssetPath& path, std::string_view field, engine::ValidationContext& v) {
    engine::Assets* assets = v.GetAssets();
    // Without asset access there is nothing to read, so the path passes unexamined.
    if (!path || !assets) return;
    std::vector<engine::ContentError> unused;  // a file that does not parse is reported where it is read
    const YAML::Node* document = assets->Document(path.Path(), unused);
    if (!document) return;
    // A root that is not a map gives a null node, which is not a scalar and so ends in the same
    // error as a missing name.
    const YAML::Node name = document->IsMap() ? (*document)["name"] : YAML::Node();
    if (!name || !name.IsScalar()) {
        v.Error(field, "'" + path.Path() + "' is not a template: its root needs a name");
        return;
    }
    // A root named "Fire(Blue)" would have its pool under that full name, while its clone
    // "Fire(Blue)(Clone)" yields the key "Fire". There is no return after this error, so a missing
    // timer is reported in the same pass.
    if (name.Scalar().find('(') != std::string::npos)
        v.Error(field, "the effect template '" + path.Path() +
                           "' is named with a '(': its clones could not find their way back to its pool");
    // Looks at the root's own component list only; a timer on a child does not count, because
    // Spawn asks the root object for it.
    bool timed = false;
    if (const YAML::Node components = (*document)["components"]; components && components.IsSequence())
        for (const YAML::Node& c : components)
            timed =
                timed || (c.IsMap() && c["type"] && c["type"].IsScalar() && c["type"].Scalar() == "ResetEffectByTime");
    if (!timed)
        v.Error(field, "the effect template '" + path.Path() +
                           "' has no ResetEffectByTime at its root: a pooled effect returns to its pool by it");
}

void RegisterEffectsTypes(engine::TypeRegistry& registry) {
    registry.Struct<PoolManager::Preload>("PoolPreload")
        .Field("effect", &PoolManager::Preload::effect)
        .Field("count", &PoolManager::Preload::count)
        .Validate([](const PoolManager::Preload& p, engine::ValidationContext& v) {
            // Reported here because CheckEffectTemplate accepts an empty path silently.
            if (!p.effect) v.Error("effect", "a preload entry needs its effect template");
            CheckEffectTemplate(p.effect, "effect", v);
            // Zero is valid: Start then makes the pool but builds no clones for it.
            if (p.count < 0) v.Error("count", "must not be negative");
        });
    registry.Component<PoolManager>("PoolManager")
        .Field("Parent", &PoolManager::Parent)
        .Field("defaultCapacity", &PoolManager::defaultCapacity)
        .Field("maxSize", &PoolManager::maxSize)
        .Field("preload", &PoolManager::preload)
        .Validate([](const PoolManager& p, engine::ValidationContext& v) {
            if (p.defaultCapacity < 0) v.Error("defaultCapacity", "must not be negative");
            if (p.maxSize < 0) v.Error("maxSize", "must not be negative");
        });
    registry.Component<ResetEffectByTime>("ResetEffectByTime")
        .Field("DestoryTime", &ResetEffectByTime::DestoryTime)
        .Field("unbindTime", &ResetEffectByTime::unbindTime)
        .Validate([](const ResetEffectByTime& r, engine::ValidationContext& v) {
            if (!Seconds(r.DestoryTime)) v.Error("DestoryTime", "must be seconds, at least 0");
            if (!Seconds(r.unbindTime)) v.Error("unbindTime", "must be seconds, at least 0");
        });

    // These spellings are the content format, so a file has to write AttactTaget to get the value
    // 4.
    registry.Enum<VFXBindType>("VFXBindType",
                               {{"bind", 0}, {"unbind", 1}, {"WorldPos", 2}, {"Camera", 3}, {"AttactTaget", 4}});
    engine::RegisterTrackKind<VFXTrack, VFXClip>(registry, "VFXTrack", "VFXClip")
        .Field("VFX", &VFXClip::VFX)
        .Field("BindType", &VFXClip::BindType)
        .Field("UnBindTime", &VFXClip::UnBindTime)
        .Field("BindPath", &VFXClip::BindPath)
        .Field("Offset", &VFXClip::Offset)
        .Field("Rot", &VFXClip::Rot)
        .Validate([](const VFXClip& c, engine::ValidationContext& v) {
            if (!c.VFX) v.Error("VFX", "an effect clip needs its effect template");
            CheckEffectTemplate(c.VFX, "VFX", v);
            // Only finiteness is required, so a negative number passes here, unlike unbindTime on
            // the component above.
            if (!std::isfinite(c.UnBindTime)) v.Error("UnBindTime", "must be a finite number of seconds");
        });
    engine::RegisterTrackKind<ShaderTrack, ShaderClip>(registry, "ShaderTrack", "ShaderClip")
        .Field("ShaderValue", &ShaderClip::ShaderValue)
        .Field("Curve", &ShaderClip::Curve)
        .Field("DissolveDir", &ShaderClip::DissolveDir)
        .Field("EndReset", &ShaderClip::EndReset);
}

}  // namespace vek::game
