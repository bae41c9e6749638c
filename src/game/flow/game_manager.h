// The scene's game-flow service: where the game begins, the phases and their cut-scenes, the
// menus, the pause, death and retry.
//
// Contract:
// - One per scene, reached through `GameManager::Instance(world)`: the first to wake claims it; a
//   second one claims nothing and changes nothing else (engine/core/service.h). Null while none
//   is in the scene. Awake first enables `colorGrading` when `VolumeSwitch` is set and disables
//   it otherwise (every GameManager does this); the one that claims sets `主导演` to the sequence
//   player on its own object, the target frame rate to `FPS`, applies the world's StartOverride
//   (the app's start point) to `Leveltest`, and registers the operations the interface's buttons
//   name (kButtonOperations in game_manager.cpp) on the world's UiOperations; it removes them
//   when it goes.
// - Start runs GameBegin: the start point (ChooseStartPoint) from `Leveltest` or the keys
//   "是否从主菜单开始" and "阶段", then "是否从主菜单开始" = 1, time scale 1 and the set-up of the
//   menu or of the phase it starts in.
// - Every change of `游戏进度` made through the game flow emits `progress` {"state": its name}.
// - Each frame: Escape (while `暂停中` is false and not in `主菜单`) runs 玩家主动暂停; in `阶段1`
//   the approach (distance d of the player to this object: d <= 40 starts the phase-2 cut-scene,
//   40 < d < 65 sets `Alpha` = 1 - (d - 40) / 25, the music volume 0.5 - Alpha / 5 at once and
//   "_Alpha"); in `ShowTime` the response key `演出响应按键` going down, or for D a horizontal
//   move input of the player above 0.2, runs 演出跳转成功.
// - The awaited steps: 主菜单继续游戏 (1 s scaled), 主菜单退出游戏, 按键再试一次主动, 暂停后退出,
//   角色死亡再试一次, 角色死亡返回 (1 s real time), 演出3结束等待 (4.2 s real), changePhase2 and
//   changePhase4 (scaled). They run on this GameManager: a scene load ends them.
// - A missing service, actor or reference ends an operation at the step that needs it; earlier
//   steps keep their effect.
// - Awake, on the GameManager that claims, installs the world's time-scale observer: every change
//   of the global time scale emits `timescale` {"value"}. It writes to the world's event log only.
// - MyTimeScale(a) runs the routine `a` on this GameManager, so it outlives whoever asked for it.
// - 玩家主动暂停 does nothing while `暂停中` holds, so a second request keeps the scale saved by the
//   first; 暂停后继续 clears `暂停中` before the music is asked back, restores the saved scale,
//   resumes the boss's skill sequence and, in `ShowTime`, `主导演` (only what a pause held).
// - 角色死亡暂停 sets `暂停中` (never cleared: only a reload leaves the death screen).
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/input_state.h"
#include "engine/core/routine.h"
#include "engine/core/service.h"
#include "engine/core/world.h"
#include "game/flow/level_state.h"

#include <optional>
#include <utility>
#include <vector>

namespace vek::engine {
class AnimationPlayer;
class AudioSource;
class ColorGrading;
class Material;
class Object;
class SequenceAsset;
class SequencePlayer;
class VirtualCamera;
}  // namespace vek::engine

namespace vek::game {

class CameraManager;
class StateManager;

/// Where a scene load begins: the from-menu flag F, the checkpoint C and the progress they give.
struct StartPoint {
    int fromMenu = 0;
    int checkpoint = 0;
    LevelState progress = LevelState::主菜单;
};
/// `test` 1 to 6 takes F and C from its table; otherwise F and C are the stored keys. F = 1 or C
/// outside 0 to 5 gives 主菜单; else C = 0..5 gives 主菜单, 阶段1 .. 阶段5.
StartPoint ChooseStartPoint(LevelTest test, int storedFromMenu, int storedCheckpoint);

/// The start point the app asks for, applied to the scene's GameManager on every load.
struct StartOverride final : engine::WorldSystem {
    explicit StartOverride(engine::World&) {}
    std::optional<LevelTest> leveltest;
};

class GameManager : public engine::Component, public engine::Service<GameManager, engine::ServiceClaim::IfEmpty> {
public:
    LevelTest Leveltest = LevelTest::None;  // start-point override
    int FPS = 60;                           // target frame rate
    engine::Weak<CameraManager> cm;         // authored; the code uses CameraManager::Instance
    /// The game's progress: one LevelState flag (0 before the game flow sets one).
    LevelState 游戏进度 = static_cast<LevelState>(0);
    /// 暂停中 (pausing): a pause or death screen is open; music switches that would begin are
    /// dropped while it is set.
    bool 暂停中 = false;
    /// 暂停时间缩放存档 (saved time scale): the global time scale when the pause began.
    float 暂停时间缩放存档 = 1.0f;
    engine::Weak<engine::Object> 全部后处理;          // root of the post-processing volumes
    engine::Weak<engine::ColorGrading> colorGrading;  // the scene's colour-grading filter
    bool VolumeSwitch = false;                        // whether the colour grading runs
    engine::Weak<StateManager> playerState;
    engine::Weak<StateManager> enemyState;
    engine::Weak<StateManager> ThunderManagerState;  // its AI runs during phase 4
    /// Materials whose "_Dissolve" InitDossolve resets.
    std::vector<engine::AssetRef<engine::Material>> 所有的material;
    engine::AssetRef<engine::SequenceAsset> 开场演出;          // the opening
    engine::AssetRef<engine::SequenceAsset> 转阶段2_TimeLine;  // into phase 2
    engine::AssetRef<engine::SequenceAsset> 转阶段4_TimeLine;  // the closing ("转阶段4")
    /// 主导演 (main director): the cut-scene player; set on creation to the one on this object.
    engine::Weak<engine::SequencePlayer> 主导演;
    /// The key that moves a waiting cut-scene on (none while no wait is open).
    std::optional<engine::Key> 演出响应按键;
    bool 不跳转 = false;                                   // the response only ends the wait
    float 跳转时间 = 0.0f;                                 // sequence time the response jumps to, seconds
    bool 跳转成功 = true;                                  // the current wait has been answered
    engine::Weak<engine::AnimationPlayer> 主菜单玩家动画;  // the figure on the menu
    engine::Weak<engine::VirtualCamera> 主菜单相机;        // the menu view
    engine::Weak<engine::Object> 玩家model;
    std::vector<engine::Weak<engine::Object>> 主菜单所有物体;     // objects only the menu has
    engine::Weak<engine::Object> 主角一阶段位置, 敌人一阶段位置;  // phase-1 start poses
    engine::Weak<engine::Object> 一阶段场景雾;                    // fog of phase 1 only
    engine::Weak<engine::Object> 墙1, 墙2, 墙3, 墙4;              // hidden for phase 5
    /// Its "_Alpha" fades in during the approach.
    engine::AssetRef<engine::Material> 阶段一遮蔽材质球;
    engine::Weak<engine::Object> 阶段1墙;                         // menu and phase 1 only
    engine::Weak<engine::Object> 主角二阶段位置, 敌人二阶段位置;  // phases 2 to 4 (boss: and 5)
    engine::Weak<engine::Object> 主角五阶段位置;
    /// The ambient source the death wait fades out.
    engine::Weak<engine::AudioSource> bg;

