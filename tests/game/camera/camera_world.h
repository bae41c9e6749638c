// Test support: a world with a camera brain, battle cameras "Idle", "Close" and "Far" under the
// root "Cameras", and a CameraManager whose registry is built from that root. Records the
// `camera` events from '"name"' on.
#pragma once

#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "game/camera/camera_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::game::test {

class CameraWorld {
public:
    engine::World world;
    engine::Object& brainObject = world.CreateObject("Main Camera");
    engine::CameraBrain& brain = brainObject.AddComponent<engine::CameraBrain>();
    engine::Object& root = world.CreateObject("Cameras");
    engine::FixedCamera& idle = AddCamera("Idle");
    engine::FixedCamera& close = AddCamera("Close");
    engine::FixedCamera& far = AddCamera("Far");
    CameraManager& manager = world.CreateObject("CameraManager").AddComponent<CameraManager>();
    std::vector<std::string> cameraEvents;

    CameraWorld() {
        manager.m_t = &root;
        manager.GetAlllBttleCamera();
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"camera\"") != std::string::npos)
                cameraEvents.push_back(line.substr(line.find("\"name\"")));
        });
    }

    /// A fixed camera at priority 10 on a new child of `parent` (the root "Cameras" by default).
    engine::FixedCamera& AddCamera(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object& o = world.CreateObject(name, &(parent ? parent : &root)->GetTransform());
        return o.AddComponent<engine::FixedCamera>();
    }

    void Frames(int count, double dt = 0.05) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    /// Priorities of Idle, Close and Far.
    std::vector<int> Priorities() const { return {idle.Priority(), close.Priority(), far.Priority()}; }
};

}  // namespace vek::game::test
