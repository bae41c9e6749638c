/*
 * Plays an interface animation when a clip starts, at most once per behaviour. The clip creates
 * the behaviour, which copies the settings, and m_JumpPlay remembers that it has acted.
 */
#include "game/animation/anim_switch_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> AnimSwitchClip::CreateBehaviour() const {
    return std::make_unique<AnimSwitchBehaviour>(*this);
}

void AnimSwitchBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (m_JumpPlay) return;
    engine::World& world = context.player.GetWorld();
    if (settings.qte没满的时候跳过) {
        const GameManager* game = GameManager::Instance(world);
        const StateManager* player = game ? game->playerState.Get() : nullptr;
        if (!player) return;
        // With MaxMP 100 the limit is 99: 98.5 returns with the flag still unset, 99 goes on.
        if (player->NowMP < player->MaxMP - 1.0f) return;
    }
    if (PassesProgress(world, settings.阶段)) {
        UIManager* ui = UIManager::Instance(world);
        if (!ui) return;
        ui->动画Play(settings.主体, settings.动画名称);
    }
    m_JumpPlay = true;
}

}  // namespace vek::game
