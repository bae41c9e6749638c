#include "game/animation/anim_switch_track.h"

#include "game/actor/actor_services.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> AnimSwitchClip::CreateBehaviour() const {
    return std::make_unique<AnimSwitchBehaviour>(*this);
}

void AnimSwitchBehaviour::OnClipStarted(const engine::ClipContext&) {
    if (m_JumpPlay) return;
    if (settings.qte没满的时候跳过) {
        const GameManager* game = GameManager::instance;
        const StateManager* player = game ? game->playerState.Get() : nullptr;
        if (!player) return;
        if (player->NowMP < player->MaxMP - 1.0f) return;
    }
    if (PassesProgress(settings.阶段)) {
        ActorInterfaceService* ui = ActorInterfaceService::instance;
        if (!ui) return;
        ui->动画Play(settings.主体, settings.动画名称);
    }
    m_JumpPlay = true;
}

}  // namespace vek::game
