// The game flow's start-up, per-frame check, phases and cut-scenes (menus, pause and death are in
// game_menus.cpp).
#include "game/flow/game_manager.h"

#include "engine/anim/animation_player.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/prefs.h"
#include "engine/render/color_grading.h"
#include "engine/render/material.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_image.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/actor/tool_class.h"
#include "game/animation/animation_manager.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/ui/ui_manager.h"

#include <cmath>

namespace vek::game {

namespace {

constexpr float kShowDistance = 40.0f;  // units from the centre: the phase-2 cut-scene starts
constexpr float kFadeRange = 25.0f;     // units over which the occlusion fades in before that
constexpr int kMenuCameraPriority = 110;

void SetActive(const engine::Weak<engine::Object>& object, bool active) {
    // An object that is unset or already destroyed is skipped, so callers can pass optional scene
    // references without testing them.
    if (engine::Object* o = object.Get()) o->SetActive(active);
}

// Copies world position and rotation but not scale. Without a pose object the actor stays where it
// is.
void PlaceAt(StateManager& actor, const engine::Weak<engine::Object>& pose) {
    const engine::Object* at = pose.Get();
    if (!at) return;
    engine::Transform& t = actor.GetObject().GetTransform();
    t.SetPosition(at->GetTransform().Position());
    t.SetRotation(at->GetTransform().Rotation());
}

void PlayIdle(StateManager& actor) {
    if (AnimationManager* animation = actor.am.Get()) animation->Play("Idle", false);
}

void SetWalk(StateManager& actor, float x, float y) {
    if (InputManager* input = actor.input.Get()) input->SetWalk(x, y);
}

void ShowModel(StateManager& actor, bool show) {
    // Only the "Model" descendant is switched; the actor's own object stays active, so a hidden
    // fighter can still be placed and given a phase.
    if (engine::Transform* model = ToolClass::DeepFind(actor.GetObject().GetTransform(), "Model"))
        model->GetObject().SetActive(show);
}

void SetPhases(StateManager& boss, StateManager& player, int phase) {
    boss.ChangePhase(phase);
    player.ChangePhase(phase);
}

void Opaque(const engine::Weak<engine::UiImage>& image) {
    if (engine::UiImage* i = image.Get()) i->color = engine::Vec4(1.0f);
}

// The flag is the active state itself: false hides both rows, true brings them back.
void HidePillars(UIManager& ui, bool show) {
    for (const engine::Weak<engine::RectTransform>* row : {&ui.左立柱父物体, &ui.右立柱父物体})
        if (engine::RectTransform* r = row->Get()) r->GetObject().SetActive(show);
}

/// The phase-5 look of the arena and the controls: opaque white buttons, no walls, no pillars.
void PhaseFiveArena(GameManager& flow, UIManager& ui) {
    for (const engine::Weak<engine::UiImage>* image :
         {&ui.蘑菇头image, &ui.攻击按钮image, &ui.闪避按钮image, &ui.QTEImage})
        Opaque(*image);
    for (const engine::Weak<engine::Object>* wall : {&flow.墙1, &flow.墙2, &flow.墙3, &flow.墙4})
        SetActive(*wall, false);
    // 阶段5开始 turns the pillars on again, so they are hidden only between the arena change and that
    // step.
    HidePillars(ui, false);
}

}  // namespace

// Picks the start from a test setting of 1 to 6, or else from the stored values. Stored fromMenu 0
// with checkpoint 2 gives 阶段2; fromMenu 1 gives the main menu but still returns the checkpoint,
// which the menu needs to offer a continue.
StartPoint ChooseStartPoint(LevelTest test, int storedFromMenu, int storedCheckpoint) {
    StartPoint start{storedFromMenu, storedCheckpoint, LevelState::主菜单};
    const int t = static_cast<int>(test);
    // Test 1 yields fromMenu 1 and checkpoint 1, hence the menu with a continue. Tests 2 to 6
    // yield checkpoints 1 to 5, so test 4 starts in 阶段3.
    if (t >= 1 && t <= 6) start = {t == 1 ? 1 : 0, t == 1 ? 1 : t - 1, LevelState::主菜单};
    static constexpr LevelState kByCheckpoint[] = {LevelState::主菜单, LevelState::阶段1, LevelState::阶段2,
                                                   LevelState::阶段3,  LevelState::阶段4, LevelState::阶段5};
    // The range test guards the table index; a stored value such as 9 leaves the progress at the
    // main menu.
    if (start.fromMenu != 1 && start.checkpoint >= 0 && start.checkpoint <= 5)
        start.progress = kByCheckpoint[start.checkpoint];
    return start;
}

void GameManager::Start() {
    // Update has the same guard, so an instance that does not hold the service neither begins the
    // game nor runs its per-frame checks.
    if (HoldsService()) GameBegin();
}

// Removes the occlusion ApproachCheck may have raised, so disabling the component in mid-fade
// leaves none on the material.
void GameManager::OnDisable() { SetOcclusionAlpha(0.0f); }

void GameManager::SetProgress(LevelState state) {
    // Listeners hear "progress" only on a real change, and the field is written before the event,
    // so they already read the new state.
    if (游戏进度 == state) return;
    游戏进度 = state;
    GetWorld().Events().Emit("progress", {{"state", LevelStateName(state)}});
}

void GameManager::SetOcclusionAlpha(float value) {
    if (engine::Material* material = 阶段一遮蔽材质球.GetMutable()) material->SetFloat("_Alpha", value);
}

void GameManager::InitDossolve() {
    // A shader clip can end with this float at its curve's last value, so the flow clears it
    // before a menu, a phase or the phase-2 cut-scene.
    for (const engine::AssetRef<engine::Material>& material : 所有的material)
        if (engine::Material* m = material.GetMutable()) m->SetFloat("_Dissolve", 0.0f);
}

void GameManager::主菜单所有物体Show(bool Switch) {
    for (const engine::Weak<engine::Object>& object : 主菜单所有物体) SetActive(object, Switch);
}

void GameManager::FightersAI(bool on) {
    for (const engine::Weak<StateManager>* actor : {&playerState, &enemyState})
        if (StateManager* sm = actor->Get()) sm->AISwitch(on);
}

// Returns true only if playback was requested; without a director or a timeline nothing is
// touched.
bool GameManager::PlayDirector(const engine::SequenceAsset* timeline) {
    engine::SequencePlayer* director = 主导演.Get();
    if (!director || !timeline) return false;
    director->SetSequence(timeline);
    director->Play();
    return true;
}

void GameManager::StopDirector() {
    if (engine::SequencePlayer* director = 主导演.Get()) director->Stop();
}

void GameManager::CameraBrainLate() {
    CameraManager* cameras = CameraManager::Instance(GetWorld());
    engine::CameraBrain* brain = cameras ? cameras->虚拟相机.Get() : nullptr;
    if (!brain) return;
    brain->updateMethod = engine::CameraUpdateMethod::Late;
    brain->blendUpdateMethod = engine::CameraUpdateMethod::Late;
}

bool GameManager::AllEggs() {
    engine::Prefs& prefs = GetWorld().System<engine::Prefs>();
    return prefs.GetInt("cd1") == 1 && prefs.GetInt("cd2") == 1 && prefs.GetInt("cd3") == 1;
}

void GameManager::GameBegin() {
    engine::World& world = GetWorld();
    engine::Prefs& prefs = world.System<engine::Prefs>();
    // Values 1 to 6 bypass the stored start values, so a test start does not depend on earlier
    // play.
    const bool test = static_cast<int>(Leveltest) >= 1 && static_cast<int>(Leveltest) <= 6;
    const StartPoint start = test ? ChooseStartPoint(Leveltest, 0, 0)
                                  : ChooseStartPoint(Leveltest, prefs.GetInt("是否从主菜单开始"), prefs.GetInt("阶段"));
    const bool allEggs = AllEggs();
    (void)prefs.GetInt("END");  // read at start-up; it decides nothing
    SetProgress(start.progress);
    // Must follow the read above: written earlier, it would send every non-test start to the menu.
    prefs.SetInt("是否从主菜单开始", 1);
    // Slow lead-ins and the ending lower the time scale, the latter to 0, so play has to begin
    // from 1.
    world.GetTime().SetTimeScale(1.0f);
    if (start.progress == LevelState::主菜单)
        SetUpMenu(start.checkpoint, allEggs);
    else
        SetUpPhase(start.progress);
}

// Sets up from the most general to the most specific part: the borders need only the UI, music and
// camera also the audio manager, and the rest both fighters. A missing one ends the set-up there.
void GameManager::SetUpMenu(int checkpoint, bool allEggs) {
    engine::World& world = GetWorld();
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->阶段1边框(true);
    for (const engine::Weak<engine::Object>* border :
         {&ui->演出边框上, &ui->演出边框下, &ui->演出边框左, &ui->演出边框右})
        SetActive(*border, true);
    AudioManager* audio = AudioManager::Instance(world);
    if (!audio) return;
    audio->切换背景音(AudioManager::kMenuMusic, 0.2f, false);
    if (engine::AnimationPlayer* figure = 主菜单玩家动画.Get())
        figure->Play({.clip = "Idle", .normalizedStartTime = std::nullopt});
    if (engine::VirtualCamera* camera = 主菜单相机.Get()) camera->SetPriority(kMenuCameraPriority);
    SetActive(阶段1墙, true);
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return;
    player->AISwitch(false);
    PlayIdle(*player);
    boss->AISwitch(false);
    SetOcclusionAlpha(0.0f);
    InitDossolve();
    ShowModel(*boss, false);
    CameraBrainLate();
    // A checkpoint of 1 to 5 selects the continue menu, anything else the start menu, each with a
    // variant for all eggs found. Checkpoint 3 without all eggs plays "主界面继续"; checkpoint 0 with
    // them plays "主界面开始有彩蛋".
    const bool checkpointExists = checkpoint >= 1 && checkpoint <= 5;
    ui->动画Play("菜单", checkpointExists ? (allEggs ? "主界面继续有彩蛋" : "主界面继续")
                                          : (allEggs ? "主界面开始有彩蛋" : "主界面开始"));
    ui->动画Play("操控", "主界面开始");
    ui->动画Play("边框", "主菜单");
}

// Rebuilds the scene as if the earlier phases had been played. It is called with 阶段1 to 阶段5 only,
// since GameBegin sends the main menu elsewhere and ChooseStartPoint produces no other state.
void GameManager::SetUpPhase(LevelState phase) {
    engine::World& world = GetWorld();
    主菜单所有物体Show(false);
    StopDirector();
    SetOcclusionAlpha(0.0f);
    InitDossolve();
    FightersAI(true);
    UIManager* ui = UIManager::Instance(world);
    AudioManager* audio = AudioManager::Instance(world);
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!ui || !audio || !player || !boss) return;
    const int n = phase == LevelState::阶段1   ? 1
                  : phase == LevelState::阶段2 ? 2
                  : phase == LevelState::阶段3 ? 3
                  : phase == LevelState::阶段4 ? 4
                                               : 5;
    ui->阶段1边框(n != 4);
    if (n <= 3) {
        static constexpr int kMusic[] = {4, 7, 8};
        // Phases 1, 2 and 3 pick entries 4, 7 and 8. Phase 4 uses the random playlist below
        // instead, and phase 5 starts no music here.
        audio->切换背景音(kMusic[n - 1], 1.0f, false);
    } else if (n == 4) {
        audio->随机循环音效开启 = true;
        audio->随机音效播放(AudioManager::kPlaylistFirst, AudioManager::kPlaylistLast + 1, 0.1f);
    }
    SetActive(阶段1墙, n == 1);
    // Phases 2 to 4 share one player position, while the boss uses its phase-2 position from phase
    // 2 through 5.
    PlaceAt(*player, n == 1 ? 主角一阶段位置 : n == 5 ? 主角五阶段位置 : 主角二阶段位置);
    PlaceAt(*boss, n == 1 ? 敌人一阶段位置 : 敌人二阶段位置);
    if (n == 1)
        boss->ChangePhase(0);
    else
        SetPhases(*boss, *player, n - 1);
    if (n <= 3) SetWalk(*player, 1.0f, 0.0f);
    if (n >= 2 && n <= 4) PlayIdle(*boss);
    // The boss stays out of sight until StartPhase2Show turns its model on.
    if (n == 1) ShowModel(*boss, false);
    SetActive(一阶段场景雾, n == 1);
    if (n == 4)
        if (StateManager* thunder = ThunderManagerState.Get()) thunder->AISwitch(true);
    if (n == 5) {
        boss->AddTag("Level4_End");
        PhaseFiveArena(*this, *ui);
        world.GetLog().Info("阶段5");
    }
    // Indexed by n - 1; phases 3 to 5 share one control layout.
    static constexpr const char* kControls[] = {"阶段1开始", "阶段2开始", "阶段3开始", "阶段3开始", "阶段3开始"};
    ui->动画Play("操控", kControls[n - 1]);
    if (n == 4) ui->动画Play("边框", "Idle");
    if (n == 5) ui->动画Play("边框", "受击击飞");
    ui->动画Play("菜单", "阶段开始");
}