    /// The last value the approach wrote to "_Alpha".
    float Alpha() const { return alpha_; }

    void GameBegin();

    /// Starts `a` as a routine of this GameManager.
    void MyTimeScale(engine::Routine a) { StartRoutine(std::move(a)); }

    // ---- Phases and cut-scenes ----
    void 开场演出结束();  // the opening ends: phase 1
    void 转阶段1结束();   // the phase-2 cut-scene ends: phase 2
    virtual void 阶段3开始();
    virtual void 阶段4开始();
    virtual void 阶段4结束();
    virtual void 阶段5开始();
    virtual void 阶段5结束();
    virtual void 最后B的初始化();  // the boss's final stand
    /// The phase step numbered `level` as trees and markers number them: 3 阶段3开始, 4 阶段4开始,
    /// 5 阶段4结束, 6 阶段5开始, 7 阶段5结束, 8 最后B的初始化; false (and nothing) for others.
    bool RunPhaseStep(int level);
    void 最后的演出结束();  // the closing ends: the menu and the closing words
    void 转阶段4开始();     // the closing begins
    /// Stages the closing seen again from the title: the fighters at their phase-5 poses (where the
    /// closing finds them after the fight), the boss's model shown, the menu's stage objects, the
    /// phase-1 wall and fog gone. False (and nothing moved) when a fighter or a pose is missing.
    bool StageClosingReplay();
    /// Plays `timeline` on 主导演 with both fighters' AI off; `是否循环` sets the loop wrap.
    void 开始演出(const engine::SequenceAsset* timeline, bool 是否循环);
    void 演出跳转成功();  // the wait is answered (jumps to 跳转时间 unless 不跳转)
    void 演出跳转失败(float 时间);
    void 演出测试();  // log line "跳转成功"
    void 主菜单所有物体Show(bool Switch);
    void InitDossolve();  // "_Dissolve" = 0 on 所有的material
    engine::Routine changePhase2();
    engine::Routine changePhase4();
    engine::Routine 演出3结束等待();

    // ---- Menus ----
    void 主菜单开始游戏();
    void 主菜单重新开始();
    void 主菜单继续游戏();
    void 主菜单退出游戏();

    // ---- Pause, retry, death ----
    void 玩家主动暂停();      // the player pauses
    void 暂停后继续();        // continue after pause
    void 按键再试一次主动();  // retry from the pause screen
    void 暂停后退出();        // to the main menu from the pause screen
    void 角色死亡暂停();      // character death pause
    engine::Routine 角色死亡等待();
    void 角色死亡再试一次();  // try again after death
    void 角色死亡返回();      // to the main menu after death
    /// 暂停游戏 (pause game): the global time scale to 0.
    void 暂停游戏();
    /// 重新开始 (restart): the global time scale to 1 when it is above 0.1; else nothing.
    void 重新开始();
    engine::Routine 二次暂停保险();  // 0.3 s real time, then time scale 0

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetProgress(LevelState state);
    /// `游戏进度` = state, then both fighters' Phase; false when either fighter is missing.
    bool EnterPhase(LevelState state, int phase);
    void SetUpMenu(int checkpoint, bool allEggs);
    void SetUpPhase(LevelState phase);
    void ApproachCheck();
    void StartPhase2Show();
    void SetOcclusionAlpha(float value);
    /// Both fighters' AI on or off (each missing one is skipped).
    void FightersAI(bool on);
    /// Gives 主导演 `timeline` and plays it; false when either is missing.
    bool PlayDirector(const engine::SequenceAsset* timeline);
    void StopDirector();
    /// Gives 主导演 `timeline` and slows time to 0.2 for a lead-in; null when either is missing.
    engine::SequencePlayer* CueSlowShow(const engine::SequenceAsset* timeline);
    /// The end of a lead-in: time scale 1, unless something has since stopped time.
    void EndSlowLeadIn();
    void CameraBrainLate();
    bool AllEggs();
    engine::Routine ReloadAfter(double seconds, bool realTime, int fromMenu, bool scaleOneAfter);
    engine::Routine QuitAfter(double realSeconds);

    float alpha_ = 0.0f;
};

}  // namespace vek::game
