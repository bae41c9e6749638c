// Tracks that turn an actor about its vertical axis while their clips play in a skill's sequence:
// the rotation track ("RotTrack"), the player character's turn-around track ("CharacterRotTrack")
// and the look-at track ("锁定轨道"). None of them touches the actor's position.
//
// Contract, common to the three:
// - Sequence start: while the actor `sm` is unknown it is the StateManager on the object the
//   sequence player binds to the sequence's first track named exactly by the kind's track name;
//   without one the clip does nothing at all.
// - Clip start: `nowClip` (`clip`) is, on that first track, the first clip under the play head;
//   clip progress p = (player time − its start) / its duration. A frame step without it does
//   nothing.
// - Aim direction (AimDirection): the unit vector toward the actor's Target turned about the
//   actor's up axis by the shift angle asin(|shift| / distance), clockwise seen from above for a
//   positive shift, so the line passes the target at |shift| units on the actor's left. A shift
//   larger than the distance aims straight at the target; an actor standing on its target (0.00001
//   units or less) gets the zero direction, which turns nothing. Without a target there is no aim.
// - "Set the forward" turns the actor with world up as reference; a zero vector changes nothing.
// - An event `turn` {actor, track, from, to[, aim]} reports, when a clip that started stops, the
//   actor's yaw (degrees, 0..360, 0 facing +z, 90 facing +x) at the clip's start and now, and the
//   yaw toward its target now when it has one; an actor torn down with its scene reports
//   nothing.
//
// RotBehaviour (`rotType`), acting with the bound object (during evaluation):
// - Constant: every frame forward += clamp(RotSpeed, 0, 1) × (aim − forward), the aim computed
//   afresh; no target: no turn that frame.
// - NowPos: at clip start NowDir = forward and 目标旋转角度 = the shift angle toward the target's
//   position then (0 without a target); every frame forward = NowDir turned by 目标旋转角度 ×
//   clamp(SpeedCurve(p), 0, 1) about the actor's up axis.
// - Fixed: at clip start NowDir = forward; every frame forward = NowDir.
// - EndToTarget: when the sequence stops, forward = the aim last computed (none: unchanged).
// CharacterRotBehaviour, before evaluation:
// - Clip start: NowDir = forward; a = the angle between NowDir and world forward; the turn
//   fixedAngle is 180 when (a < 10 and the stick's TargetX < −0.2) or (a > 10 and TargetX > 0.2),
//   else 0 (an actor without an input component reads a centred stick); TargetDir = NowDir turned
//   by fixedAngle about world up.
// - Every frame: forward = NowDir turned by fixedAngle × clamp(SpeedCurve(p), 0, 1) about world up.
// - Sequence stop: forward = TargetDir (world forward when the clip never started), so a skill cut
//   short still completes its turn.
// LookAtBehaviour (`lookAtType`), before evaluation:
// - Constant: the aim is computed afresh every frame; with 旋转方向 Near forward += clamp(speed,
//   0, 1) × (aim − forward); with Left or Right the actor does not turn.
// - NowPos: at clip start 开始方向 = forward, 目标旋转角度 = the shift angle (旋转偏移.x) toward the
//   target then, negated with Near when the aim lies counter-clockwise of 开始方向; every frame
//   forward = 开始方向 turned by 目标旋转角度 × clamp(转向曲线(p), 0, 1) about the actor's up axis.
// - Fixed: holds the facing the actor had when the clip started, as RotTrack's Fixed does.
#pragma once

#include "engine/core/handle.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace vek::game {

class StateManager;

/// Rotation mode of the rotation and look-at tracks.
enum class RotType : int32_t { Constant = 0, NowPos = 1, Fixed = 2 };
/// Turning direction of the look-at track.
enum class LookDir : int32_t { Left = 0, Right = 1, Near = 2 };

/// The aim of an actor at its target, shifted sideways by `shift` units (see the contract).
struct Aim {
    float 偏移度数 = 0.0f;  // shift angle, degrees; positive turns clockwise seen from above
    engine::Vec3 dir{0.0f};
};
/// The aim of `actor` at its Target; nullopt when it has none.
std::optional<Aim> AimDirection(const StateManager& actor, float shift);

