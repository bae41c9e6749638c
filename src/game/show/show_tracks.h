// The cut-scene tracks of the game flow's director: the answer wait ("ShowTrack"), the super-show
// track that spawns bullets ("Super Show Track") and the show-event track of numbered game-flow
// events.
//
// Contract of the show track (ShowBehaviour); every hook does nothing without a GameManager, and
// ends where the director 主导演 is missing:
// - Clip start: GameManager.跳转成功 cleared; `循环时间` = the director's time; the clip's response
//   key, jump time and no-jump flag copied to 演出响应按键, 跳转时间 and 不跳转; with a key, `hint`
//   {"key": its name} is logged (the wait begins).
// - Clip stop (its end, a pause, a stop, the report at the sequence's start): unless 跳转成功, the
//   director's play head goes back to `循环时间`, so the span repeats; then the key and the jump
//   time are cleared (不跳转 keeps its value).
// - Sequence stop: unless 跳转成功, the key and the jump time are cleared and the director's play
//   head goes back to `循环时间`.
// The answer itself is taken by GameManager (its per-frame check calls 演出跳转成功).
//
// Contract of the show-event track (ShowEventBehaviour), on clip start: unless `m_JumpPlay`, when
// the progress test passes for `阶段`, the event numbered `Level` runs (3 to 20, see RunShowEvent);
// `m_JumpPlay` is then set whether it ran or not, so each behaviour acts at most once per run.
//
// Contract of the super-show track (SuperShowBehaviour):
// - Sequence start, unless the shooter `sm` is known and alive: `pd` = the player; `sm` = the
//   StateManager on the object bound to the first track named "Super Show Track" (none: empty).
// - Clip start: one bullet by the shared spawn (bullets/bullet_spawn.h) with the clip's template,
//   skill, placement and offsets, anchored at the shooter, with the behaviour's `OtherName`
//   (empty: the clip has no such setting). No shooter or no pool service spawns nothing.
// - Clip stop (also a pause, and the stop reported when the sequence starts) and sequence stop:
//   the shooter's super armour drops to none.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/input_state.h"
#include "engine/sequencer/sequence.h"
#include "game/bullets/bullet_spawn.h"
#include "game/flow/level_state.h"

#include <memory>
#include <optional>
#include <string>

namespace vek::engine {
class SequencePlayer;
}

namespace vek::game {

class StateManager;

/// A wait's response key: a keyboard key, or none.
using ResponseKey = std::optional<engine::Key>;

struct ShowTrack : engine::SequenceTrack {};

struct ShowClip : engine::ClipSettings {
    /// The key that answers the wait; none: no key answers.
    ResponseKey 响应按键;
    /// An answer lets the cut-scene run on instead of jumping.
    bool 不跳转 = false;
    /// Seconds of cut-scene time to jump to on an answer.
    float 跳转时间 = 0.0f;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ShowBehaviour : public engine::ClipBehaviour {
public:
    explicit ShowBehaviour(const ShowClip& clip)
        : 响应按键(clip.响应按键), 不跳转(clip.不跳转), 跳转时间(clip.跳转时间) {}
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    ResponseKey 响应按键;
    bool 不跳转;
    float 跳转时间;
    /// The director's time, in seconds, when the clip last started.
    double 循环时间 = 0.0;
};

struct ShowEventTrack : engine::SequenceTrack {};

struct ShowEventClip : engine::ClipSettings {
    LevelState 阶段 = LevelState::All;
    /// The event number.
    int Level = 0;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ShowEventBehaviour : public engine::ClipBehaviour {
public:
    explicit ShowEventBehaviour(const ShowEventClip& clip) : 阶段(clip.阶段), Level(clip.Level) {}
    void OnClipStarted(const engine::ClipContext& context) override;

    LevelState 阶段;
    int Level;
    bool m_JumpPlay = false;
};

/// Runs show event `level` in `world`: 3 阶段3开始; 4 阶段4开始; 5 the border's "受击击飞", the phase-1
/// frame on, 阶段4结束; 6 阶段5开始; 7 阶段5结束; 8 最后B的初始化, 操控 "最后的淡出", "血量退出" on the
/// star HP, every live effect back to its pool; 9 the boss's tree enabled; 10 the player's MP +300;
/// 11 QTE "Idle", border "1QTE第一下", the thunder manager's AI off; 12 every live effect back to its
/// pool; 13 the player moved to its target's position plus 11 times the target's forward; 14 the
/// player's MP -300; 15 the thunder manager's AI on, border "上墙"; 16 角色死亡暂停; 17 最后的演出结束;
/// 18 开场演出结束; 19 转阶段1结束; 20 InitDossolve. Other numbers do nothing. Each ends where a
/// service or actor it needs is missing.
void RunShowEvent(engine::World& world, int level);

struct SuperShowTrack : engine::SequenceTrack {};

struct SuperShowClip : engine::ClipSettings {
    /// Notes for the author; not used.
    std::string 备注;
    float 时长 = 0.0f;
    engine::AssetPath 子弹预制体;
    std::string 技能名称;
    BulletType 子弹类型 = BulletType::Default;
    /// Units, in the frame of the placement parent.
    engine::Vec3 位置偏移{0.0f};
    /// Euler angles in degrees.
    engine::Vec3 旋转偏移{0.0f};
    /// The shot these settings describe, with no OtherName.
    BulletShot Shot() const;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class SuperShowBehaviour : public engine::ClipBehaviour {
public:
    explicit SuperShowBehaviour(const SuperShowClip& clip) : shot(clip.Shot()) {}
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    engine::Weak<StateManager> sm;
    engine::Weak<engine::SequencePlayer> pd;
    /// Settings of the shot; `OtherName` stays empty.
    BulletShot shot;

private:
    void DropSuperArmor();
};

}  // namespace vek::game
