/*
 * Refills part of the player character's missing MP, at most once per behaviour.
 */
#include "game/combat/mp_percentage_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> MPPercentageClip::CreateBehaviour() const {
    return std::make_unique<MPPercentageBehaviour>(*this);
}

void MPPercentageBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (m_JumpPlay) return;
    const GameManager* game = GameManager::Instance(context.player.GetWorld());
    StateManager* player = game ? game->playerState.Get() : nullptr;
    if (!player) return;
    // With MaxMP 10, NowMP 4 and p 0.5 the grant is 3; at full MP it is 0.
    player->AddMP((player->MaxMP - player->NowMP) * p);
    // Set only after the grant, so a start without a player does not use it up.
    m_JumpPlay = true;
}

}  // namespace vek::game
