#include "game/show/show_tracks.h"

#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/clip_actor.h"
#include "game/actor/state_manager.h"

namespace vek::game {

namespace {

constexpr std::string_view kSuperShowTrack = "Super Show Track";

}  // namespace

std::unique_ptr<engine::ClipBehaviour> SuperShowClip::CreateBehaviour() const {
    return std::make_unique<SuperShowBehaviour>(*this);
}

BulletShot SuperShowClip::Shot() const {
    BulletShot shot;
    shot.子弹预制体 = 子弹预制体;
    shot.技能名称 = 技能名称;
    shot.子弹类型 = 子弹类型;
    shot.位置偏移 = 位置偏移;
    shot.旋转偏移 = 旋转偏移;
    return shot;
}

void SuperShowBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (sm.Get()) return;
    pd = &context.player;
    sm = BoundComponent<StateManager>(context, kSuperShowTrack);
}

void SuperShowBehaviour::OnClipStarted(const engine::ClipContext& context) {
    StateManager* shooter = sm.Get();
    if (!shooter) return;
    SpawnBullet(context.player.GetWorld(), shot, shooter->GetTransform(), shooter);
}

void SuperShowBehaviour::DropSuperArmor() {
    if (StateManager* shooter = sm.Get()) shooter->superArmorValue = SuperArmorValue::none;
}

void SuperShowBehaviour::OnClipStopped(const engine::ClipContext&) { DropSuperArmor(); }
void SuperShowBehaviour::OnSequenceStopped(const engine::ClipContext&) { DropSuperArmor(); }

}  // namespace vek::game
