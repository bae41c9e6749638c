/*
 * Runs the three cut-scene tracks of the game flow. ShowBehaviour makes a span of the sequence
 * wait for an answer: it lends its key and jump time to the GameManager, and if 跳转成功 is still
 * false when the clip stops, it moves the director back to where the clip began.
 * ShowEventBehaviour runs one numbered event through RunShowEvent, which passes it on to the game
 * flow, the interface, the actors or the effect pool. SuperShowBehaviour fires a bullet from the
 * actor bound to its track and clears that actor's super armour when the clip or the sequence
 * stops.
 */
#include "game/show/show_tracks.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/ui_animator.h"
#include "game/actor/clip_actor.h"
#include "game/actor/state_manager.h"
#include "game/effects/pool_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

namespace {

// This is the name of the track inside a sequence, with spaces. The kind is registered as
// "SuperShowTrack", so the two strings are not interchangeable.
constexpr std::string_view kSuperShowTrack = "Super Show Track";

void ClearAnswer(GameManager& game) {
    game.演出响应按键.reset();
    game.跳转时间 = 0.0f;
}

}  // namespace

std::unique_ptr<engine::ClipBehaviour> ShowClip::CreateBehaviour() const {
    return std::make_unique<ShowBehaviour>(*this);
}

void ShowBehaviour::OnClipStarted(const engine::ClipContext& context) {
    engine::World& world = context.player.GetWorld();
    GameManager* game = GameManager::Instance(world);
    if (!game) return;
    // Cleared before the director is looked up, so a success left by an earlier wait cannot let
    // this one pass.
    game->跳转成功 = false;
    engine::SequencePlayer* director = game->主导演.Get();
    if (!director) return;
    // This is the point the span repeats from. If the clip starts at 12.5 s and is not answered,
    // its stop puts the play head back to 12.5 s and the wait begins again.
    循环时间 = director->GetTime();
    game->演出响应按键 = 响应按键;
    game->跳转时间 = 跳转时间;
    game->不跳转 = 不跳转;
    if (响应按键) world.Events().Emit("hint", {{"key", engine::KeyName(*响应按键)}});
}

void ShowBehaviour::OnClipStopped(const engine::ClipContext& context) {
    GameManager* game = GameManager::Instance(context.player.GetWorld());
    if (!game) return;
    // After a success the play head is left alone, so the jump or the running on is not undone;
    // the key and the jump time are cleared all the same.
    if (!game->跳转成功) {
        engine::SequencePlayer* director = game->主导演.Get();
        if (!director) return;
        director->SetTime(循环时间);
    }
    ClearAnswer(*game);
}

void ShowBehaviour::OnSequenceStopped(const engine::ClipContext& context) {
    GameManager* game = GameManager::Instance(context.player.GetWorld());
    if (!game || game->跳转成功) return;
    // Cleared before the director is looked up, unlike in OnClipStopped, so the key does not stay
    // armed when the director is missing.
    ClearAnswer(*game);
    if (engine::SequencePlayer* director = game->主导演.Get()) director->SetTime(循环时间);
}

std::unique_ptr<engine::ClipBehaviour> ShowEventClip::CreateBehaviour() const {
    return std::make_unique<ShowEventBehaviour>(*this);
}

void ShowEventBehaviour::OnClipStarted(const engine::ClipContext& context) {
    // A wait can send the play head back over this clip and start it again. Without the flag,
    // event 10 would add 300 MP on each pass.
    if (m_JumpPlay) return;
    engine::World& world = context.player.GetWorld();
    if (PassesProgress(world, 阶段)) RunShowEvent(world, Level);
    // Set even when the progress test fails, so progress made later in the run does not release
    // the event.
    m_JumpPlay = true;
}