void GameManager::Update() {
    if (!HoldsService()) return;
    engine::World& world = GetWorld();
    if (world.Input().Down(engine::Key::Escape) && !暂停中 && 游戏进度 != LevelState::主菜单) 玩家主动暂停();
    // Runs before the cut-scene test, so if it switches to ShowTime the skip key is already tested
    // in the same frame.
    if (游戏进度 == LevelState::阶段1) ApproachCheck();
    if (游戏进度 == LevelState::ShowTime && 演出响应按键) {
        const StateManager* player = playerState.Get();
        const InputManager* input = player ? player->input.Get() : nullptr;
        // The stick stands in for D only, and in either direction: -0.5 counts as well as 0.5.
        // Unlike Down, it stays true for as long as the stick is held over.
        const bool stick = *演出响应按键 == engine::Key::D && input && std::abs(input->Move.x) > 0.2f;
        if (world.Input().Down(*演出响应按键) || stick) 演出跳转成功();
    }
}

void GameManager::ApproachCheck() {
    const StateManager* player = playerState.Get();
    if (!player) return;
    // Distance is measured from this component's own object, which therefore marks the arena's
    // centre.
    const float d = glm::distance(player->GetObject().GetTransform().Position(), GetObject().GetTransform().Position());
    if (d <= kShowDistance) {
        StartPhase2Show();
    } else if (d < kShowDistance + kFadeRange) {
        // Goes from 0 at 65 units to 1 at 40. At 50 units alpha is 1 - 10 / 25 = 0.6 and the
        // volume 0.5 - 0.6 / 5 = 0.38; from 65 outwards nothing is written.
        alpha_ = 1.0f - (d - kShowDistance) / kFadeRange;
        AudioManager* audio = AudioManager::Instance(GetWorld());
        if (!audio) return;
        audio->音量设置(0.5f - alpha_ / 5.0f, 0.0f);
        SetOcclusionAlpha(alpha_);
    }
}

