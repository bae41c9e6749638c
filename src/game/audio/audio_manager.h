// The run's audio service: the background music and the hit sound.
//
// Contract:
// - One for the whole run, reached through `AudioManager::Instance(world)`: the first to wake
//   claims it and its object survives scene loads; a later copy (each load of the scene brings
//   one) destroys its own object (engine/core/service.h). Null while none exists.
// - Only the operations today's callers use are declared here. The audio component itself is
//   built with the audio subsystem; until then the class stays abstract, so no scene can hold one,
//   `Instance` is null in the game, and every call into the music ends at that step as a missing
//   service does. Declaring the real class now (rather than a stand-in interface) keeps the
//   callers' code final: the audio subsystem fills these operations in without touching them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/service.h"

namespace vek::game {

class AudioManager : public engine::Component, public engine::Service<AudioManager, engine::ServiceClaim::Survivor> {
public:
    /// 切换背景音: switch to music 背景音索引 (index) with a cross-fade of 过渡时间 (transition
    /// time, seconds of real time), after the current piece ends when 等待播放完再切换 (wait for it
    /// to finish) is set. The one entry for background music.
    virtual void 切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换) = 0;

protected:
    void Awake() override { ClaimService(); }
    void OnDestroy() override { ReleaseService(); }
};

}  // namespace vek::game
