/*
 * Describes the bullet markers, tracks and clips to the content registry and checks the shots they
 * hold. BulletMarker and BulletClip go through one shared helper, so both get the same field names
 * and the same check. That check follows the shot to its template file and looks at the components
 * on the template's root. Problems are added to the ValidationContext under the field concerned,
 * so one pass can report several.
 */
#include "game/bullets/bullet_types.h"

#include "engine/content/assets.h"
#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/bullets/bullet_markers.h"
#include "game/bullets/bullet_tracks.h"
#include "game/effects/effects_types.h"

#include <cmath>
#include <string>
#include <vector>

namespace vek::game {

namespace {

// Scans the top-level "components" sequence for an entry whose scalar `type` equals the one asked
// for. The form of each node is tested before it is read, so a document or entry of another shape
// counts as "not found".
bool HasRootComponent(const YAML::Node& document, std::string_view type) {
    const YAML::Node components = document.IsMap() ? document["components"] : YAML::Node();
    if (!components || !components.IsSequence()) return false;
    for (const YAML::Node& c : components)
        if (c.IsMap() && c["type"] && c["type"].IsScalar() && c["type"].Scalar() == type) return true;
    return false;
}

/// A bullet template is a pooled template whose root is an actor with a skill player.
void CheckBulletTemplate(const engine::AssetPath& path, engine::ValidationContext& v) {
    constexpr std::string_view kField = "子弹预制体";
    if (!path) {
        v.Error(kField, "a bullet needs its template");
        return;
    }
    // Its result is not looked at here: the root check below still runs after this one has
    // reported something.
    CheckEffectTemplate(path, kField, v);
    engine::Assets* assets = v.GetAssets();
    // Without an asset store the file cannot be opened, so the root check is skipped and no error
    // is added.
    if (!assets) return;
    std::vector<engine::ContentError> unused;  // a file that does not parse is reported where it is read
    const YAML::Node* document = assets->Document(path.Path(), unused);
    if (!document) return;
    std::string missing;
    // Both types are tested before reporting, so a root lacking both gives one error reading
    // "StateManager and AnimationManager".
    for (std::string_view type : {"StateManager", "AnimationManager"})
        if (!HasRootComponent(*document, type)) missing += (missing.empty() ? "" : " and ") + std::string(type);
    if (!missing.empty())
        v.Error(kField, "the bullet template '" + path.Path() + "' has no " + missing +
                            " at its root: a bullet is an actor that plays the skill it is given");
}

// No check stops the next one. Each offset component is tested by itself, so a NaN in both x and y
// reports the same field twice.
void CheckShot(const BulletShot& shot, engine::ValidationContext& v) {
    CheckBulletTemplate(shot.子弹预制体, v);
    if (shot.技能名称.empty()) v.Error("技能名称", "a bullet needs the skill it starts");
    for (float value : {shot.位置偏移.x, shot.位置偏移.y, shot.位置偏移.z})
        if (!std::isfinite(value)) v.Error("位置偏移", "must be finite");
    for (float value : {shot.旋转偏移.x, shot.旋转偏移.y, shot.旋转偏移.z})
        if (!std::isfinite(value)) v.Error("旋转偏移", "must be finite");
}

// T needs the shot's members under these names. The builder may be a temporary, so the returned
// reference must not be kept beyond the calling statement.
template <typename T>
engine::TypeBuilder<T>& ShotFields(engine::TypeBuilder<T>&& builder) {
    return builder.Field("子弹预制体", &T::子弹预制体)
        .Field("OtherName", &T::OtherName)
        .Field("技能名称", &T::技能名称)
        .Field("子弹类型", &T::子弹类型)
        .Field("位置偏移", &T::位置偏移)
        .Field("旋转偏移", &T::旋转偏移)
        .Validate([](const T& shot, engine::ValidationContext& v) { CheckShot(shot, v); });
}

}  // namespace

void CheckBulletShot(const BulletShot& shot, engine::ValidationContext& v) { CheckShot(shot, v); }

void RegisterBulletTypes(engine::TypeRegistry& registry) {
    using engine::RegisterMarkerKind;
    registry.Enum<BulletType>("BulletType", {{"Default", 0}, {"AttactTarget", 1}, {"world", 2}, {"Thunder", 3}});

    ShotFields(RegisterMarkerKind<BulletMarker>(registry, "BulletMarker"));
    RegisterMarkerKind<ControlMarker>(registry, "ControlMarker")
        .Field("子弹名称", &ControlMarker::子弹名称)
        .Field("技能名称", &ControlMarker::技能名称);
    RegisterMarkerKind<DestoryMarker>(registry, "DestoryMarker");
    RegisterMarkerKind<ThunderSwitchMarker>(registry, "ThunderSwitchMarker").Field("开启", &ThunderSwitchMarker::开启);

    ShotFields(engine::RegisterTrackKind<BulletTrack, BulletClip>(registry, "BulletTrack", "BulletClip"));
    engine::RegisterTrackKind<BulletSwitchTrack, BulletSwitchClip>(registry, "BulletSwitchTrack", "BulletSwitchClip")
        .Field("子弹名称", &BulletSwitchClip::子弹名称)
        .Field("技能名称", &BulletSwitchClip::技能名称);
}

}  // namespace vek::game