void GameManager::StartPhase2Show() {
    engine::World& world = GetWorld();
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    UIManager* ui = UIManager::Instance(world);
    if (!player || !ui) return;
    SetWalk(*player, 0.0f, 0.0f);
    ui->动画Play("闪避", "闪避按键Idle");
    ui->Set摇杆提示Dir(Dir::none);
    // The fade may have stopped short of full in the last frame before the threshold, so it is
    // completed here.
    alpha_ = 1.0f;
    SetOcclusionAlpha(1.0f);
    SetActive(阶段1墙, false);
    if (!boss) return;
    ShowModel(*boss, true);
    // Leaving 阶段1 ends the approach check in Update, so the cut-scene is not started again on the
    // next frame.
    SetProgress(LevelState::ShowTime);
    PlayIdle(*player);
    player->AISwitch(false);
    boss->AISwitch(false);
    engine::SequencePlayer* director = 主导演.Get();
    if (!director || !转阶段2_TimeLine) return;
    director->SetSequence(转阶段2_TimeLine.Get());
    CameraBrainLate();
    std::vector<ResetEffectByTime*> effects;
    // The effects are collected before the first is removed, so removal cannot disturb the walk
    // over the children.
    GetObject().GetComponentsInChildren(effects);
    for (ResetEffectByTime* effect : effects) effect->销毁();
    InitDossolve();
    if (CameraManager* cameras = CameraManager::Instance(world))
        cameras->CameraPrioritySet("Idle", kCameraPriorityRest);
    // Playback starts last, once the camera, leftover effects and dissolve values are ready for
    // the first frame.
    director->Play();
}