/// Finding the actor through a fixed track name, the clip under the play head on that track, and
/// the clip's progress: the part every turning behaviour shares.
class TrackBoundTurn : public engine::ClipBehaviour {
protected:
    explicit TrackBoundTurn(std::string_view trackName) : trackName_(trackName) {}

    void OnSequenceStarted(const engine::ClipContext& context) override;
    /// Finds the clip (once) and records the facing; false when there is no actor.
    bool BeginClip(const engine::ClipContext& context);
    /// Reports the turn when a started clip stops.
    void OnClipStopped(const engine::ClipContext& context) override;
    /// Clip progress 0..1 of the found clip at the player's time; nullopt without a clip.
    std::optional<float> Progress(const engine::ClipContext& context);

    StateManager* Actor() const { return sm.Get(); }

public:
    engine::Weak<StateManager> sm;
    const engine::SequenceClip* nowClip = nullptr;
    float curveIndex = 0.0f;
    engine::Vec3 NowDir{0.0f};

private:
    std::string_view trackName_;
    bool started_ = false;
};

struct RotTrack : engine::SequenceTrack {};

struct RotClip : engine::ClipSettings {
    RotType rotType = RotType::Constant;
    /// Constant: fraction of the remaining turn made per evaluated frame (clamped to 0..1).
    float RotSpeed = 0.0f;
    /// NowPos: share of the turn reached as a function of clip progress 0..1.
    engine::Curve SpeedCurve;
    /// Aim shift, units: positive passes the target on the actor's left.
    float RotOffsetX = 0.0f;
    /// When the sequence stops, face the aim last computed.
    bool EndToTarget = false;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class RotBehaviour : public TrackBoundTurn {
public:
    explicit RotBehaviour(const RotClip& clip);

    void OnClipStarted(const engine::ClipContext& context) override;
    void Evaluate(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    RotType rotType;
    float RotSpeed;
    const engine::Curve& RotCurve;  // the clip's own curve: the asset outlives every run
    float RotOffsetX;
    bool EndToTarget;
    float 偏移度数 = 0.0f;
    float 目标旋转角度 = 0.0f;
    engine::Vec3 TargetDir{0.0f};
};

struct CharacterRotTrack : engine::SequenceTrack {};

struct CharacterRotClip : engine::ClipSettings {
    /// Share of the turn reached as a function of clip progress 0..1.
    engine::Curve SpeedCurve;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class CharacterRotBehaviour : public TrackBoundTurn {
public:
    explicit CharacterRotBehaviour(const CharacterRotClip& clip);

    void OnClipStarted(const engine::ClipContext& context) override;
    void BeforeEvaluate(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    const engine::Curve& RotCurve;
    float fixedAngle = 0.0f;
    engine::Vec3 TargetDir = engine::kForward;
};

struct LookAtTrack : engine::SequenceTrack {};

struct LookAtClip : engine::ClipSettings {
    RotType lookAtType = RotType::Constant;
    LookDir 旋转方向 = LookDir::Near;  // turning direction
    /// Constant: fraction of the remaining gap closed per frame (clamped to 0..1).
    float speed = 0.0f;
    /// x: aim shift in units, as RotClip's RotOffsetX; y is not used.
    engine::Vec2 旋转偏移{0.0f};
    /// NowPos: share of the turn reached as a function of clip progress 0..1.
    engine::Curve 转向曲线;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class LookAtBehaviour : public TrackBoundTurn {
public:
    explicit LookAtBehaviour(const LookAtClip& clip);

    void OnClipStarted(const engine::ClipContext& context) override;
    void BeforeEvaluate(const engine::ClipContext& context) override;

    RotType lookAtType;
    float 旋转速度;
    const engine::Curve& 转向曲线;
    engine::Vec2 旋转偏移;
    LookDir 旋转方向;
    float 偏移度数 = 0.0f;
    float 目标旋转角度 = 0.0f;
    engine::Vec3 旋转方向temp{0.0f};
    engine::Vec3 终点方向{0.0f};  // end direction: the aim last computed
};

}  // namespace vek::game
