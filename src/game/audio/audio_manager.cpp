/*
 * Drives the music through routines that step volumes in real time. Both kinds of switch meet in
 * RunSwitch, which picks the two sources, starts the new piece on one and fades the other out.
 * nowIndex links the calls: it filters repeated requests and is what a pause saves. The volume
 * fade and the hurt dip write to the same two sources, outside RunSwitch.
 */
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/flow/game_manager.h"

namespace vek::game {

namespace {

constexpr double kFadeStep = 0.1;  // seconds of real time between fade steps
constexpr float kMusicLevel = 0.5f;
constexpr double kPlaylistPeriod = 8.0;  // seconds of real time between playlist picks

}  // namespace

void AudioManager::切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换) {
    if (背景音索引 == kMenuMusic || 背景音索引 == 0) {
        随机循环音效开启 = false;
        // Must come before the StartRoutine below, or the new switch would be stopped as well.
        StopAllRoutines();
    }
    if (背景音索引 != nowIndex) StartRoutine(开始切换背景音(背景音索引, 过渡时间, 等待播放完再切换));
}

void AudioManager::暂停切换背景音(int 背景音索引, float 过渡时间) {
    StartRoutine(开始暂停切换背景音(背景音索引, 过渡时间));
}

void AudioManager::随机音效播放(int 随机开始索引, int 随机结束索引, float 过渡时间) {
    切换背景音(kPlaylistFirst, 过渡时间, false);
    StartRoutine(开始随机音效播放(随机开始索引, 随机结束索引, 过渡时间));
}

void AudioManager::音量设置(float 目标大小, float 过渡时间) { StartRoutine(开始音量设置(目标大小, 过渡时间)); }

void AudioManager::开始游戏(int 阶段) {
    switch (阶段) {
        case 1: 切换背景音(4, 1.0f, false); break;
        case 2: 切换背景音(7, 1.0f, false); break;
        case 3: 切换背景音(8, 1.0f, false); break;
        case 4:
            随机循环音效开启 = true;
            // The end is exclusive: 17 + 1 lets a pick reach 17.
            随机音效播放(kPlaylistFirst, kPlaylistLast + 1, 0.1f);
            break;
        default: break;
    }
}

void AudioManager::受伤(float 音量缩小时间) { StartRoutine(玩家受伤(音量缩小时间)); }

void AudioManager::暂停() {
    // Saved first, because the pause switch overwrites nowIndex with 22.
    暂停Index = nowIndex;
    StopAllRoutines();
    StartRoutine(开始暂停切换背景音(kMenuMusic, 0.5f));
}

void AudioManager::继续播放() {
    if (暂停Index >= kPlaylistFirst && 暂停Index <= kPlaylistLast) {
        随机循环音效开启 = true;
        随机音效播放(kPlaylistFirst, kPlaylistLast + 1, 0.1f);
    } else {
        // A normal switch, dropped while 暂停中 is set, so the game must count as resumed when the
        // routine asks.
        切换背景音(暂停Index, 0.2f, false);
    }
}

void AudioManager::playHitSound(const engine::AudioClipRef& ac) { PlayOn(受击音效.Get(), ac, "hit"); }

void AudioManager::playEnemySound(const engine::AudioClipRef& ac) { PlayOn(敌人音效.Get(), ac, "enemy"); }

void AudioManager::PlayOn(engine::AudioSource* source, const engine::AudioClipRef& ac, const char* channel) {
    if (!source) return;
    source->SetClip(ac);
    source->Play();
    GetWorld().Events().Emit("sound", {{"source", channel}, {"clip", ac ? ac->Name() : std::string_view()}});
}

engine::Routine AudioManager::开始切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换) {
    return RunSwitch(背景音索引, 过渡时间, 等待播放完再切换, false);
}

engine::Routine AudioManager::开始暂停切换背景音(int 背景音索引, float 过渡时间) {
    return RunSwitch(背景音索引, 过渡时间, false, true);
}

AudioManager::Pair AudioManager::ChooseSources() const {
    engine::AudioSource* a = 背景音源.Get();
    engine::AudioSource* b = 背景音源2.Get();
    if (!a || !b) return {nullptr, nullptr};
    // With neither playing, A rises and B is taken as the falling one.
    return a->IsPlaying() ? Pair{b, a} : Pair{a, b};
}

bool AudioManager::Paused() const {
    const GameManager* flow = GameManager::Instance(GetWorld());
    return !flow || flow->暂停中;
}

