/*
 * Calls game services, or stamps and compares the game clock. Services are fetched through
 * Instance at the moment of use, so no handle is kept between ticks. SetCD writes the time that
 * IsCD can later read through a shared field.
 */
#include "game/ai/flow_tasks.h"

#include "engine/core/world.h"
#include "game/audio/audio_manager.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

namespace {

float GameClock(engine::World& world) { return static_cast<float>(world.GetTime().GameTime()); }

}  // namespace

engine::TaskStatus ChangeLevel::OnUpdate() {
    GameManager* flow = GameManager::Instance(GetWorld());
    if (!flow) return engine::TaskStatus::Success;  // the call ends here without the game flow
    flow->RunPhaseStep(Get(Level));
    return engine::TaskStatus::Success;
}

engine::TaskStatus IsCD::OnUpdate() {
    // With cdKey 12 and cd 3 this fails at 15 and succeeds just after.
    return GameClock(GetWorld()) > Get(cdKey) + Get(cd) ? engine::TaskStatus::Success : engine::TaskStatus::Failure;
}

engine::TaskStatus SetCD::OnUpdate() {
    Set(cdKey, GameClock(GetWorld()));
    return engine::TaskStatus::Success;
}

engine::TaskStatus MoGuTouSwitch::Enter() {
    UIManager* ui = UIManager::Instance(GetWorld());
    // An absent UIManager and a false result from the direction call give the same warning.
    if (!ui || !ui->Set摇杆提示Dir(dir)) return Missing("the interface's joystick hint (UIManager.摇杆提示组件)");
    return engine::TaskStatus::Success;
}

void SetBGM::OnStart() {
    if (AudioManager* music = AudioManager::Instance(GetWorld()))
        music->切换背景音(Get(背景音索引), Get(过渡时间), Get(是否等待上个片段结束在切换));
}

}  // namespace vek::game