void RunShowEvent(engine::World& world, int level) {
    GameManager* game = GameManager::Instance(world);
    if (!game) return;
    UIManager* ui = UIManager::Instance(world);
    auto clearEffects = [&world] {
        if (PoolManager* pools = PoolManager::Instance(world)) pools->清理全部();
    };
    /// False when there is no thunder manager.
    auto thunderAI = [game](bool on) {
        StateManager* thunder = game->ThunderManagerState.Get();
        if (thunder) thunder->AISwitch(on);
        return thunder != nullptr;
    };
    auto addPlayerMP = [game](float amount) {
        if (StateManager* player = game->playerState.Get()) player->AddMP(amount);
    };
    // The order inside a case decides what a missing service cancels. Event 5 returns before 阶段4结束
    // when there is no interface, while event 8 has already run 最后B的初始化 and loses only the steps
    // after it.
    switch (level) {
        case 3: return game->阶段3开始();
        case 4: return game->阶段4开始();
        case 5:
            if (!ui) return;
            ui->动画Play("边框", "受击击飞");
            ui->阶段1边框(true);
            return game->阶段4结束();
        case 6: return game->阶段5开始();
        case 7: return game->阶段5结束();
        case 8: {
            game->最后B的初始化();
            if (!ui) return;
            ui->动画Play("操控", "最后的淡出");
            engine::UiAnimator* stars = ui->星星血量.Get();
            if (!stars) return;
            stars->PlayFromStart("血量退出");
            return clearEffects();
        }
        case 9:
            if (StateManager* boss = game->enemyState.Get())
                if (engine::BehaviorTree* tree = boss->behaviorTree.Get()) tree->SetEnabled(true);
            return;
        case 10: return addPlayerMP(300.0f);
        case 11:
            if (!ui) return;
            // The interface is tested first, so without one the thunder manager's AI stays as it
            // was.
            ui->动画Play("QTE", "Idle");
            ui->动画Play("边框", "1QTE第一下");
            thunderAI(false);
            return;
        case 12: return clearEffects();
        case 13: {
            StateManager* player = game->playerState.Get();
            engine::Object* target = player ? player->Target.Get() : nullptr;
            if (!target) return;
            const engine::Transform& t = target->GetTransform();
            // With the target at (2, 0, 5) facing (0, 0, 1), the player lands at (2, 0, 16). Only
            // the position changes; the rotation is kept.
            player->GetTransform().SetPosition(t.Position() + 11.0f * t.Forward());
            return;
        }
        case 14: return addPlayerMP(-300.0f);
        case 15:
            // thunderAI must stay on the left of the `&&`: the AI is then switched on even without
            // an interface, and the border plays only if there is a thunder manager.
            if (thunderAI(true) && ui) ui->动画Play("边框", "上墙");
            return;
        case 16: return game->角色死亡暂停();
        case 17: return game->最后的演出结束();
        case 18: return game->开场演出结束();
        case 19: return game->转阶段1结束();
        case 20: return game->InitDossolve();
        default: return;
    }
}

std::unique_ptr<engine::ClipBehaviour> SuperShowClip::CreateBehaviour() const {
    return std::make_unique<SuperShowBehaviour>(*this);
}

// The registered check and the behaviour both build their shot here, so the settings that are
// checked are the ones fired. A new shot setting has to be copied here to reach either.
BulletShot SuperShowClip::Shot() const {
    BulletShot shot;
    shot.子弹预制体 = 子弹预制体;
    shot.技能名称 = 技能名称;
    shot.子弹类型 = 子弹类型;
    shot.位置偏移 = 位置偏移;
    shot.旋转偏移 = 旋转偏移;
    return shot;
}

void SuperShowBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    // `sm` is weak: once the shooter is destroyed it reads as null, and the next sequence start
    // looks it up again.
    if (sm.Get()) return;
    pd = &context.player;
    sm = BoundComponent<StateManager>(context, kSuperShowTrack);
}

void SuperShowBehaviour::OnClipStarted(const engine::ClipContext& context) {
    StateManager* shooter = sm.Get();
    if (!shooter) return;
    SpawnBullet(context.player.GetWorld(), shot, shooter->GetTransform(), shooter);
}

void SuperShowBehaviour::DropSuperArmor() {
    // The value is overwritten whatever set it, so armour gained from elsewhere during the clip is
    // lost too.
    if (StateManager* shooter = sm.Get()) shooter->superArmorValue = SuperArmorValue::none;
}

void SuperShowBehaviour::OnClipStopped(const engine::ClipContext&) { DropSuperArmor(); }
void SuperShowBehaviour::OnSequenceStopped(const engine::ClipContext&) { DropSuperArmor(); }

}  // namespace vek::game
