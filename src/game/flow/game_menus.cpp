// The game flow's main menu, pause, retry, death and the waits before a reload or the quit.
#include "game/flow/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/render/color_grading.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/ui_button.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/audio/audio_manager.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

namespace {

// The menu and the phases share one scene, so a reload loads this name again and the stored keys
// decide where it begins.
constexpr const char* kGameScene = "Vek";

// The operations the interface's buttons (and input scripts' clicks) name.
constexpr engine::UiOperations::Member<GameManager> kButtonOperations[] = {
    {"主菜单开始游戏", &GameManager::主菜单开始游戏},
    {"主菜单重新开始", &GameManager::主菜单重新开始},
    {"主菜单继续游戏", &GameManager::主菜单继续游戏},
    {"主菜单退出游戏", &GameManager::主菜单退出游戏},
    {"玩家主动暂停", &GameManager::玩家主动暂停},
    {"暂停后继续", &GameManager::暂停后继续},
    {"按键再试一次主动", &GameManager::按键再试一次主动},
    {"暂停后退出", &GameManager::暂停后退出},
    {"角色死亡再试一次", &GameManager::角色死亡再试一次},
    {"角色死亡返回", &GameManager::角色死亡返回},
    {"演出跳转成功", &GameManager::演出跳转成功},
    {"暂停游戏", &GameManager::暂停游戏},
    {"重新开始", &GameManager::重新开始},
};

/// The boss's skill sequence player, or null when the boss or its parts are missing.
engine::SequencePlayer* BossSkillPlayer(const StateManager* boss) {
    if (!boss) return nullptr;
    AnimationManager* animation = boss->am.Get();
    return animation ? animation->pd.Get() : nullptr;
}

// Shows one state of the interface's "菜单" animation. Without a UIManager nothing plays and the
// caller simply goes on, so a reload or quit never depends on the interface.
void PlayMenu(engine::World& world, std::string_view state) {
    if (UIManager* ui = UIManager::Instance(world)) ui->动画Play("菜单", state);
}

}  // namespace

void GameManager::Awake() {
    if (engine::ColorGrading* grading = colorGrading.Get()) grading->SetEnabled(VolumeSwitch);
    // Everything below changes the whole world, so a GameManager that did not get the slot has to
    // leave here.
    if (!ClaimService()) return;
    engine::World& world = GetWorld();
    主导演 = GetObject().GetComponent<engine::SequencePlayer>();
    world.SetTargetFrameRate(FPS);
    // This must happen in Awake: Start reads `Leveltest` to choose the start point. With no
    // override the authored value stands.
    if (const std::optional<LevelTest>& start = world.System<StartOverride>().leveltest) Leveltest = *start;
    engine::EventLog& events = world.Events();
    // The observer captures the world's event log and not this object, so it holds no pointer to a
    // GameManager that a scene load destroys.
    world.GetTime().SetTimeScaleObserver([&events](float scale) { events.Emit("timescale", {{"value", scale}}); });
    world.System<engine::UiOperations>().RegisterAll(*this, kButtonOperations);
}

void GameManager::OnDestroy() {
    // Asked before the slot is released, and only of its holder: a second GameManager being
    // destroyed would otherwise remove the buttons' operations of the live one.
    if (HoldsService()) GetWorld().System<engine::UiOperations>().UnregisterAll(kButtonOperations);
    ReleaseService();
}

// The shared end of continue, retry and return to menu. `realTime` must be true where the time
// scale can be 0, because a scaled wait would never finish there. `fromMenu` is stored before the
// load, since the next scene's GameManager reads it to choose its start: 1 gives the menu, 0 the
// stored checkpoint.
engine::Routine GameManager::ReloadAfter(double seconds, bool realTime, int fromMenu, bool scaleOneAfter) {
    if (realTime)
        co_await engine::WaitRealSeconds{seconds};
    else
        co_await engine::WaitSeconds{seconds};
    engine::World& world = GetWorld();
    // Retry can be pressed while 角色死亡等待 is still fading; that routine then sets the scale to 0
    // during this wait, and this line brings it back to 1 before the load.
    if (scaleOneAfter) world.GetTime().SetTimeScale(1.0f);
    world.System<engine::Prefs>().SetInt("是否从主菜单开始", fromMenu);
    world.LoadScene(kGameScene);
}

// Waits in real time, so the exit animation gets its second and the quit comes at any time scale,
// even 0.
engine::Routine GameManager::QuitAfter(double realSeconds) {
    co_await engine::WaitRealSeconds{realSeconds};
    GetWorld().Quit("主菜单退出游戏");
}

// ---- Main menu -------------------------------------------------------------------------------

void GameManager::主菜单开始游戏() {
    // Progress changes before the opening is looked up, so it is ShowTime even when there is
    // nothing to play; the menu leaves only once the opening has started.
    SetProgress(LevelState::ShowTime);
    if (!PlayDirector(开场演出.Get())) return;
    PlayMenu(GetWorld(), AllEggs() ? "主界面退出有彩蛋" : "主界面退出");
}

