// Test support: an interface service that records what it is asked. Added to a world, it claims
// that world's UIManager slot like the real interface will.
#pragma once

#include "engine/core/world.h"
#include "game/ui/ui_manager.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::game::test {

class RecordingInterface : public UIManager {
public:
    void 动画Play(std::string_view 主体, std::string_view 动画名称) override {
        calls.push_back(std::string(主体) + ":" + std::string(动画名称));
    }
    void SetQTEUISize(const engine::Vec2&) override {}
    bool Set摇杆提示Dir(Dir dir) override {
        if (hasJoystickHint) hintDirs.push_back(dir);
        return hasJoystickHint;
    }

    std::vector<std::string> calls;  // "subject:animation", in call order
    bool hasJoystickHint = true;     // whether the interface has its joystick hint component
    std::vector<Dir> hintDirs;
};

/// A recording interface on a new object of `world`.
inline RecordingInterface& AddRecordingInterface(engine::World& world) {
    return world.CreateObject("UIManager").AddComponent<RecordingInterface>();
}

}  // namespace vek::game::test
