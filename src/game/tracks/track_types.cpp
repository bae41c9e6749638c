/*
 * Describes five track kinds to the content registry, so that clip settings can be filled from
 * content by field name. Two enums come first, then each track type is paired with its clip type,
 * whose fields are bound through member pointers. The scale track also checks its value.
 */
#include "game/tracks/track_types.h"

#include "engine/content/type_registry.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/tracks/delivery_scale_tracks.h"
#include "game/tracks/rotation_tracks.h"

namespace vek::game {

void RegisterTrackTypes(engine::TypeRegistry& registry) {
    // The numbers repeat the enumerator values in rotation_tracks.h; change both together, or a
    // name in content would select another mode.
    registry.Enum<RotType>("RotType", {{"Constant", 0}, {"NowPos", 1}, {"Fixed", 2}});
    registry.Enum<LookDir>("LookDir", {{"Left", 0}, {"Right", 1}, {"Near", 2}});

    engine::RegisterTrackKind<RotTrack, RotClip>(registry, "RotTrack", "RotClip")
        .Field("rotType", &RotClip::rotType)
        .Field("RotSpeed", &RotClip::RotSpeed)
        .Field("SpeedCurve", &RotClip::SpeedCurve)
        .Field("RotOffsetX", &RotClip::RotOffsetX)
        .Field("EndToTarget", &RotClip::EndToTarget);
    engine::RegisterTrackKind<CharacterRotTrack, CharacterRotClip>(registry, "CharacterRotTrack", "CharacterRotClip")
        .Field("SpeedCurve", &CharacterRotClip::SpeedCurve);
    // LookAtTrack names the kind; the behaviour searches the sequence for a track named 锁定轨道, so
    // the two strings are not interchangeable.
    engine::RegisterTrackKind<LookAtTrack, LookAtClip>(registry, "LookAtTrack", "LookAtClip")
        .Field("lookAtType", &LookAtClip::lookAtType)
        .Field("旋转方向", &LookAtClip::旋转方向)
        .Field("speed", &LookAtClip::speed)
        .Field("旋转偏移", &LookAtClip::旋转偏移)
        .Field("转向曲线", &LookAtClip::转向曲线);

    engine::RegisterTrackKind<DeliveryTrack, DeliveryClip>(registry, "DeliveryTrack", "DeliveryClip")
        .Field("传送曲线", &DeliveryClip::传送曲线)
        .Field("是否是动态传送", &DeliveryClip::是否是动态传送)
        .Field("偏移", &DeliveryClip::偏移);
    engine::RegisterTrackKind<ScaleTrack, ScaleClip>(registry, "ScaleTrack", "ScaleClip")
        .Field("锁玩家行为树", &ScaleClip::锁玩家行为树)
        .Field("阶段", &ScaleClip::阶段)
        .Field("取消按键", &ScaleClip::取消按键)
        .Field("scale", &ScaleClip::scale)
        .Validate([](const ScaleClip& clip, engine::ValidationContext& v) {
            // Zero passes, so content may stop time completely; -0.5 is reported against the scale
            // field.
            if (clip.scale < 0.0f) v.Error("scale", "a time scale must not be negative");
        });
}

}  // namespace vek::game