// Starts over without a scene load, so the stage is put right in place: checkpoint back to 0,
// model and wall shown, fighters' AI off and dissolve reset, all before the opening plays.
void GameManager::主菜单重新开始() {
    engine::Prefs& prefs = GetWorld().System<engine::Prefs>();
    const bool allEggs = AllEggs();
    prefs.SetInt("是否从主菜单开始", 1);
    prefs.SetInt("阶段", 0);
    if (engine::Object* model = 玩家model.Get()) model->SetActive(true);
    if (engine::Object* wall = 阶段1墙.Get()) wall->SetActive(true);
    SetProgress(LevelState::ShowTime);
    FightersAI(false);
    InitDossolve();
    CameraBrainLate();
    if (!PlayDirector(开场演出.Get())) return;
    PlayMenu(GetWorld(), allEggs ? "主界面重新开始按钮有彩蛋" : "主界面重新开始按钮");
}

void GameManager::主菜单继续游戏() {
    // The reload below waits one scaled second, which would not pass at scale 0. Its flag 0 lets
    // the checkpoint decide: "阶段" = 3 starts in 阶段3.
    GetWorld().GetTime().SetTimeScale(1.0f);
    PlayMenu(GetWorld(), AllEggs() ? "主界面继续按钮有彩蛋" : "主界面继续按钮");
    StartRoutine(ReloadAfter(1.0, false, 0, false));
}

void GameManager::主菜单退出游戏() {
    // A checkpoint other than 0 means there is a game to continue, and the menu with that button
    // has its own exit states.
    const bool canContinue = GetWorld().System<engine::Prefs>().GetInt("阶段") != 0;
    const bool allEggs = AllEggs();
    PlayMenu(GetWorld(), canContinue ? (allEggs ? "主界面有继续退出按钮有彩蛋" : "主界面有继续退出按钮")
                                     : (allEggs ? "主界面退出按钮有彩蛋" : "主界面退出按钮"));
    StartRoutine(QuitAfter(1.0));
}

// ---- Pause -----------------------------------------------------------------------------------

void GameManager::玩家主动暂停() {
    if (暂停中) return;
    engine::World& world = GetWorld();
    engine::Time& time = world.GetTime();
    // Saved before time stops: a pause during a slow lead-in at 0.2 goes back to 0.2, not to 1.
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
    // Beyond stopping time and audio, two sequences are paused by hand: the boss's skills while it
    // is in "Level5_Idle", and the director while it plays the closing.
    if (boss->currentState == "Level5_Idle") {
        engine::SequencePlayer* skills = BossSkillPlayer(boss);
        if (!skills) return;
        skills->Pause();
        world.GetLog().Info("敌人阶段5暂停");
    }
    engine::SequencePlayer* director = 主导演.Get();
    if (!director) return;
    // The director may hold no sequence, so that is tested before the name is read.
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
    PlayMenu(world, "玩家暂停继续");
}

void GameManager::按键再试一次主动() {
    // Time runs again at once, but `暂停中` stays set, so Escape cannot open a second pause during
    // the second before the reload.
    GetWorld().GetTime().SetTimeScale(1.0f);
    PlayMenu(GetWorld(), "玩家暂停重新开始");
    StartRoutine(ReloadAfter(1.0, true, 0, false));
}

void GameManager::暂停后退出() {
    PlayMenu(GetWorld(), "玩家暂停退出");
    // A scaled wait would never end at scale 0, hence real time. Flag 1 puts the menu before the
    // stored checkpoint.
    StartRoutine(ReloadAfter(1.0, true, 1, false));  // the world stays frozen meanwhile
}

// ---- Death -----------------------------------------------------------------------------------

void GameManager::角色死亡暂停() {
    engine::World& world = GetWorld();
    // Set first, so that Escape cannot open the pause screen over the death screen.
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
    // Time still runs at this point; the routine stops it after its fade.
    StartRoutine(角色死亡等待());
}

// Lowers the volume of `bg` by 0.1 ten times, 0.1 s of real time apart: from 1 it reaches about 0
// after one second. The source is looked up again on each pass because it may be gone after a
// wait. Then the boss plays "Death2" and time stops.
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

void GameManager::角色死亡再试一次() {
    GetWorld().GetTime().SetTimeScale(1.0f);
    PlayMenu(GetWorld(), "角色死亡退出");
    StartRoutine(ReloadAfter(1.0, true, 0, true));
}

void GameManager::角色死亡返回() {
    GetWorld().GetTime().SetTimeScale(1.0f);
    PlayMenu(GetWorld(), "角色死亡退出");
    StartRoutine(ReloadAfter(1.0, true, 1, false));
}

// ---- Time-scale helpers ----------------------------------------------------------------------

void GameManager::暂停游戏() { GetWorld().GetTime().SetTimeScale(0.0f); }

// The threshold tells slow motion from a stop: 0.2 becomes 1, while 0 stays 0, so a pause is not
// undone.
void GameManager::重新开始() {
    engine::Time& time = GetWorld().GetTime();
    if (time.TimeScale() > 0.1f) time.SetTimeScale(1.0f);
}

// Sets the scale last, after a short wait, and so overrides whatever changed it in those 0.3 s.
engine::Routine GameManager::二次暂停保险() {
    co_await engine::WaitRealSeconds{0.3};
    GetWorld().GetTime().SetTimeScale(0.0f);
}

}  // namespace vek::game
