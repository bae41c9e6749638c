// The scene's game-flow service: the game's progress and the two fighters' records.
//
// Contract:
// - One per scene, reached through `GameManager::Instance(world)`: the first to wake claims it; a
//   second one claims nothing and changes nothing else (engine/core/service.h). Null while none
//   is in the scene.
// - `游戏进度` (game progress) starts at 0, no state: every progress test passes until the game
//   flow sets a state. Start-up, phases and cut-scenes come with the game-flow subsystem.
// - The phase steps (阶段3开始 ... 最后B的初始化) are the numbered steps trees start. Their effects
//   (progress, phases, interface, music, arena, persistent keys, cut-scenes) come with the
//   game-flow subsystem; until then each step ends at once, as a call into a part not built yet
//   does. They are virtual so that a test can stand in for the steps not built yet.
// - Awake, on the GameManager that claims, installs the world's time-scale observer (the one slot of engine::Time): every change
//   of the global time scale emits `timescale` {"value": new scale}. The observer writes to the
//   world's event log only, so it stays valid after this GameManager is gone.
// - MyTimeScale(a) runs the routine `a` on this GameManager, so it outlives whoever asked for it
//   (the slow motion of a perfect dodge); it ends when this GameManager is destroyed or
//   deactivated.
// - The pause: each frame in which Escape went down, while `暂停中` is false and `游戏进度` is not
//   `主菜单`, runs 玩家主动暂停, as the pause button does. The GameManager that claims registers
//   the pause operations under their own names on the world's UiOperations (the interface's
//   buttons name them) and removes them when it goes.
// - 玩家主动暂停 does nothing while `暂停中` holds, so a second request keeps the scale saved by the
//   first; otherwise it saves the global time scale in `暂停时间缩放存档`, sets `暂停中`, stops time
//   (scale 0), asks the AudioManager for the pause music, plays "玩家暂停" on the menu animator,
//   and pauses the boss's skill sequence while the boss stands in "Level5_Idle" (log line
//   "敌人阶段5暂停"), and pauses `主导演` while it plays the closing cut-scene "转阶段4" (log line
//   "最后演出播放暂停"). 暂停后继续 clears `暂停中` before the music is asked back (switches are
//   dropped while it holds), restores the saved scale, plays the boss's skill sequence again,
//   plays `主导演` again during `ShowTime` and plays "玩家暂停继续". A missing service or boss ends an operation at the step that needs it.
// - 角色死亡暂停 (the death pause) sets `暂停中` (never cleared: only a reload of the scene leaves
//   the death screen), stops `主导演`, silences the hit and enemy sounds, asks for the pause music,
//   plays "角色死亡" on the menu animator and starts 角色死亡等待: ten steps of 0.1 s real time
//   each lowering `bg` by 0.1, then the boss plays "Death2" looping and time stops (scale 0).
//   A missing reference ends it at the step that needs it, as for the pause.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/service.h"
#include "game/flow/level_state.h"

#include <utility>

namespace vek::engine {
class AudioSource;
class SequencePlayer;
}  // namespace vek::engine

namespace vek::game {

class StateManager;

class GameManager : public engine::Component, public engine::Service<GameManager, engine::ServiceClaim::IfEmpty> {
public:
    /// The game's progress: one LevelState flag (0 before the game flow sets one).
    LevelState 游戏进度 = static_cast<LevelState>(0);
    /// The player character (authored).
    engine::Weak<StateManager> playerState;
    /// The boss (authored).
    engine::Weak<StateManager> enemyState;
    /// The thunder manager, whose AI runs during phase 4 (authored).
    engine::Weak<StateManager> ThunderManagerState;
    /// 主导演 (main director): the cut-scene sequence player (authored).
    engine::Weak<engine::SequencePlayer> 主导演;
    /// The ambient source the death wait fades out (authored).
    engine::Weak<engine::AudioSource> bg;
    /// 暂停中 (pausing): a pause or death screen is open; music switches that would begin are
    /// dropped while it is set. Written by the pause and death screens.
    bool 暂停中 = false;
    /// 暂停时间缩放存档 (saved time scale): the global time scale when the pause began.
    float 暂停时间缩放存档 = 1.0f;

    /// Starts `a` as a routine of this GameManager.
    void MyTimeScale(engine::Routine a) { StartRoutine(std::move(a)); }

    // ---- Pause (see the contract) -----------------------------------------------------------
    void 玩家主动暂停();             // the player pauses
    void 暂停后继续();               // continue after pause
    void 角色死亡暂停();             // character death pause
    engine::Routine 角色死亡等待();  // death wait (started by 角色死亡暂停)
    /// 暂停游戏 (pause game): the global time scale to 0.
    void 暂停游戏();
    /// 重新开始 (restart): the global time scale to 1 when it is above 0.1; else nothing.
    void 重新开始();

    // ---- Phase steps (see the contract) ----------------------------------------------------
    virtual void 阶段3开始() {}      // phase 3 begins
    virtual void 阶段4开始() {}      // phase 4 begins
    virtual void 阶段4结束() {}      // phase 4 ends
    virtual void 阶段5开始() {}      // phase 5 begins
    virtual void 阶段5结束() {}      // phase 5 ends
    virtual void 最后B的初始化() {}  // set-up of the final B

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vek::game
