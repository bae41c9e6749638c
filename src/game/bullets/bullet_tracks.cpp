/*
 * Lets a sequence clip fire a bullet or command the actor's live bullets, at most once in a
 * behaviour's life.
 */
#include "game/bullets/bullet_tracks.h"

#include "engine/core/object.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> BulletClip::CreateBehaviour() const {
    return std::make_unique<BulletBehaviour>(*this);
}

void BulletBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (m_JumpPlay) return;
    // Set before the actor is looked up, so a start without an actor also uses up the clip.
    m_JumpPlay = true;
    // The shooter's own transform is also the anchor.
    if (StateManager* sm = actor.sm.Get()) SpawnBullet(context.player.GetWorld(), shot, sm->GetTransform(), sm);
}

std::unique_ptr<engine::ClipBehaviour> BulletSwitchClip::CreateBehaviour() const {
    return std::make_unique<BulletSwitchBehaviour>(*this);
}

void BulletSwitchBehaviour::OnClipStarted(const engine::ClipContext&) {
    if (m_JumpPlay) return;
    m_JumpPlay = true;
    if (StateManager* sm = actor.sm.Get()) CommandBullets(*sm, 子弹名称, 技能名称);
}

}  // namespace vek::game
