/*
 * Turns a music clip into a single request to the audio service.
 */
#include "game/audio/bgm_track.h"

#include "engine/sequencer/sequence_player.h"
#include "game/audio/audio_manager.h"

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> BGMClip::CreateBehaviour() const {
    return std::make_unique<BGMBehaviour>(*this);
}

BGMBehaviour::BGMBehaviour(const BGMClip& clip)
    : 背景音索引(clip.背景音索引),
      过渡时间(clip.过渡时间),
      是否等待上个片段结束在切换(clip.是否等待上个片段结束在切换) {}

void BGMBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (m_JumpPlay) return;
    AudioManager* music = AudioManager::Instance(context.player.GetWorld());
    if (!music) return;
    // Cleared before the switch, so a running playlist ends at its next check instead of replacing
    // this piece.
    music->随机循环音效开启 = false;
    music->切换背景音(背景音索引, 过渡时间, 是否等待上个片段结束在切换);
    m_JumpPlay = true;
}

}  // namespace vek::game
