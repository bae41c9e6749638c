// The animation-switch track: plays an interface animation when its clip starts.
//
// Contract, when the clip starts; a missing service ends it at that step:
// 1. a behaviour that has acted does nothing (`m_JumpPlay`; once per run of the sequence);
// 2. with `qte没满的时候跳过`: while the player's (GameManager::playerState) NowMP is below its
//    MaxMP − 1, nothing, and a later start may still act;
// 3. when the progress test passes: UIManager.动画Play(主体, 动画名称);
// 4. `m_JumpPlay` is set, whether or not step 3 played anything.
// Nothing happens when the clip stops.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/flow/level_state.h"

#include <string>

namespace vek::game {

struct AnimSwitchSettings {
    /// Skip while the QTE gauge is not full.
    bool qte没满的时候跳过 = false;
    /// The interface animator to drive (subject).
    std::string 主体;
    /// The state to play on it (animation name).
    std::string 动画名称;
    /// Progress test (phase set).
    LevelState 阶段 = LevelState::All;
};

struct AnimSwitchTrack : engine::SequenceTrack {};

struct AnimSwitchClip : engine::ClipSettings, AnimSwitchSettings {
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class AnimSwitchBehaviour : public engine::ClipBehaviour {
public:
    explicit AnimSwitchBehaviour(const AnimSwitchSettings& settings) : settings(settings) {}

    void OnClipStarted(const engine::ClipContext& context) override;

private:
    AnimSwitchSettings settings;  // copied from the clip
    bool m_JumpPlay = false;
};

}  // namespace vek::game
