// Test support: an interface service that records every interface animation it is asked to play.
#pragma once

#include "game/actor/actor_services.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::game::test {

class RecordingInterface : public ActorInterfaceService {
public:
    RecordingInterface() { instance = this; }
    ~RecordingInterface() override { instance = nullptr; }
    void 动画Play(std::string_view 主体, std::string_view 动画名称) override {
        calls.push_back(std::string(主体) + ":" + std::string(动画名称));
    }
    void SetQTEUISize(const engine::Vec2&) override {}
    std::vector<std::string> calls;  // "subject:animation", in call order
};

}  // namespace vek::game::test
