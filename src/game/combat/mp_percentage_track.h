// The MP track: grants the player character a fraction of its missing MP when a clip starts.
//
// Contract: on the first start of the clip for this behaviour (`m_JumpPlay`), P = the
// GameManager's `playerState` gets AddMP((P.MaxMP - P.NowMP) * p); nothing happens at any other
// time. Without a GameManager or a player character nothing happens and the behaviour may act on
// a later start.
#pragma once

#include "engine/sequencer/sequence.h"

#include <memory>

namespace vek::game {

struct MPPercentageTrack : engine::SequenceTrack {};

struct MPPercentageClip : engine::ClipSettings {
    /// Fraction of the missing MP to grant, normally 0 .. 1.
    float p = 0.0f;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class MPPercentageBehaviour : public engine::ClipBehaviour {
public:
    explicit MPPercentageBehaviour(const MPPercentageClip& clip) : p(clip.p) {}

    void OnClipStarted(const engine::ClipContext& context) override;

    float p;

private:
    bool m_JumpPlay = false;
};

}  // namespace vek::game
