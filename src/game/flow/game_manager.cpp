#include "game/flow/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/ui_button.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/audio/audio_manager.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

namespace {

// The operations the pause screen's buttons name.
constexpr engine::UiOperations::Member<GameManager> kOperations[] = {
    {"玩家主动暂停", &GameManager::玩家主动暂停},
    {"暂停后继续", &GameManager::暂停后继续},
};

/// The boss's skill sequence player, or null when the boss or its parts are missing.
engine::SequencePlayer* BossSkillPlayer(const StateManager* boss) {
    if (!boss) return nullptr;
    AnimationManager* animation = boss->am.Get();
    return animation ? animation->pd.Get() : nullptr;
}

}  // namespace

void GameManager::Awake() {
    if (!ClaimService()) return;
    engine::EventLog& events = GetWorld().Events();
    GetWorld().GetTime().SetTimeScaleObserver([&events](float scale) { events.Emit("timescale", {{"value", scale}}); });
    engine::UiOperations& operations = GetWorld().System<engine::UiOperations>();
    operations.RegisterAll(*this, kOperations);
}

void GameManager::OnDestroy() {
    if (HoldsService()) {
        engine::UiOperations& operations = GetWorld().System<engine::UiOperations>();
        operations.UnregisterAll(kOperations);
    }
    ReleaseService();
}

void GameManager::Update() {
    if (!HoldsService()) return;
    if (GetWorld().Input().Down(engine::Key::Escape) && !暂停中 && 游戏进度 != LevelState::主菜单) 玩家主动暂停();
}

void GameManager::玩家主动暂停() {
    if (暂停中) return;
    engine::World& world = GetWorld();
    engine::Time& time = world.GetTime();
    暂停时间缩放存档 = time.TimeScale();
    暂停中 = true;
    time.SetTimeScale(0.0f);
    AudioManager* audio = AudioManager::Instance(world);
    if (!audio) return;
    audio->暂停();
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->动画Play("菜单", "玩家暂停");
    const StateManager* boss = enemyState.Get();
    if (!boss) return;
    if (boss->currentState == "Level5_Idle") {
        engine::SequencePlayer* skills = BossSkillPlayer(boss);
        if (!skills) return;
        skills->Pause();
        world.GetLog().Info("敌人阶段5暂停");
    }
    engine::SequencePlayer* director = 主导演.Get();
    if (!director) return;
    if (director->IsPlaying() && director->Sequence() && director->Sequence()->name == "转阶段4") {
        director->Pause();
        world.GetLog().Info("最后演出播放暂停");
    }
}

void GameManager::暂停后继续() {
    engine::World& world = GetWorld();
    暂停中 = false;
    world.GetTime().SetTimeScale(暂停时间缩放存档);
    AudioManager* audio = AudioManager::Instance(world);
    if (!audio) return;
    audio->继续播放();
    engine::SequencePlayer* skills = BossSkillPlayer(enemyState.Get());
    if (!skills) return;
    // Only a sequence this pause stopped goes on: a finished skill is not started over.
    skills->Resume();
    if (游戏进度 == LevelState::ShowTime) {
        engine::SequencePlayer* director = 主导演.Get();
        if (!director) return;
        director->Resume();  // as for the boss: only what the pause held
    }
    if (UIManager* ui = UIManager::Instance(world)) ui->动画Play("菜单", "玩家暂停继续");
}

void GameManager::角色死亡暂停() {
    engine::World& world = GetWorld();
    暂停中 = true;
    engine::SequencePlayer* director = 主导演.Get();
    if (!director) return;
    director->Stop();
    AudioManager* audio = AudioManager::Instance(world);
    if (!audio) return;
    for (const engine::Weak<engine::AudioSource>* sound : {&audio->受击音效, &audio->敌人音效}) {
        engine::AudioSource* source = sound->Get();
        if (!source) return;
        source->Stop();
    }
    audio->暂停();
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->动画Play("菜单", "角色死亡");
    StartRoutine(角色死亡等待());
}

engine::Routine GameManager::角色死亡等待() {
    for (int i = 0; i < 10; ++i) {
        engine::AudioSource* ambience = bg.Get();
        if (!ambience) co_return;
        ambience->SetVolume(ambience->Volume() - 0.1f);
        co_await engine::WaitRealSeconds{0.1};
    }
    const StateManager* boss = enemyState.Get();
    if (!boss) co_return;
    AnimationManager* animation = boss->am.Get();
    if (!animation) co_return;
    animation->Play("Death2", true);
    GetWorld().GetTime().SetTimeScale(0.0f);
}

void GameManager::暂停游戏() { GetWorld().GetTime().SetTimeScale(0.0f); }

void GameManager::重新开始() {
    engine::Time& time = GetWorld().GetTime();
    if (time.TimeScale() > 0.1f) time.SetTimeScale(1.0f);
}

}  // namespace vek::game
