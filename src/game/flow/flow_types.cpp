/*
 * Describes the game flow's enumerations and components to the content registry, so that their
 * values and fields can be found by name. Enumerations are given as name and number pairs,
 * components as field names bound to member pointers, with a check attached for numeric settings
 * that have a limited range. It runs as one pass over the registry and keeps no state of its own.
 */
#include "game/flow/flow_types.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/content/type_registry.h"
#include "engine/core/input_state.h"
#include "engine/render/color_grading.h"
#include "engine/render/material.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/camera/camera_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/resolution.h"

#include <string>
#include <utility>
#include <vector>

namespace vek::game {

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    // Each state has a bit of its own, so states can be combined in one mask; "All" is the sum of
    // the seven others, 2 + 4 + 8 + 16 + 32 + 64 + 128 = 254. Bit 1 is not used.
    registry.Flags<LevelState>("LevelState", {{"主菜单", 2},
                                              {"阶段1", 4},
                                              {"阶段2", 8},
                                              {"阶段3", 16},
                                              {"阶段4", 32},
                                              {"阶段5", 64},
                                              {"ShowTime", 128},
                                              {"All", 254}});
    std::vector<std::pair<std::string, int>> levelTests;
    // The index in kLevelTestNames becomes the enumerator's value, so the order of the names must
    // follow LevelTest. The bound of 7 covers values 0 to 6, the range GameBegin and
    // ChooseStartPoint work with.
    for (int i = 0; i < 7; ++i) levelTests.emplace_back(kLevelTestNames[i], i);
    registry.Enum<LevelTest>("LevelTest", std::move(levelTests));
    std::vector<std::pair<std::string, int>> keys;
    // Count is the exclusive end of the loop, so a key added before it is registered without a
    // change here.
    for (int i = 0; i < static_cast<int>(engine::Key::Count); ++i)
        keys.emplace_back(engine::KeyName(static_cast<engine::Key>(i)), i);
    registry.Enum<engine::Key>("Key", std::move(keys));

    // The string is the name the registry knows a field by, independent of the C++ member:
    // renaming only one of them compiles but changes what the other side finds.
    registry.Component<GameManager>("GameManager")
        .Field("Leveltest", &GameManager::Leveltest)
        .Field("FPS", &GameManager::FPS)
        .Field("cm", &GameManager::cm)
        .Field("游戏进度", &GameManager::游戏进度)
        .Field("暂停中", &GameManager::暂停中)
        .Field("暂停时间缩放存档", &GameManager::暂停时间缩放存档)
        .Field("全部后处理", &GameManager::全部后处理)
        .Field("colorGrading", &GameManager::colorGrading)
        .Field("VolumeSwitch", &GameManager::VolumeSwitch)
        .Field("playerState", &GameManager::playerState)
        .Field("enemyState", &GameManager::enemyState)
        .Field("ThunderManagerState", &GameManager::ThunderManagerState)
        .Field("所有的material", &GameManager::所有的material)
        .Field("开场演出", &GameManager::开场演出)
        .Field("转阶段2_TimeLine", &GameManager::转阶段2_TimeLine)
        .Field("转阶段4_TimeLine", &GameManager::转阶段4_TimeLine)
        .Field("主导演", &GameManager::主导演)
        .Field("演出响应按键", &GameManager::演出响应按键)
        .Field("不跳转", &GameManager::不跳转)
        .Field("跳转时间", &GameManager::跳转时间)
        .Field("跳转成功", &GameManager::跳转成功)
        .Field("主菜单玩家动画", &GameManager::主菜单玩家动画)
        .Field("主菜单相机", &GameManager::主菜单相机)
        .Field("玩家model", &GameManager::玩家model)
        .Field("主菜单所有物体", &GameManager::主菜单所有物体)
        .Field("主角一阶段位置", &GameManager::主角一阶段位置)
        .Field("敌人一阶段位置", &GameManager::敌人一阶段位置)
        .Field("一阶段场景雾", &GameManager::一阶段场景雾)
        .Field("墙1", &GameManager::墙1)
        .Field("墙2", &GameManager::墙2)
        .Field("墙3", &GameManager::墙3)
        .Field("墙4", &GameManager::墙4)
        .Field("阶段一遮蔽材质球", &GameManager::阶段一遮蔽材质球)
        .Field("阶段1墙", &GameManager::阶段1墙)
        .Field("主角二阶段位置", &GameManager::主角二阶段位置)
        .Field("敌人二阶段位置", &GameManager::敌人二阶段位置)
        .Field("主角五阶段位置", &GameManager::主角五阶段位置)
        .Field("bg", &GameManager::bg)
        .Validate([](const GameManager& g, engine::ValidationContext& v) {
            // Accepts -1 and everything from 1 up: 60 and -1 pass, while 0 and -5 are reported.
            if (g.FPS == 0 || g.FPS < -1) v.Error("FPS", "must be a frame rate above 0, or -1 for as fast as possible");
        });
    registry.Component<Resolution>("Resolution")
        .Field("Width", &Resolution::Width)
        .Validate([](const Resolution& r, engine::ValidationContext& v) {
            // Written as a negated comparison so that NaN, for which every ordering test is false,
            // is rejected along with values such as 0.5.
            if (!(r.Width >= 1.0f)) v.Error("Width", "must be at least 1 pixel");
        });
}

}  // namespace vek::game
