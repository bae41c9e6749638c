/*
 * Starts an actor's skills and locomotion by name and drives its rigid body while they run. Play
 * and PlayMove let the running sequence catch up, look up the record, pass through StartSkill for
 * the shared steps, and last start an animation whose end callback decides what follows.
 * StartSkill leaves behind the state name and root-motion curves that Update reads on later
 * frames. The counter skillStarts_ lets an end callback notice that a marker or clip has started
 * something else, and give way to it.
 */
#include "game/animation/animation_manager.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/actor/const_pool.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"

#include <algorithm>
#include <cmath>

namespace vek::game {

namespace {

const std::string kBirth(ConstPool::Birth);
const std::string kIdle(ConstPool::Idle);
const std::string kIdle2(ConstPool::Idle2);
constexpr std::string_view kAnimTrack = "AnimTrack";
constexpr std::string_view kMoveTrack = "MoveTrack";
constexpr std::string_view kWalk = ConstPool::Walk;
constexpr int kPhase5 = 5;  // rests in "Idle2"; walks by root motion when there is a target

/// The angle in degrees between `v` and world forward, 0 .. 180; 0 when v is (nearly) zero.
const engine::Curve* CurveOf(const std::optional<engine::Curve>& curve) { return curve ? &*curve : nullptr; }

}  // namespace

// A key whose record is null counts as missing, so callers need to test the result only once.
const MyAnimation* AnimationManager::FindSkill(const std::string& name, const char* operation) {
    auto it = MySkill.find(name);
    const MyAnimation* record = it == MySkill.end() ? nullptr : it->second.Get();
    if (!record)
        GetWorld().GetLog().Error("AnimationManager on '{}': {} of skill '{}', which is not in MySkill",
                                  GetObject().Name(), operation, name);
    return record;
}

// Catching up can deliver markers and clip starts that call Play or PlayMove on this manager, and
// StartSkill then raises the counter. If it was 7 before and is 8 after, another skill has begun
// and the result is false. Without a sequence player nothing can run, and the result is true.
bool AnimationManager::CatchUpSequence() {
    const uint64_t starts = skillStarts_;
    if (engine::SequencePlayer* player = pd.Get()) player->CatchUp();
    return skillStarts_ == starts;
}

void AnimationManager::Play(const std::string& skillName, bool isLoop, std::function<void()> action) {
    // The result is ignored here: the caller asked for this skill, so it replaces whatever the
    // catch-up may have started.
    CatchUpSequence();
    const MyAnimation* record = FindSkill(skillName, "Play");
    if (!record) return;
    // Must stay ahead of StartSkill, which changes the state name and the sequence; a refused
    // skill leaves the current one running.
    if (!record->transitionAsset) {
        GetWorld().GetLog().Error("AnimationManager on '{}': Play of skill '{}', whose record has no transitionAsset",
                                  GetObject().Name(), skillName);
        return;
    }
    if (!StartSkill(skillName, *record, isLoop, true)) return;
    engine::AnimationPlayer* animancer = _animancer.Get();
    if (!animancer) return;
    engine::AnimationState& state = animancer->Play(*record->transitionAsset);
    // The callback holds a weak handle and tests it, since the manager may be gone by the time the
    // animation ends.
    state.SetEndCallback(this,
                         [self = engine::Weak<AnimationManager>(this), skillName, isLoop, action = std::move(action)] {
                             AnimationManager* am = self.Get();
                             // False means that the last slice of the sequence started another
                             // skill; looping, the action or the rest state would cut that one
                             // off.
                             if (!am || !am->CatchUpSequence()) return;
                             if (isLoop) {
                                 am->Play(skillName, isLoop, action);
                                 return;
                             }
                             if (action) action();
                             // The rest skill is started as a loop, so its own end callback
                             // repeats it until something else plays.
                             if (const StateManager* s = am->sm.Get())
                                 am->Play(s->Phase == kPhase5 ? kIdle2 : kIdle, true);
                         });
}

void AnimationManager::PlayMove(const engine::ClipTransition& m_Transition, const std::string& name) {
    CatchUpSequence();
    const MyAnimation* record = FindSkill(name, "PlayMove");
    if (!record) return;
    // The `true` only fills the loop field of the event; the repeating itself is done by the end
    // callback below.
    if (!StartSkill(name, *record, true, false)) return;
    engine::AnimationPlayer* animancer = _animancer.Get();
    if (!animancer) return;
    engine::AnimationState& state = animancer->Play(m_Transition);
    state.SetEndCallback(this, [self = engine::Weak<AnimationManager>(this)] {
        AnimationManager* am = self.Get();
        if (!am || !am->CatchUpSequence()) return;
        am->GetWorld().GetLog().Info("跑步结束");
        engine::AnimationPlayer* player = am->_animancer.Get();
        if (!player) return;
        // Rewinds in place instead of calling PlayMove again, so a new round sends no event and
        // does not count as a start. Animation and sequence go back to 0 together to stay on one
        // clock.
        player->CurrentState().SetTime(0.0f);
        engine::SequencePlayer* sequence = am->pd.Get();
        if (!sequence) return;
        sequence->SetTime(0.0);
        sequence->Play();
    });
}

// The steps run in a fixed order and stop at the first missing reference. A false result therefore
// does not mean that nothing happened: the name, the event and even the sequence may already have
// changed, and the caller just leaves out the animation.
bool AnimationManager::StartSkill(const std::string& name, const MyAnimation& record, bool isLoop, bool logLine) {
    StateManager* s = sm.Get();
    if (!s) return false;
    ++skillStarts_;
    // Update searches this name for the walk name, so it also chooses between stick walking and
    // root motion.
    s->currentState = name;
    GetWorld().Events().Emit("skill", {{"actor", s->ID}, {"name", name}, {"loop", isLoop}});
    engine::SequencePlayer* player = pd.Get();
    if (!player) return false;
    player->SetSequence(record.myTimeLine.Get());
    if (logLine) GetWorld().GetLog().Warn("{}{}{}", s->GetObject().Name(), name, isLoop ? "True" : "False");
    player->SetTime(0.0);
    player->Play();
    engine::Rigidbody* body = s->rigid.Get();
    if (!body) return false;
    body->SetVelocity(engine::Vec3(0.0f));
    // The curve pointers lead into the record's ActorMR asset and are not owned here. A record
    // without one clears all three, so the previous skill's motion does not carry on.
    const ActorMR* mr = record.actorMR.Get();
    animCurveX = mr ? CurveOf(mr->PosX) : nullptr;
    animCurveY = mr ? CurveOf(mr->PosY) : nullptr;
    animCurveZ = mr ? CurveOf(mr->PosZ) : nullptr;
    return true;
}

void AnimationManager::Start() {
    const StateManager* s = sm.Get();
    if (!s || s->Type == CharacterType::Bullet) return;
    // Birth is not looped, so its end callback moves the actor on to the rest state.
    Play(MySkill.contains(kBirth) ? kBirth : kIdle, false);
}

void AnimationManager::OnEnable() { SetPreviewTracksMuted(true); }

void AnimationManager::OnDisable() { SetPreviewTracksMuted(false); }

void AnimationManager::SetPreviewTracksMuted(bool muted) {
    for (const auto& [name, record] : MySkill) {
        engine::SequenceAsset* sequence = record ? record->myTimeLine.GetMutable() : nullptr;
        if (!sequence) continue;
        for (auto& track : sequence->tracks)
            if (track->name == kAnimTrack || track->name == kMoveTrack) track->muted = muted;
    }
}

void AnimationManager::Update() {
    StateManager* s = sm.Get();
    if (!s || s->AIOFF) return;

    // Heading.
    engine::Transform& actor = s->GetTransform();
    engine::Transform& own = GetTransform();
    const engine::Object* target = s->Target.Get();
    if (target) {
        const engine::Vec3 to = target->GetTransform().Position() - own.Position();
        // Height is dropped, so a target above or below does not tilt the actor or change the
        // heading.
        LookAtDir = {to.x, 0.0f, to.z};
        if (s->LookAtTarget) actor.SetForward(LookAtDir);
    } else {
        const engine::Vec3 f = actor.Forward();
        LookAtDir = {f.x, 0.0f, f.z};
    }
    // Angle gives an unsigned size, so the sign of x supplies the side: direction (-1, 0, 0)
    // becomes -90 and (1, 0, 0) becomes 90.
    LookAtangle =
        LookAtDir.x < 0.0f ? -engine::Angle(LookAtDir, engine::kForward) : engine::Angle(LookAtDir, engine::kForward);
    // An actor without an input component (a bullet) has a resting stick.
    const InputManager* input = s->input.Get();
    LookInput = input ? engine::Vec3(input->Move.x, 0.0f, input->Move.y) : engine::Vec3(0.0f);

    engine::Rigidbody* body = s->rigid.Get();
    // Walking: the stick's forward points at the target.
    if (s->currentState.find(kWalk) != std::string::npos && (!target || s->Phase != kPhase5)) {
        if (!body) return;
        // Written every frame, also for a resting stick, so the actor stops when the stick is
        // released. A stick of (0, 0, 0.5) at MoveSpeed 4 gives a speed of 2.
        body->SetVelocity(engine::AngleAxis(LookAtangle, own.Up()) * LookInput * s->MoveSpeed);
        // Leaving here keeps the root motion below from overwriting the walking velocity.
        return;
    }

    // Root motion: forward differences of the curves at the animation's own clock.
    if (!animCurveX) return;
    const AnimationManager* am = s->am.Get();
    engine::AnimationPlayer* animancer = am ? am->_animancer.Get() : nullptr;
    if (!animancer || !body) return;
    const float t = animancer->CurrentState().Time();
    const float dt = GetWorld().GetTime().FixedDeltaTime();
    // Turns position curves into speed: a curve at 1.0 now and 1.1 one step of 0.02 s later gives
    // 0.1 / 0.02 = 5 units per second. An axis without a curve gives 0.
    auto slope = [t, dt](const engine::Curve* c) { return c ? (c->Evaluate(t + dt) - c->Evaluate(t)) / dt : 0.0f; };
    nowSpeed = {slope(animCurveX), slope(animCurveY), slope(animCurveZ)};
    const float size = engine::Angle(LookAtDir, engine::kForward);
    LookAtangle = actor.Forward().x < 0.0f ? -size : size;
    body->SetVelocity(engine::AngleAxis(LookAtangle, engine::kUp) * nowSpeed);
}

}  // namespace vek::game
