/*
 * Hands the authored fields of each marker to one service: audio, camera or interface. An Excute
 * looks its service up anew through the receiving object's world, keeps nothing between calls and
 * returns without a log line when the service is missing. Interface kinds with a phase set ask
 * PassesProgress before they look for the UIManager. The registration at the end ties each kind
 * and field to its content name and adds the checks on durations.
 */
#include "game/markers/service_markers.h"

#include "engine/audio/audio_types.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/actor/state_manager.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/ui/ui_manager.h"

namespace vek::game {
namespace {

engine::World& WorldOf(const engine::Transform& parent) { return parent.GetObject().GetWorld(); }

/// False when the marker should skip: the player's MP is below its maximum minus 1, or no player.
bool QteGaugeFull(engine::World& world) {
    // The MP read is that of the GameManager's player, whichever object received the marker. With
    // a MaxMP of 100, 99 counts as full and 98.5 does not.
    const GameManager* game = GameManager::Instance(world);
    const StateManager* player = game ? game->playerState.Get() : nullptr;
    return player && player->NowMP >= player->MaxMP - 1.0f;
}

// Shared by the validators below. Zero is accepted, so a marker may ask for an immediate change; a
// negative value is reported under the field's content name.
void CheckNotNegative(float value, const char* field, engine::ValidationContext& v) {
    if (value < 0.0f) v.Error(field, "a duration must not be negative");
}

}  // namespace

void SoundMarker::Excute(engine::Transform& parent, StateManager*) const {
    AudioManager* audio = AudioManager::Instance(WorldOf(parent));
    if (!audio) return;
    if (isEnemy)
        audio->playEnemySound(ac);
    else
        audio->playHitSound(ac);
}

void BGMMarker::Excute(engine::Transform& parent, StateManager*) const {
    AudioManager* audio = AudioManager::Instance(WorldOf(parent));
    if (!audio) return;
    // Cleared before the switch so that the random rotation does not replace the track chosen
    // here. This marker never sets it again, so the rotation stays off until other code turns it
    // on.
    audio->随机循环音效开启 = false;
    audio->切换背景音(背景音索引, 过渡时间, 是否等待上个片段结束在切换);
}

void ShakeScreenMarker::Excute(engine::Transform& parent, StateManager*) const {
    CameraManager* camera = CameraManager::Instance(WorldOf(parent));
    if (!camera) return;
    camera->ShakeScreen(velocity, ShakeTime, ShakeCurve, ShakeModel);
}

void UIAnimtionMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    // The gauge is asked only when the flag is set, so a marker without it still plays in a scene
    // that has no player. With it, both this test and the progress test must pass.
    if (qte没满的时候跳过 && !QteGaugeFull(world)) return;
    if (!PassesProgress(world, 阶段)) return;
    if (UIManager* ui = UIManager::Instance(world)) ui->动画Play(主体, 动画名称);
}

void UIColumnMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    if (!PassesProgress(world, 阶段)) return;
    if (UIManager* ui = UIManager::Instance(world)) ui->立柱切换(左);
}

void BorderMarker::Excute(engine::Transform& parent, StateManager*) const {
    // No progress test here: unlike the kinds with a phase set, this one also plays when the scene
    // has no GameManager.
    if (UIManager* ui = UIManager::Instance(WorldOf(parent))) ui->动画Play("边框", AnimName);
}

void BorderLevelChangeMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    if (!PassesProgress(world, 阶段)) return;
    if (UIManager* ui = UIManager::Instance(world)) ui->阶段1边框(Switch);
}

void MoGuTouTipMarker::Excute(engine::Transform& parent, StateManager*) const {
    if (UIManager* ui = UIManager::Instance(WorldOf(parent))) ui->Set摇杆提示Dir(dir);
}

// The strings are the names content uses for kinds and fields, so renaming a C++ member is
// harmless while changing a string breaks the link to stored sequences.
void RegisterServiceMarkers(engine::TypeRegistry& registry) {
    using engine::RegisterMarkerKind;
    RegisterMarkerKind<SoundMarker>(registry, "SoundMarker")
        .Field("isEnemy", &SoundMarker::isEnemy)
        .Field("ac", &SoundMarker::ac);
    RegisterMarkerKind<BGMMarker>(registry, "BGMMarker")
        .Field("背景音索引", &BGMMarker::背景音索引)
        .Field("过渡时间", &BGMMarker::过渡时间)
        .Field("是否等待上个片段结束在切换", &BGMMarker::是否等待上个片段结束在切换)
        .Validate(
            [](const BGMMarker& m, engine::ValidationContext& v) { CheckNotNegative(m.过渡时间, "过渡时间", v); });
    RegisterMarkerKind<ShakeScreenMarker>(registry, "ShakeScreenMarker")
        .Field("velocity", &ShakeScreenMarker::velocity)
        .Field("ShakeModel", &ShakeScreenMarker::ShakeModel)
        .Field("ShakeCurve", &ShakeScreenMarker::ShakeCurve)
        .Field("ShakeTime", &ShakeScreenMarker::ShakeTime)
        .Validate([](const ShakeScreenMarker& m, engine::ValidationContext& v) {
            // Only the duration is checked; velocity, shape and curve go to the camera as
            // authored.
            CheckNotNegative(m.ShakeTime, "ShakeTime", v);
        });
    RegisterMarkerKind<UIAnimtionMarker>(registry, "UIAnimtionMarker")
        .Field("qte没满的时候跳过", &UIAnimtionMarker::qte没满的时候跳过)
        .Field("主体", &UIAnimtionMarker::主体)
        .Field("动画名称", &UIAnimtionMarker::动画名称)
        .Field("阶段", &UIAnimtionMarker::阶段);
    RegisterMarkerKind<UIColumnMarker>(registry, "UIColumnMarker")
        .Field("左", &UIColumnMarker::左)
        .Field("阶段", &UIColumnMarker::阶段);
    RegisterMarkerKind<BorderMarker>(registry, "BorderMarker").Field("AnimName", &BorderMarker::AnimName);
    RegisterMarkerKind<BorderLevelChangeMarker>(registry, "BorderLevelChangeMarker")
        .Field("阶段", &BorderLevelChangeMarker::阶段)
        .Field("Switch", &BorderLevelChangeMarker::Switch);
    RegisterMarkerKind<MoGuTouTipMarker>(registry, "MoGuTouTipMarker").Field("dir", &MoGuTouTipMarker::dir);
}

}  // namespace vek::game
