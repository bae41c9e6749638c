// The delivery track ("Delivery Track"): carries an actor over the ground to a point next to its
// target; and the scale track: a guided slow-motion moment that waits for a hinted button.
//
// Contract (DeliveryBehaviour, before evaluation):
// - Sequence start: `pd` is the sequence player and `sm` the StateManager on its object or its
//   nearest ancestor (found once).
// - Clip start, with an actor that has a Target: 开始点 = the actor's position; 终点 = target + away
//   × 偏移, away being the unit vector from the target toward 开始点 (zero when they are 0.00001
//   units apart or less, so the end point is the target's position); `clip` = the first clip under
//   the play head on the sequence's first track named "Delivery Track" (found once).
// - Every frame with an actor and `clip`: t = clamp(传送曲线(p), 0, 1) for the clip progress p; the
//   end point is 终点, or with 是否是动态传送 the same rule applied to the target's position now;
//   the actor is placed at (开始点 + (end − 开始点) × t) in x and z, at height 0.
// - Nothing happens when the clip or the sequence stops: the actor stays where it was put. When a
//   clip that started stops, an event `teleport` {actor, from, to, target} reports 开始点, the
//   actor's position and its target's position (omitted without a target); nothing while
//   the actor is torn down with its scene.
// - Without an actor or a target the clip moves nothing; without a "Delivery Track" track it
//   never finds its clip and moves nothing.
//
// Contract (ScaleBehaviour; P is GameManager::Instance(world)->playerState, whichever actor's
// sequence carries the clip; the progress test is PassesProgress(world, 阶段)):
// - Clip start, when the test passes, in order: P.AISwitch(锁玩家行为树); the time scale becomes
//   `scale`; then one hint per cancel key, each followed by the event `hint` {key: the key's name}:
//   左闪避 ("闪避": "提示", joystick hint 左), 右闪避 ("闪避": "提示", joystick hint 右), 闪避
//   ("闪避": "提示"), 攻击 ("操控": "阶段2可以攻击", "攻击": "提示"), QTE ("操控": "QTE开", "QTE":
//   "QTE循环提示黑"). 移动 hints nothing and ends nothing.
// - Every evaluation while the clip is active (no progress test), the first cancel key whose
//   button P holds (on screen or its key: InputManager's AttackHeld, DashHeld, QTEHeld) answers
//   the moment: 攻击 (P's tree on, "攻击": "Idle",
//   scale 1), 闪避 ("闪避": "Idle", P's tree on, scale 1), QTE ("操控":
//   "阶段3开始", "QTE": "Idle", P's tree on, scale 1), 左闪避 / 右闪避 (PhoneDash with the joystick
//   knob beyond x −50 / 50 units: "闪避": "Idle", P plays "DashLeft" / "DashRight" once per
//   clip run, P's tree on, scale 1, joystick hint none). Other buttons do nothing.
// - Clip stop (including the one every clip hears when its sequence starts), when the test
//   passes: P's tree on, scale 1, and with 攻击 "操控": "阶段2开始".
// - Each operation ends at the first step whose service (the GameManager, P, P's input
//   component or animation manager, the interface or its joystick knob) is missing.
#pragma once

#include "engine/core/handle.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"
#include "game/actor/input_manager.h"
#include "game/flow/level_state.h"

#include <memory>

namespace vek::game {

struct DeliveryTrack : engine::SequenceTrack {};

struct DeliveryClip : engine::ClipSettings {
    /// Share (clamped to 0..1) of the way covered as a function of clip progress 0..1.
    engine::Curve 传送曲线;
    /// True: the end point follows the target every frame; false: fixed at the clip's start.
    bool 是否是动态传送 = false;
    /// Units from the target toward the side the actor came from; negative ends beyond it.
    float 偏移 = 0.0f;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class DeliveryBehaviour : public engine::ClipBehaviour {
public:
    explicit DeliveryBehaviour(const DeliveryClip& clip)
        : 传送曲线(clip.传送曲线), 是否是动态传送(clip.是否是动态传送), 偏移(clip.偏移) {}

    void OnSequenceStarted(const engine::ClipContext& context) override { actor_.Find(context); }
    void OnClipStarted(const engine::ClipContext& context) override;
    void BeforeEvaluate(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    const engine::Curve& 传送曲线;  // the clip's own curve: the asset outlives every run
    bool 是否是动态传送;
    float 偏移;
    const engine::SequenceClip* clip = nullptr;
    engine::Vec3 位置{0.0f};
    engine::Vec3 开始点{0.0f};
    engine::Vec3 终点{0.0f};

private:
    ClipActor actor_;
    bool started_ = false;
};

struct ScaleTrack : engine::SequenceTrack {};

struct ScaleClip : engine::ClipSettings {
    /// Passed to the player's AISwitch at the clip's start: false holds the player's tree off.
    bool 锁玩家行为树 = false;
    /// Progress test of the start and stop steps.
    LevelState 阶段 = LevelState::All;
    /// Hints shown and buttons that end the slow motion.
    KeyList 取消按键 = static_cast<KeyList>(0);
    /// Global time scale while the clip plays.
    float scale = 1.0f;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ScaleBehaviour : public engine::ClipBehaviour {
public:
    explicit ScaleBehaviour(const ScaleClip& clip)
        : 锁玩家行为树(clip.锁玩家行为树), scale(clip.scale), 阶段(clip.阶段), 取消按键(clip.取消按键) {}

    void OnClipStarted(const engine::ClipContext& context) override;
    void Evaluate(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    bool 锁玩家行为树;
    float scale;
    LevelState 阶段;
    KeyList 取消按键;

private:
    bool Has(KeyList key) const;
    bool dashed_ = false;  // the directional dodge of this run has started
};

}  // namespace vek::game