engine::Routine AudioManager::RunSwitch(int index, float time, bool waitForEnd, bool pauseSwitch) {
    // Set before the early exits, so a resume request for the earlier music differs from nowIndex
    // and is not filtered out.
    if (pauseSwitch) nowIndex = index;
    const Pair chosen = ChooseSources();
    if (!chosen.rising) co_return;
    // Weak handles, since a source may be destroyed during a wait; they are tested again before
    // their next use.
    engine::Weak<engine::AudioSource> rising(chosen.rising);
    engine::Weak<engine::AudioSource> falling(chosen.falling);
    if (waitForEnd && falling->Clip()) co_await engine::WaitRealSeconds{falling->Clip()->Length() - falling->Time()};
    if (!pauseSwitch && Paused()) co_return;
    if (!rising || !falling || index < 0 || index >= static_cast<int>(背景音列表.size())) co_return;
    // Set only past the checks, so a dropped normal switch keeps the old index and the same
    // request can be made again.
    nowIndex = index;
    rising->SetVolume(0.0f);
    rising->SetClip(背景音列表[static_cast<size_t>(index)]);
    rising->Play();
    GetWorld().Events().Emit("music", {{"index", index}});
    // For 1 s this makes ten steps of 0.05 and for 0.1 s one step of 0.5; for 0 the loop is
    // skipped, so nothing divides by zero.
    for (int i = 0; static_cast<float>(i) < time / static_cast<float>(kFadeStep); ++i) {
        rising->SetVolume(rising->Volume() + 0.05f / time);
        falling->SetVolume(falling->Volume() - 0.05f / time);
        co_await engine::WaitRealSeconds{kFadeStep};
        if (!pauseSwitch && Paused()) co_return;
        if (!rising || !falling) co_return;
    }
    // Evens out what the steps leave over: 0.25 s makes three steps of 0.2, which add up to 0.6.
    rising->SetVolume(kMusicLevel);
    falling->SetVolume(0.0f);
    falling->Stop();
}

engine::Routine AudioManager::开始随机音效播放(int 随机开始索引, int 随机结束索引, float 过渡时间) {
    while (随机循环音效开启) {
        const int picked = GetWorld().GetRandom().Range(随机开始索引, 随机结束索引);
        co_await engine::WaitRealSeconds{kPlaylistPeriod};
        if (!随机循环音效开启 || Paused()) co_return;
        // The pick waits here for the current piece to end, not in a switch of its own, so that a
        // playlist ended meanwhile (by a piece of music of its own) drops it.
        const engine::AudioSource* current = ChooseSources().falling;
        if (current && current->Clip()) co_await engine::WaitRealSeconds{current->Clip()->Length() - current->Time()};
        if (!随机循环音效开启 || Paused()) co_return;
        // A pick equal to nowIndex starts nothing, and the loop goes on to the next pick.
        切换背景音(picked, 过渡时间, false);
    }
}

void AudioManager::AddToMusic(float delta) {
    for (engine::AudioSource* source : {背景音源.Get(), 背景音源2.Get()})
        if (source) source->SetVolume(source->Volume() + delta);
}

void AudioManager::SetMusic(float volume) {
    for (engine::AudioSource* source : {背景音源.Get(), 背景音源2.Get()})
        if (source) source->SetVolume(volume);
}

engine::Routine AudioManager::开始音量设置(float 音量大小, float 过渡时间) {
    SetMusic(kMusicLevel);
    for (int i = 0; static_cast<float>(i) < 过渡时间 * 10.0f; ++i) {
        // A target of 0.2 over 1 s gives ten steps of -0.03.
        AddToMusic((音量大小 - kMusicLevel) / (10.0f * 过渡时间));
        co_await engine::WaitRealSeconds{kFadeStep};
    }
    SetMusic(音量大小);
}

engine::Routine AudioManager::玩家受伤(float 音量缩小时间) {
    constexpr double kDipStep = 0.01;  // seconds of real time
    SetMusic(kMusicLevel);
    // Ten steps of 0.04 take the level from 0.5 to 0.1 in about 0.1 s; the second loop climbs
    // back.
    for (int i = 0; i < 10; ++i) {
        AddToMusic(-0.04f);
        co_await engine::WaitRealSeconds{kDipStep};
    }
    co_await engine::WaitRealSeconds{音量缩小时间};
    for (int i = 0; i < 10; ++i) {
        AddToMusic(0.04f);
        co_await engine::WaitRealSeconds{kDipStep};
    }
    SetMusic(kMusicLevel);
}

}  // namespace vek::game
