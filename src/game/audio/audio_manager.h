// The run's audio service: background music on two cross-faded sources, the phase-4 playlist,
// the pause music, the hurt dip, and one-shot hit and enemy sounds.
//
// Contract:
// - One for the whole run, reached through `AudioManager::Instance(world)`: the first to wake
//   claims it and its object survives scene loads; a later copy (each load of the scene brings
//   one) destroys its own object (engine/core/service.h). Null while none exists.
// - Every wait is in seconds of real time, so fades run at the same pace while the game is paused
//   (time scale 0). The wait routines run on this component: stopping all of them (a switch to
//   music 0 or 22, `暂停`) ends every fade at its current volumes and ends the playlist.
// - The audible music source plays at 0.5, the silent one is at 0 and stopped. A fade of T
//   seconds makes one step per whole i < T / 0.1 (none for T = 0): +0.05 / T on the rising source,
//   -0.05 / T on the falling one, then 0.1 s; then exactly 0.5 and 0, and the falling one stops.
// - The new piece goes to `背景音源` (A) unless A is playing, then to `背景音源2` (B).
// - "The game is paused" is `GameManager::暂停中`; a switch that would begin while paused, or
//   with no game flow in the scene to ask, is dropped; a fade step that finds it so ends there and
//   leaves both volumes as they are. The pause switch (`暂停`) never asks.
// - A missing source or a music index outside `背景音列表` ends the operation at the step that
//   needs it; the music stays as it is.
// - Events: `music` {index} when a switch sets `nowIndex` and starts its piece; `sound`
//   {source: "hit" | "enemy", clip: the clip's name} for each one-shot sound played.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/service.h"

#include <vector>

namespace vek::engine {
class AudioSource;
}

namespace vek::game {

class AudioManager final : public engine::Component,
                           public engine::Service<AudioManager, engine::ServiceClaim::Survivor> {
public:
    /// Music indices the game relies on.
    static constexpr int kMenuMusic = 22;     // the main menu and the pause
    static constexpr int kPlaylistFirst = 9;  // the phase-4 playlist: 9 .. 17
    static constexpr int kPlaylistLast = 17;

    engine::Weak<engine::AudioSource> 背景音源;    // music source A
    engine::Weak<engine::AudioSource> 背景音源2;   // music source B
    engine::Weak<engine::AudioSource> 受击音效;    // the hit sound
    engine::Weak<engine::AudioSource> 敌人音效;    // the enemy sound
    engine::Weak<engine::AudioSource> bg;          // authored; not used here
    int nowIndex = 0;                              // the music now playing
    int 暂停Index = 0;                             // the music playing when the pause began
    std::vector<engine::AudioClipRef> 背景音列表;  // the music, by index
    bool 随机循环音效开启 = true;                  // the phase-4 playlist keeps running while set

    /// 切换背景音: switch to music 背景音索引 with a cross-fade of 过渡时间 seconds, once the piece
    /// now playing has ended when 等待播放完再切换 is set. Music 0 and 22 first end the playlist
    /// and every running routine; the index already playing starts nothing.
    void 切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换);
    /// 暂停切换背景音: the pause switch to music 背景音索引 (see 开始暂停切换背景音).
    void 暂停切换背景音(int 背景音索引, float 过渡时间);
    /// 随机音效播放: music 9 at once, then every 8 s a random pick from [start, end) once the
    /// current piece ends, while 随机循环音效开启 holds.
    void 随机音效播放(int 随机开始索引, int 随机结束索引, float 过渡时间);
    /// 音量设置: both music sources from 0.5 to 目标大小 over 过渡时间 seconds.
    void 音量设置(float 目标大小, float 过渡时间);
    /// 开始游戏: the music of phase 1 to 4 (other values: nothing).
    void 开始游戏(int 阶段);
    /// 受伤: lowers the music for 音量缩小时间 seconds (the hurt dip).
    void 受伤(float 音量缩小时间);
    /// 暂停: remembers the music and fades to the pause music over 0.5 s, even while paused.
    void 暂停();
    /// 继续播放: back to the remembered music over 0.2 s, or the playlist from 9 if it was one.
    void 继续播放();
    /// Plays `ac` from its start on 受击音效, cutting off what plays there.
    void playHitSound(const engine::AudioClipRef& ac);
    /// The same on 敌人音效.
    void playEnemySound(const engine::AudioClipRef& ac);

    // ---- The wait routines (started on this component) ----
    engine::Routine 开始切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换);
    engine::Routine 开始暂停切换背景音(int 背景音索引, float 过渡时间);
    engine::Routine 开始随机音效播放(int 随机开始索引, int 随机结束索引, float 过渡时间);
    /// The volume fade; the game flow also starts it directly.
    engine::Routine 开始音量设置(float 音量大小, float 过渡时间);
    engine::Routine 玩家受伤(float 音量缩小时间);

protected:
    void Awake() override { ClaimService(); }
    void OnDestroy() override { ReleaseService(); }

private:
    struct Pair {
        engine::AudioSource* rising;
        engine::AudioSource* falling;
    };
    /// The sources of the next switch, or both null when one is missing.
    Pair ChooseSources() const;
    /// Both switch routines: the normal one waits for the piece to end when asked, is dropped
    /// while paused and ends its fade when a step finds the game paused; the pause switch
    /// (`pauseSwitch`) sets nowIndex first and never asks.
    engine::Routine RunSwitch(int index, float time, bool waitForEnd, bool pauseSwitch);
    bool Paused() const;
    /// Adds `delta` to both music sources (each read back and written again).
    void AddToMusic(float delta);
    void SetMusic(float volume);
    void PlayOn(engine::AudioSource* source, const engine::AudioClipRef& ac, const char* channel);
};

}  // namespace vek::game
