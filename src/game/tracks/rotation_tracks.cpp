/*
 * Turns an actor during a skill's sequence in three ways that share one base. TrackBoundTurn finds
 * the actor at sequence start, records its facing in NowDir and looks up the clip at clip start,
 * supplies clip progress, and logs the turn at clip stop. The derived behaviours call BeginClip
 * first and then fix the angle they need; their frame step sets the forward from NowDir or closes
 * part of the gap to a fresh aim. RotBehaviour acts during evaluation, the other two before it.
 */
#include "game/tracks/rotation_tracks.h"

#include "engine/core/world.h"
#include "game/actor/clip_actor.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/tracks/clip_under_play_head.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vek::game {

namespace {

// These are the names of tracks inside a sequence, matched exactly, and not the registered kind
// names. TrackBoundTurn stores them as views, which is sound because the literals live as long as
// the program.
constexpr std::string_view kRotTrack = "RotTrack";
constexpr std::string_view kCharacterRotTrack = "CharacterRotTrack";
constexpr std::string_view kLookAtTrack = "锁定轨道";
constexpr float kDegreesPerRadian = 57.29578f;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

/// `dir` turned by `degrees` about `axis` (positive: clockwise seen from above for world up).
engine::Vec3 Turned(const engine::Vec3& dir, float degrees, const engine::Vec3& axis) {
    return engine::AngleAxis(degrees, axis) * dir;
}

/// Yaw in degrees, 0..360, of a horizontal direction (0 along +z, 90 along +x).
float Yaw(const engine::Vec3& dir) {
    // The x, z argument order puts 0 on +z; a direction along -x gives -90, which becomes 270.
    // Height is ignored.
    float yaw = std::atan2(dir.x, dir.z) * kDegreesPerRadian;
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

/// forward + c × (aim − forward), the fraction c of the remaining gap.
void CloseGap(engine::Transform& actor, const engine::Vec3& aim, float c) {
    const engine::Vec3 forward = actor.Forward();
    // Facing +z with the aim along +x and c 0.5, the sum is (0.5, 0, 0.5), a turn of 45 degrees;
    // the next call starts from there. A zero aim merely shortens the forward vector, so the
    // direction stays.
    actor.SetForward(forward + Clamp01(c) * (aim - forward));
}

}  // namespace

std::optional<Aim> AimDirection(const StateManager& actor, float shift) {
    const engine::Object* target = actor.Target.Get();
    if (!target) return std::nullopt;
    const engine::Transform& own = actor.GetTransform();
    const engine::Vec3 to = target->GetTransform().Position() - own.Position();
    const float d = glm::length(to);
    Aim aim;
    // The default Aim has angle 0 and a zero direction; returning it avoids dividing by a distance
    // near zero.
    if (d <= 0.00001f) return aim;
    // Inside the circle the actor would pass, no tangent exists: aim straight at the target.
    const float ratio = std::fabs(shift) / d;
    // 90° - acos equals asin: shift 1 at distance 2 gives ratio 0.5 and 90 - 60 = 30 degrees. The
    // test also keeps acos within its domain.
    if (ratio <= 1.0f) aim.偏移度数 = 90.0f - std::acos(ratio) * 180.0f / std::numbers::pi_v<float>;
    // The ratio was taken from the absolute shift, so the side is restored here: shift -1 at
    // distance 2 gives -30.
    if (shift < 0.0f) aim.偏移度数 = -aim.偏移度数;
    aim.dir = Turned(to / d, aim.偏移度数, own.Up());
    return aim;
}

void TrackBoundTurn::OnSequenceStarted(const engine::ClipContext& context) {
    // An actor that is already known is kept, so a later sequence start does not search again.
    if (!sm) sm = BoundComponent<StateManager>(context, trackName_);
}

bool TrackBoundTurn::BeginClip(const engine::ClipContext& context) {
    StateManager* actor = Actor();
    if (!actor) return false;
    // The clip may still be missing after this, and BeginClip succeeds all the same: modes that do
    // not ask for Progress work without it.
    if (!nowClip) nowClip = ClipUnderPlayHead(context, trackName_);
    NowDir = actor->GetTransform().Forward();
    started_ = true;
    return true;
}

void TrackBoundTurn::OnClipStopped(const engine::ClipContext& context) {
    StateManager* actor = Actor();
    if (!started_ || !actor) return;
    started_ = false;
    // An actor torn down with its scene reports nothing: the log ends with the run.
    engine::EventLog& events = context.player.GetWorld().Events();
    // Without a listening log the yaw work is skipped; started_ is already cleared by then, so the
    // next start begins afresh.
    if (!events.Enabled() || context.player.GetObject().Destroying()) return;
    const float from = Yaw(NowDir);
    const float to = Yaw(actor->GetTransform().Forward());
    if (const engine::Object* target = actor->Target.Get()) {
        // This is the plain direction to the target, without the shift angle, so an actor that
        // faces a shifted aim shows a `to` that differs from `aim`.
        const float aim = Yaw(target->GetTransform().Position() - actor->GetTransform().Position());
        events.Emit("turn", {{"actor", actor->ID}, {"track", trackName_}, {"from", from}, {"to", to}, {"aim", aim}});
    } else {
        events.Emit("turn", {{"actor", actor->ID}, {"track", trackName_}, {"from", from}, {"to", to}});
    }
}

std::optional<float> TrackBoundTurn::Progress(const engine::ClipContext& context) {
    if (!nowClip) return std::nullopt;
    // Clip start 1, duration 2 and player time 2.5 give 0.75. The result is also left in
    // curveIndex and is not clamped; callers clamp what the curve returns.
    curveIndex = static_cast<float>((context.PlayerTime() - nowClip->start) / nowClip->duration);
    return curveIndex;
}

// Rotation track.

std::unique_ptr<engine::ClipBehaviour> RotClip::CreateBehaviour() const {
    return std::make_unique<RotBehaviour>(*this);
}

RotBehaviour::RotBehaviour(const RotClip& clip)
    : TrackBoundTurn(kRotTrack),
      rotType(clip.rotType),
      RotSpeed(clip.RotSpeed),
      RotCurve(clip.SpeedCurve),
      RotOffsetX(clip.RotOffsetX),
      EndToTarget(clip.EndToTarget) {}

void RotBehaviour::OnClipStarted(const engine::ClipContext& context) {
    // BeginClip must stay the first operand: Fixed and Constant leave here too, but they need the
    // recorded facing and the started flag.
    if (!BeginClip(context) || rotType != RotType::NowPos) return;
    if (std::optional<Aim> aim = AimDirection(*Actor(), RotOffsetX)) {
        偏移度数 = aim->偏移度数;
        TargetDir = aim->dir;
        目标旋转角度 = 偏移度数;
    }
}

void RotBehaviour::Evaluate(const engine::ClipContext& context) {
    StateManager* actor = Actor();
    if (!actor) return;
    engine::Transform& transform = actor->GetTransform();
    switch (rotType) {
        case RotType::Constant:
            if (std::optional<Aim> aim = AimDirection(*actor, RotOffsetX)) {
                偏移度数 = aim->偏移度数;
                // Stored as well as used, because OnSequenceStopped faces this direction when
                // EndToTarget is set.
                TargetDir = aim->dir;
                CloseGap(transform, TargetDir, RotSpeed);
            }
            break;
        case RotType::NowPos:
            // Turning from NowDir, not from the current forward, makes the curve give the total
            // share: 30 degrees at 0.5 is 15, whatever earlier frames did. The angle is the shift
            // alone, so a zero shift keeps NowDir.
            if (std::optional<float> p = Progress(context))
                transform.SetForward(Turned(NowDir, 目标旋转角度 * Clamp01(RotCurve.Evaluate(*p)), transform.Up()));
            break;
        case RotType::Fixed: transform.SetForward(NowDir); break;
    }
}

void RotBehaviour::OnSequenceStopped(const engine::ClipContext&) {
    // Fixed mode computes no aim, so its TargetDir stays zero and the facing is left as it is.
    if (StateManager* actor = Actor(); actor && EndToTarget) actor->GetTransform().SetForward(TargetDir);
}

// Character rotation track.

std::unique_ptr<engine::ClipBehaviour> CharacterRotClip::CreateBehaviour() const {
    return std::make_unique<CharacterRotBehaviour>(*this);
}

CharacterRotBehaviour::CharacterRotBehaviour(const CharacterRotClip& clip)
    : TrackBoundTurn(kCharacterRotTrack), RotCurve(clip.SpeedCurve) {}

void CharacterRotBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (!BeginClip(context)) return;
    const float lengths = glm::length(NowDir) * glm::length(engine::kForward);
    // The length test avoids a division by zero, and the clamp stops rounding from pushing the
    // cosine past 1, where acos has no value.
    const float a =
        lengths < 1e-15f
            ? 0.0f
            : std::acos(std::clamp(glm::dot(NowDir, engine::kForward) / lengths, -1.0f, 1.0f)) * kDegreesPerRadian;
    const InputManager* input = Actor()->input.Get();
    const float stickX = input ? input->TargetX : 0.0f;
    // Facing world forward (a = 0), stick -0.5 gives 180 and 0.5 gives 0; facing backward (a =
    // 180), 0.5 gives 180. Exactly 10 degrees gives 0. The stick is read once, so later input
    // cannot change this turn.
    fixedAngle = (a < 10.0f && stickX < -0.2f) || (a > 10.0f && stickX > 0.2f) ? 180.0f : 0.0f;
    TargetDir = Turned(NowDir, fixedAngle, engine::kUp);
}

