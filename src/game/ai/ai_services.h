// The calls of the behaviour-tree tasks into scene-wide services that belong to later subsystems:
// the game flow's numbered steps (GameManager), the background music (AudioManager) and the
// joystick hint of the interface (UIManager).
//
// Contract:
// - Each service is reached through its static `instance`, null while the service is not in the
//   scene (or not built yet). The service sets `instance` when it enters the scene and clears it
//   when it leaves.
// - A task whose service is null ends its call at that step (see each task for its result).
#pragma once

#include "game/actor/actor_enums.h"

namespace vek::game {

/// The numbered game-flow steps that trees start (ChangeLevel).
class GameFlowSteps {
public:
    static inline GameFlowSteps* instance = nullptr;
    virtual ~GameFlowSteps() = default;

    virtual void 阶段3开始() = 0;       // phase 3 start
    virtual void 阶段4开始() = 0;       // phase 4 start
    virtual void 阶段4结束() = 0;       // phase 4 end
    virtual void 阶段5开始() = 0;       // phase 5 start
    virtual void 阶段5结束() = 0;       // phase 5 end
    virtual void 最后B的初始化() = 0;   // set-up of the final B
};

/// The one entry for background music (SetBGM).
class MusicService {
public:
    static inline MusicService* instance = nullptr;
    virtual ~MusicService() = default;

    /// AudioManager.切换背景音: switch to music 背景音索引 (index) with a cross-fade of 过渡时间
    /// (transition time, seconds of real time), after the current piece ends when
    /// 等待播放完再切换 (wait for it to finish) is set.
    virtual void 切换背景音(int 背景音索引, float 过渡时间, bool 等待播放完再切换) = 0;
};

/// The joystick hint component 摇杆提示组件 of the interface (MoGuTouSwitch).
class JoystickHintService {
public:
    static inline JoystickHintService* instance = nullptr;
    virtual ~JoystickHintService() = default;

    /// Sets the hint component's `dir`.
    virtual void SetDir(Dir dir) = 0;
};

}  // namespace vek::game