// ---- Phase operations ----------------------------------------------------------------------

void GameManager::开场演出结束() {
    SetProgress(LevelState::阶段1);
    StopDirector();
    FightersAI(true);
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return;
    SetWalk(*player, 1.0f, 0.0f);
    boss->ChangePhase(0);
    // The checkpoint is the index GameBegin looks up on a later start: 1 resumes in 阶段1. It is
    // saved only if both fighters exist.
    GetWorld().System<engine::Prefs>().SetInt("阶段", 1);
}

void GameManager::转阶段1结束() {
    SetProgress(LevelState::阶段2);
    StopDirector();
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return;
    // Phase index 1 belongs to 阶段2, the same pairing SetUpPhase makes with n - 1.
    SetPhases(*boss, *player, 1);
    player->AISwitch(true);
    PlayIdle(*player);
    // Releases the on-screen stick so that a push from before or during the cut-scene does not
    // carry into play.
    if (InputManager* input = player->input.Get())
        if (engine::FixedJoystick* stick = input->fj.Get()) stick->OnPointerUp();
    boss->AISwitch(true);
    GetWorld().System<engine::Prefs>().SetInt("阶段", 2);
}

// Progress changes even when a fighter is missing; the result tells the caller whether the phase
// was applied and its own extras should follow.
bool GameManager::EnterPhase(LevelState state, int phase) {
    SetProgress(state);
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return false;
    SetPhases(*boss, *player, phase);
    return true;
}

