/*
 * Makes the audio manager and the music clip known to the type registry, field by field under
 * string names.
 */
#include "game/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/audio/audio_manager.h"
#include "game/audio/bgm_track.h"

namespace vek::game {

void RegisterAudioServiceTypes(engine::TypeRegistry& registry) {
    // nowIndex and 暂停Index are not registered: they are run state, written by the switches and the
    // pause.
    registry.Component<AudioManager>("AudioManager")
        .Field("背景音源", &AudioManager::背景音源)
        .Field("背景音源2", &AudioManager::背景音源2)
        .Field("受击音效", &AudioManager::受击音效)
        .Field("敌人音效", &AudioManager::敌人音效)
        .Field("bg", &AudioManager::bg)
        .Field("背景音列表", &AudioManager::背景音列表)
        .Field("随机循环音效开启", &AudioManager::随机循环音效开启);

    engine::RegisterTrackKind<BGMTrack, BGMClip>(registry, "BGMTrack", "BGMClip")
        .Field("背景音索引", &BGMClip::背景音索引)
        .Field("过渡时间", &BGMClip::过渡时间)
        .Field("是否等待上个片段结束在切换", &BGMClip::是否等待上个片段结束在切换);
}

}  // namespace vek::game
