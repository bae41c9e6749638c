// The music track: a plain track of BGMClip, bound to nothing; each clip switches the music once.
//
// Contract:
// - When the clip starts playing for the first time in its behaviour's life: the playlist flag
//   `随机循环音效开启` of the audio service is cleared and `切换背景音` is called with the clip's
//   index, transition and wait flag. The play head re-entering the clip, or the same behaviours
//   replaying, switch nothing more; a sequence started anew builds new behaviours and fires again.
// - Without the audio service the clip does nothing (and stays unfired).
#pragma once

#include "engine/sequencer/sequence.h"

#include <memory>

namespace vek::game {

struct BGMTrack : engine::SequenceTrack {};

struct BGMClip : engine::ClipSettings {
    int 背景音索引 = 0;                      // the music to switch to
    float 过渡时间 = 0.1f;                   // cross-fade, seconds of real time
    bool 是否等待上个片段结束在切换 = true;  // wait for the current piece to end first

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class BGMBehaviour : public engine::ClipBehaviour {
public:
    explicit BGMBehaviour(const BGMClip& clip);

    void OnClipStarted(const engine::ClipContext& context) override;

    int 背景音索引;
    float 过渡时间;
    bool 是否等待上个片段结束在切换;

private:
    bool m_JumpPlay = false;
};

}  // namespace vek::game
