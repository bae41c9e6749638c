// The hit track ("HitTrack"): clips with hit-stop settings that no run-time rule reads (the
// hit-stop lengths come from the attack clip). Its behaviour finds its actor, the StateManager on
// the object bound to the sequence's first track named exactly "HitTrack", and does nothing else.
// The skill's on-hit markers sit on a different track, named "Hit Track" (WeaponManager).
#pragma once

#include "engine/core/handle.h"
#include "engine/sequencer/sequence.h"

#include <memory>

namespace vek::game {

class StateManager;

struct HitTrack : engine::SequenceTrack {};

struct HitClip : engine::ClipSettings {
    /// Rendered frames.
    int MyStopFrame = 0;
    /// Rendered frames.
    int EnemyStopFrame = 0;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class HitBehaviour : public engine::ClipBehaviour {
public:
    explicit HitBehaviour(const HitClip& clip) : EnemyStopFrame(clip.EnemyStopFrame), MyStopFrame(clip.MyStopFrame) {}

    void OnSequenceStarted(const engine::ClipContext& context) override;

    int EnemyStopFrame;
    int MyStopFrame;
    engine::Weak<StateManager> sm;
};

}  // namespace vek::game
