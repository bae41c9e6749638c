// Tasks that reach the game's services (flow steps, music, the joystick hint) or the game clock.
//
// Contract (the services are GameManager, UIManager and AudioManager; none of these tasks looks up
// an actor):
// - ChangeLevel (each tick): runs the GameManager's phase step numbered `Level`: 3 阶段3开始,
//   4 阶段4开始, 5 阶段4结束, 6 阶段5开始, 7 阶段5结束, 8 最后B的初始化; any other value does nothing.
//   Without a GameManager the call ends there. Succeeds in every case.
// - IsCD (conditional): success when the game clock (seconds of game time) is above
//   `cdKey` + `cd`, compared in float as the shared floats hold it; equal fails.
// - SetCD (each tick): `cdKey` = the game clock; succeeds.
// - MoGuTouSwitch: entry sets the joystick hint's direction to `dir`; succeeds. The hint is a
//   required reference: without it the task fails (ai_task.h).
// - SetBGM: entry asks the music service to switch to `背景音索引` over `过渡时间` seconds, waiting
//   for the current piece when `是否等待上个片段结束在切换` is set; without the service the call ends
//   there. Each tick succeeds.
#pragma once

#include "engine/bt/shared_field.h"
#include "game/actor/actor_enums.h"
#include "game/ai/ai_task.h"

namespace vek::game {

class ChangeLevel final : public GameAction<ChangeLevel> {
public:
    engine::SharedField<int> Level;  // in

protected:
    engine::TaskStatus OnUpdate() override;
};

class IsCD final : public GameConditional<IsCD> {
public:
    engine::SharedField<float> cdKey;  // in: time stamp, seconds of game time
    engine::SharedField<float> cd;     // in: cool-down, seconds of game time

protected:
    engine::TaskStatus OnUpdate() override;
};

class SetCD final : public GameAction<SetCD> {
public:
    engine::SharedField<float> cdKey;  // out: seconds of game time

protected:
    engine::TaskStatus OnUpdate() override;
};

class MoGuTouSwitch final : public EntryAction<MoGuTouSwitch> {
public:
    Dir dir = Dir::上;

protected:
    engine::TaskStatus Enter() override;
};

class SetBGM final : public GameAction<SetBGM> {
public:
    engine::SharedField<int> 背景音索引;                          // music index
    engine::SharedField<float> 过渡时间 = 0.1f;                   // transition, seconds of real time
    engine::SharedField<bool> 是否等待上个片段结束在切换 = true;  // wait for the current piece to end

protected:
    void OnStart() override;
};

}  // namespace vek::game
