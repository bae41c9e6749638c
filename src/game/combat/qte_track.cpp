/*
 * Runs a quick-time event from a sequence clip: the start shows the hint and stops the clock,
 * evaluation waits for the attack button and launches the strike, and the stop restores control.
 * The three callbacks share no flag; they work through the global time scale and the player's
 * AISwitch, and each one repeats the progress test.
 */
#include "game/combat/qte_track.h"

#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/const_pool.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/settings/player_settings.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

namespace {

const std::string kQTEStrike(ConstPool::A_QTE);
constexpr std::string_view kHurtDown = ConstPool::Hurt_Down;

StateManager* Player(engine::World& world) {
    const GameManager* game = GameManager::Instance(world);
    return game ? game->playerState.Get() : nullptr;
}

void SetTimeScale(const engine::ClipContext& context, float scale) {
    context.player.GetWorld().GetTime().SetTimeScale(scale);
}

}  // namespace

std::unique_ptr<engine::ClipBehaviour> QTEClip::CreateBehaviour() const {
    return std::make_unique<QTEBehaviour>(*this);
}

void QTEBehaviour::OnClipStarted(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    if (!PassesProgress(world, 阶段)) return;
    StateManager* p = Player(world);
    if (!p || p->currentState == kHurtDown) return;
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->动画Play("攻击", "提示");
    ui->动画Play("操控", "阶段2可以攻击");
    p->AISwitch(false);
    // The freeze comes last, so an early return above never stops the clock without the hint being
    // shown.
    SetTimeScale(context, 0.0f);
}

void QTEBehaviour::Evaluate(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    StateManager* p = Player(world);
    const InputManager* input = p ? p->input.Get() : nullptr;
    // A missing player leaves input null, so this first test also covers the later uses of p.
    if (!input || !input->AttackHeld() || !PassesProgress(world, 阶段) || p->currentState == kHurtDown) return;
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    ui->动画Play("攻击", "Idle");
    ui->动画Play("操控", "阶段2开始");
    AnimationManager* am = p->am.Get();
    if (!am) return;
    am->Play(kQTEStrike, false);
    world.System<PlayerSettings>().Rumble(RumbleKind::QteStrike);
    p->AISwitch(true);
    SetTimeScale(context, 1.0f);
}

// Unlike the other two callbacks, this one does not test for Hurt_Down, so a player knocked down
// during the clip still gets control and normal time back.
void QTEBehaviour::OnClipStopped(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    if (!PassesProgress(world, 阶段)) return;
    StateManager* p = Player(world);
    if (!p) return;
    p->AISwitch(true);
    SetTimeScale(context, 1.0f);
}

}  // namespace vek::game
