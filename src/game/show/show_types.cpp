/*
 * Tells the type registry about the cut-scene tracks, pairing each track type with its clip type,
 * the clip's named fields and, for some, a check of the values. The markers follow through
 * RegisterShowMarkers, so one call covers the tracks and the markers.
 */
#include "game/show/show_types.h"

#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/bullets/bullet_types.h"
#include "game/show/object_tracks.h"
#include "game/show/show_markers.h"
#include "game/show/show_tracks.h"

#include <cmath>

namespace vek::game {

// Call this after the sequencer's and effects types are registered, since the markers registered
// at the end need them.
void RegisterShowTypes(engine::TypeRegistry& registry) {
    using engine::RegisterTrackKind;
    RegisterTrackKind<ActiveTrack, ActiveClip>(registry, "ActiveTrack", "ActiveClip")
        .Field("对象", &ActiveClip::对象)
        .Field("开还是关", &ActiveClip::开还是关);
    RegisterTrackKind<WeaponActiveTrack, WeaponActiveClip>(registry, "WeaponActiveTrack", "WeaponActiveClip")
        .Field("动画棒棒", &WeaponActiveClip::动画棒棒)
        .Field("手上的棒棒", &WeaponActiveClip::手上的棒棒)
        .Field("开动画", &WeaponActiveClip::开动画);
    RegisterTrackKind<ShowVFXTrack, ShowVFXClip>(registry, "ShowVFXTrack", "ShowVFXClip")
        .Field("source", &ShowVFXClip::source)
        .Field("结尾关闭", &ShowVFXClip::结尾关闭);
    RegisterTrackKind<TipScaleTrack, TipScaleClip>(registry, "TipScaleTrack", "TipScaleClip")
        .Field("scale", &TipScaleClip::scale)
        .Validate([](const TipScaleClip& clip, engine::ValidationContext& v) {
            // Zero is accepted: it is the clip's default and stops scaled time for the span. A
            // value such as -0.5 is reported.
            if (clip.scale < 0.0f) v.Error("scale", "a time scale must not be negative");
        });
    // This is the kind name; the behaviour looks for a track named "Shader 2 Track", with spaces.
    RegisterTrackKind<Shader2Track, Shader2Clip>(registry, "Shader2Track", "Shader2Clip")
        .Field("shader参数", &Shader2Clip::shader参数)
        .Field("自定义曲线", &Shader2Clip::自定义曲线)
        .Field("溶解方向", &Shader2Clip::溶解方向);
    RegisterTrackKind<ShowTrack, ShowClip>(registry, "ShowTrack", "ShowClip")
        .Field("响应按键", &ShowClip::响应按键)
        .Field("不跳转", &ShowClip::不跳转)
        .Field("跳转时间", &ShowClip::跳转时间)
        .Validate([](const ShowClip& clip, engine::ValidationContext& v) {
            // -0.5 fails the first test and positive infinity only the second; NaN fails both,
            // because comparing it with 0 is false. Zero passes.
            if (!(clip.跳转时间 >= 0.0f) || !std::isfinite(clip.跳转时间))
                v.Error("跳转时间", "must be a time in the cut-scene, at least 0 s");
        });
    // A Level outside 3 to 20 is accepted here and does nothing when its clip starts.
    RegisterTrackKind<ShowEventTrack, ShowEventClip>(registry, "ShowEventTrack", "ShowEventClip")
        .Field("阶段", &ShowEventClip::阶段)
        .Field("Level", &ShowEventClip::Level);
    // 备注 and 时长 are stored with the clip but do not enter Shot(), so the check below does not see
    // them.
    RegisterTrackKind<SuperShowTrack, SuperShowClip>(registry, "SuperShowTrack", "SuperShowClip")
        .Field("备注", &SuperShowClip::备注)
        .Field("时长", &SuperShowClip::时长)
        .Field("子弹预制体", &SuperShowClip::子弹预制体)
        .Field("技能名称", &SuperShowClip::技能名称)
        .Field("子弹类型", &SuperShowClip::子弹类型)
        .Field("位置偏移", &SuperShowClip::位置偏移)
        .Field("旋转偏移", &SuperShowClip::旋转偏移)
        .Validate([](const SuperShowClip& clip, engine::ValidationContext& v) { CheckBulletShot(clip.Shot(), v); });
    RegisterShowMarkers(registry);
}

}  // namespace vek::game