void CharacterRotBehaviour::BeforeEvaluate(const engine::ClipContext& context) {
    StateManager* actor = Actor();
    std::optional<float> p = actor ? Progress(context) : std::nullopt;
    if (!p) return;
    // The axis is the same as for TargetDir, so a full share lands exactly on the direction set at
    // sequence stop.
    actor->GetTransform().SetForward(Turned(NowDir, fixedAngle * Clamp01(RotCurve.Evaluate(*p)), engine::kUp));
}

void CharacterRotBehaviour::OnSequenceStopped(const engine::ClipContext&) {
    if (StateManager* actor = Actor()) actor->GetTransform().SetForward(TargetDir);
}

// Look-at track.

std::unique_ptr<engine::ClipBehaviour> LookAtClip::CreateBehaviour() const {
    return std::make_unique<LookAtBehaviour>(*this);
}

LookAtBehaviour::LookAtBehaviour(const LookAtClip& clip)
    : TrackBoundTurn(kLookAtTrack),
      lookAtType(clip.lookAtType),
      旋转速度(clip.speed),
      转向曲线(clip.转向曲线),
      旋转偏移(clip.旋转偏移),
      旋转方向(clip.旋转方向) {}

void LookAtBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (!BeginClip(context) || lookAtType != RotType::NowPos) return;
    if (std::optional<Aim> aim = AimDirection(*Actor(), 旋转偏移.x)) {
        偏移度数 = aim->偏移度数;
        终点方向 = aim->dir;
        // The sign of y tells the side: facing +z, an aim along +x gives y = -1 and one along -x
        // gives +1. With Near, the second case turns an angle of 30 into -30.
        旋转方向temp = glm::cross(终点方向, NowDir);
        目标旋转角度 = 旋转方向 == LookDir::Near && 旋转方向temp.y > 0.0f ? -偏移度数 : 偏移度数;
    }
    curveIndex = 0.0f;
}

void LookAtBehaviour::BeforeEvaluate(const engine::ClipContext& context) {
    StateManager* actor = Actor();
    if (!actor) return;
    engine::Transform& transform = actor->GetTransform();
    switch (lookAtType) {
        case RotType::Constant:
            if (std::optional<Aim> aim = AimDirection(*actor, 旋转偏移.x)) {
                偏移度数 = aim->偏移度数;
                终点方向 = aim->dir;
                // The aim is refreshed before this test, so 终点方向 follows the target even in the
                // directions that do not turn the actor.
                if (旋转方向 == LookDir::Near) CloseGap(transform, 终点方向, 旋转速度);
            }
            break;
        case RotType::NowPos:
            if (std::optional<float> p = Progress(context))
                transform.SetForward(Turned(NowDir, 目标旋转角度 * Clamp01(转向曲线.Evaluate(*p)), transform.Up()));
            break;
        case RotType::Fixed: transform.SetForward(NowDir); break;
    }
}

}  // namespace vek::game