// Maps a step number to a flow operation. The numbers are steps, not phases: 5 closes 阶段4 and 6
// opens the fight of 阶段5. Other values do nothing and return false.
bool GameManager::RunPhaseStep(int level) {
    switch (level) {
        case 3: 阶段3开始(); return true;
        case 4: 阶段4开始(); return true;
        case 5: 阶段4结束(); return true;
        case 6: 阶段5开始(); return true;
        case 7: 阶段5结束(); return true;
        case 8: 最后B的初始化(); return true;
        default: return false;
    }
}

// Needs no extras, so the result is ignored. It writes no checkpoint itself, and neither does
// 阶段4开始.
void GameManager::阶段3开始() { EnterPhase(LevelState::阶段3, 2); }

void GameManager::阶段4开始() {
    if (!EnterPhase(LevelState::阶段4, 3)) return;
    UIManager* ui = UIManager::Instance(GetWorld());
    if (!ui) return;
    ui->阶段1边框(false);
    AudioManager* audio = AudioManager::Instance(GetWorld());
    if (!audio) return;
    // Repeats the audio set-up of SetUpPhase for phase 4, so arriving by play or by checkpoint
    // sounds the same; a change to one belongs in both.
    audio->随机循环音效开启 = true;
    audio->随机音效播放(AudioManager::kPlaylistFirst, AudioManager::kPlaylistLast + 1, 0.1f);
}

void GameManager::阶段4结束() {
    // Progress already becomes 阶段5 with fighter phase 4. 阶段5开始 later raises the fighters to 5
    // without touching the progress.
    if (!EnterPhase(LevelState::阶段5, 4)) return;
    // A scene without the thunder actor has nothing to switch off; the checkpoint still counts.
    if (StateManager* thunder = ThunderManagerState.Get()) thunder->AISwitch(false);
    GetWorld().System<engine::Prefs>().SetInt("阶段", 5);
    if (UIManager* ui = UIManager::Instance(GetWorld())) PhaseFiveArena(*this, *ui);
}

void GameManager::阶段5开始() {
    UIManager* ui = UIManager::Instance(GetWorld());
    if (!ui) return;
    ui->动画Play("操控", "阶段3开始");
    if (engine::UiAnimator* hp = ui->星星血量.Get()) hp->PlayFromStart("血量展开");
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return;
    SetPhases(*boss, *player, 5);
    player->AddTag("Level5");
    HidePillars(*ui, true);
    SetActive(阶段1墙, false);
}

void GameManager::阶段5结束() {
    // Stored before the cut-scene starts, so the ending counts even if the player quits while it
    // runs.
    GetWorld().System<engine::Prefs>().SetInt("END", 1);
    转阶段4开始();
}

void GameManager::转阶段4开始() {
    // ShowTime is also what lets Update listen for the skip key.
    SetProgress(LevelState::ShowTime);
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    if (!player || !boss) return;
    PlayIdle(*player);
    FightersAI(false);
    engine::SequencePlayer* director = 主导演.Get();
    if (!director || !转阶段4_TimeLine) return;
    director->SetSequence(转阶段4_TimeLine.Get());
    CameraBrainLate();
    director->Play();
}

bool GameManager::StageClosingReplay() {
    StateManager* player = playerState.Get();
    StateManager* boss = enemyState.Get();
    // All requirements are tested before the first change, so false means the scene was left as it
    // was.
    if (!player || !boss || !主角五阶段位置.Get() || !敌人二阶段位置.Get()) return false;
    PlaceAt(*player, 主角五阶段位置);
    PlaceAt(*boss, 敌人二阶段位置);
    ShowModel(*boss, true);
    主菜单所有物体Show(false);
    SetActive(阶段1墙, false);
    SetActive(一阶段场景雾, false);
    return true;
}

