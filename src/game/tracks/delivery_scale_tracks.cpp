/*
 * Carries an actor along a path during a delivery clip, and runs a slow-motion moment on the
 * player that a hinted button can end. DeliveryBehaviour fixes both ends of the path at clip
 * start, places the actor between them before evaluation and reports the trip at clip stop, with
 * started_ linking the three steps. ScaleBehaviour slows global time at clip start, polls the
 * player's input during evaluation and puts the scale back to 1 at clip stop if the progress test
 * passes. It works on the GameManager's player, not on the actor that owns the sequence.
 */
#include "game/tracks/delivery_scale_tracks.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/tracks/clip_under_play_head.h"
#include "game/ui/ui_manager.h"

#include <algorithm>

namespace vek::game {

namespace {

constexpr std::string_view kDeliveryTrack = "Delivery Track";
// Named strings let ScaleBehaviour::Evaluate hold its choice of dodge as a pointer, with nullptr
// meaning no dodge.
const std::string kDashLeft = "DashLeft";
const std::string kDashRight = "DashRight";

/// The point `offset` units from `target` toward `from` (the target itself when they meet).
engine::Vec3 NextTo(const engine::Vec3& target, const engine::Vec3& from, float offset) {
    const engine::Vec3 away = from - target;
    const float d = glm::length(away);
    // Target x 10, from x 4 and offset 2 give 10 + (-1 × 2) = 8; offset -2 gives 12, on the far
    // side. The distance test keeps the division away from zero.
    return d <= 0.00001f ? target : target + away / d * offset;
}

engine::EventLog::Vector Array(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

StateManager* Player(engine::World& world) {
    const GameManager* game = GameManager::Instance(world);
    return game ? game->playerState.Get() : nullptr;
}

void SetTimeScale(engine::World& world, float scale) { world.GetTime().SetTimeScale(scale); }

}  // namespace

// Delivery track.

std::unique_ptr<engine::ClipBehaviour> DeliveryClip::CreateBehaviour() const {
    return std::make_unique<DeliveryBehaviour>(*this);
}

void DeliveryBehaviour::OnClipStarted(const engine::ClipContext& context) {
    StateManager* actor = actor_.sm.Get();
    const engine::Object* target = actor ? actor->Target.Get() : nullptr;
    // Returning here leaves started_ unset, so a run that begins without a target neither moves
    // the actor nor reports a teleport.
    if (!target) return;
    开始点 = actor->GetTransform().Position();
    // 开始点 has to be set first, because NextTo uses it to pick the side of the target.
    终点 = NextTo(target->GetTransform().Position(), 开始点, 偏移);
    started_ = true;
    if (!clip) clip = ClipUnderPlayHead(context, kDeliveryTrack);
}

void DeliveryBehaviour::BeforeEvaluate(const engine::ClipContext& context) {
    StateManager* actor = actor_.sm.Get();
    if (!actor || !clip || !started_) return;
    engine::Vec3 end = 终点;
    if (是否是动态传送) {
        const engine::Object* target = actor->Target.Get();
        if (!target) return;
        // The side is still taken from the fixed 开始点, not from the actor's present place, so the
        // actor's own movement cannot shift the end point.
        end = NextTo(target->GetTransform().Position(), 开始点, 偏移);
    }
    // Clip start 2, duration 0.5 and player time 2.25 give p = 0.5.
    const float p = static_cast<float>((context.PlayerTime() - clip->start) / clip->duration);
    const float t = std::clamp(传送曲线.Evaluate(p), 0.0f, 1.0f);
    // Interpolating from 开始点 instead of the current position keeps frames from compounding: from x
    // 4 to x 8 at t 0.25 is x 5, however often it runs.
    位置 = {开始点.x + (end.x - 开始点.x) * t, 0.0f, 开始点.z + (end.z - 开始点.z) * t};
    actor->GetTransform().SetPosition(位置);
}

void DeliveryBehaviour::OnClipStopped(const engine::ClipContext& context) {
    StateManager* actor = actor_.sm.Get();
    if (!started_ || !actor) return;
    // Cleared before the teardown return below, so a repeated stop has nothing left to report.
    started_ = false;
    // An actor torn down with its scene reports nothing: the log ends with the run.
    engine::EventLog& events = context.player.GetWorld().Events();
    if (context.player.GetObject().Destroying()) return;
    // The measured position is reported, not 终点, so a clip cut short shows how far the actor
    // really came.
    const engine::Vec3 now = actor->GetTransform().Position();
    if (const engine::Object* target = actor->Target.Get())
        events.Emit("teleport", {{"actor", actor->ID},
                                 {"from", Array(开始点)},
                                 {"to", Array(now)},
                                 {"target", Array(target->GetTransform().Position())}});
    else
        events.Emit("teleport", {{"actor", actor->ID}, {"from", Array(开始点)}, {"to", Array(now)}});
}

// Scale track.

std::unique_ptr<engine::ClipBehaviour> ScaleClip::CreateBehaviour() const {
    return std::make_unique<ScaleBehaviour>(*this);
}

bool ScaleBehaviour::Has(KeyList key) const {
    // 取消按键 is a bit set that may combine several keys; the value 0 matches none of them.
    return (static_cast<int32_t>(取消按键) & static_cast<int32_t>(key)) != 0;
}

void ScaleBehaviour::OnClipStarted(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    if (!PassesProgress(world, 阶段)) return;
    StateManager* p = Player(world);
    if (!p) return;
    // The tree and the time scale are set before the interface is looked up, so the slow motion
    // runs even without one.
    p->AISwitch(锁玩家行为树);
    SetTimeScale(world, scale);
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    auto hint = [&world](std::string_view key) { world.Events().Emit("hint", {{"key", key}}); };
    if (Has(KeyList::左闪避)) {
        ui->动画Play("闪避", "提示");
        ui->Set摇杆提示Dir(Dir::左);
        hint("左闪避");
    }
    // The key tests are independent, so several hints can show at once; with both directions set,
    // 右 is the last one passed to the joystick hint.
    if (Has(KeyList::右闪避)) {
        ui->动画Play("闪避", "提示");
        ui->Set摇杆提示Dir(Dir::右);
        hint("右闪避");
    }
    if (Has(KeyList::闪避)) {
        ui->动画Play("闪避", "提示");
        hint("闪避");
    }
    if (Has(KeyList::攻击)) {
        ui->动画Play("操控", "阶段2可以攻击");
        ui->动画Play("攻击", "提示");
        hint("攻击");
    }
    if (Has(KeyList::QTE)) {
        ui->动画Play("操控", "QTE开");
        ui->动画Play("QTE", "QTE循环提示黑");
        hint("QTE");
    }
}

void ScaleBehaviour::Evaluate(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    StateManager* p = Player(world);
    const InputManager* input = p ? p->input.Get() : nullptr;
    if (!input) return;
    UIManager* ui = UIManager::Instance(world);
    // A button that answers returns at once, so the order of the tests is a priority: with attack
    // and dodge both allowed and held, attack wins.
    if (Has(KeyList::攻击) && input->AttackHeld()) {
        p->AISwitch(true);
        if (!ui) return;
        ui->动画Play("攻击", "Idle");
        SetTimeScale(world, 1.0f);
        return;
    }
    if (Has(KeyList::闪避) && input->DashHeld()) {
        if (!ui) return;
        ui->动画Play("闪避", "Idle");
        p->AISwitch(true);
        SetTimeScale(world, 1.0f);
        return;
    }
    if (Has(KeyList::QTE) && input->QTEHeld()) {
        if (!ui) return;
        ui->动画Play("操控", "阶段3开始");
        ui->动画Play("QTE", "Idle");
        p->AISwitch(true);
        SetTimeScale(world, 1.0f);
        return;
    }
    if (!input->PhoneDash || !(Has(KeyList::左闪避) || Has(KeyList::右闪避)) || !ui) return;
    const engine::RectTransform* knob = ui->摇杆蘑菇头.Get();
    if (!knob) return;
    const float x = knob->anchoredPosition.x;
    // The limits are strict: x -60 answers if 左闪避 is set, x 60 if 右闪避 is set, and x 50 answers
    // neither, leaving the slow motion running.
    const std::string* dash = Has(KeyList::左闪避) && x < -50.0f  ? &kDashLeft
                              : Has(KeyList::右闪避) && x > 50.0f ? &kDashRight
                                                                  : nullptr;
    if (!dash) return;
    ui->动画Play("闪避", "Idle");
    AnimationManager* am = p->am.Get();
    if (!am) return;
    // Held, the button answers every frame; the dodge itself starts once, or it would restart on
    // every frame of the clip and never carry the player away.
    if (!dashed_) am->Play(*dash, false);
    dashed_ = true;
    p->AISwitch(true);
    SetTimeScale(world, 1.0f);
    ui->Set摇杆提示Dir(Dir::none);
}

void ScaleBehaviour::OnClipStopped(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    if (!PassesProgress(world, 阶段)) return;
    StateManager* p = Player(world);
    if (!p) return;
    // This does not depend on a button having answered, so it also ends a moment whose hint was
    // ignored.
    p->AISwitch(true);
    SetTimeScale(world, 1.0f);
    if (!Has(KeyList::攻击)) return;
    if (UIManager* ui = UIManager::Instance(world)) ui->动画Play("操控", "阶段2开始");
}

}  // namespace vek::game