void GameManager::最后B的初始化() {
    StateManager* boss = enemyState.Get();
    if (!boss) return;
    if (AnimationManager* animation = boss->am.Get()) animation->Play("END_Wait2", true);
    boss->AISwitch(false);
}

void GameManager::最后的演出结束() {
    engine::World& world = GetWorld();
    // Being back in the main-menu state also keeps Escape from opening the pause menu over the
    // ending.
    SetProgress(LevelState::主菜单);
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->动画Play("菜单", "主界面END");
    if (engine::VirtualCamera* camera = 主菜单相机.Get()) camera->SetPriority(kMenuCameraPriority);
    world.System<engine::Prefs>().SetInt("是否从主菜单开始", 1);
    if (engine::UiAnimator* words = ui->结束语.Get()) words->PlayFromStart("结束语开始");
    // Time stays stopped until something sets the scale again, as GameBegin does.
    world.GetTime().SetTimeScale(0.0f);
}

// ---- Cut-scene control ---------------------------------------------------------------------

void GameManager::开始演出(const engine::SequenceAsset* timeline, bool 是否循环) {
    FightersAI(false);
    engine::SequencePlayer* director = 主导演.Get();
    if (!director || !timeline) return;
    director->SetSequence(timeline);
    // Only ever switches looping on; with false the director keeps the wrap mode it already has.
    if (是否循环) director->wrapMode = engine::WrapMode::Loop;
    director->Play();
}

void GameManager::演出跳转成功() {
    if (游戏进度 != LevelState::ShowTime) return;
    // With 不跳转 set, the press is only recorded and the play head stays put; otherwise it moves to
    // 跳转时间, and without a director nothing is recorded.
    if (!不跳转) {
        engine::SequencePlayer* director = 主导演.Get();
        if (!director) return;
        director->SetTime(跳转时间);
    }
    跳转成功 = true;
}

// Moves the play head to the caller's time whatever the progress is, and does not consult 不跳转.
void GameManager::演出跳转失败(float 时间) {
    engine::SequencePlayer* director = 主导演.Get();
    if (!director) return;
    director->SetTime(时间);
    跳转成功 = true;
}

void GameManager::演出测试() { GetWorld().GetLog().Error("跳转成功"); }

// Loads the timeline and slows the game to a fifth, but does not start playback: the calling
// routine does so after its wait. Null means nothing was changed.
engine::SequencePlayer* GameManager::CueSlowShow(const engine::SequenceAsset* timeline) {
    engine::SequencePlayer* director = 主导演.Get();
    if (!director || !timeline) return nullptr;
    director->SetSequence(timeline);
    GetWorld().GetTime().SetTimeScale(0.2f);
    return director;
}

void GameManager::EndSlowLeadIn() {
    engine::Time& time = GetWorld().GetTime();
    // From 0.2 the scale returns to 1, while a pause at 0 stays at 0.
    if (time.TimeScale() > 0.1f) time.SetTimeScale(1.0f);  // unless something stopped time meanwhile
}

engine::Routine GameManager::changePhase2() {
    if (!CueSlowShow(转阶段2_TimeLine.Get())) co_return;
    co_await engine::WaitSeconds{0.2};
    EndSlowLeadIn();
    // Looked up again because the director may have been destroyed during the wait.
    engine::SequencePlayer* director = 主导演.Get();
    if (!director) co_return;
    director->Play();
    // The stop follows a fixed wait, not the timeline's own end, so a longer timeline would be cut
    // off here.
    co_await engine::WaitSeconds{11.0};
    StopDirector();
    FightersAI(true);
}

engine::Routine GameManager::changePhase4() {
    GetWorld().GetLog().Info("阶段3");
    FightersAI(false);
    if (!CueSlowShow(转阶段4_TimeLine.Get())) co_return;
    co_await engine::WaitSeconds{0.1};
    EndSlowLeadIn();
    co_await engine::WaitSeconds{1.0};
    // Ends with playback started; unlike changePhase2, it neither stops the director nor gives the
    // fighters their AI back.
    if (engine::SequencePlayer* director = 主导演.Get()) director->Play();
}

// Not a coroutine itself: it returns ReloadAfter's routine for the caller to run.
engine::Routine GameManager::演出3结束等待() { return ReloadAfter(4.2, true, 1, false); }

}  // namespace vek::game
