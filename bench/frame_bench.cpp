// One frame of 1,000 objects with three components each, every hook doing a little work.
#include "steady_frames.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <string>

namespace vek::bench {
namespace {

using engine::Vec3;

class Drifter final : public engine::Component {
    void Update() override {
        engine::Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vec3(0.0f, 0.0f, 0.01f));
    }
};

class Spinner final : public engine::Component {
    void FixedUpdate() override {
        // The angle is accumulated here instead of being read back from the transform, and is
        // never wrapped. A step of 0.02 s adds 1.8 degrees.
        yaw_ += 90.0f * GetWorld().GetTime().DeltaTime();
        GetTransform().SetLocalEulerAngles(Vec3(0.0f, yaw_, 0.0f));
    }
    float yaw_ = 0.0f;
};

class Tracker final : public engine::Component {
    // Sums the world z seen on each call, not the path travelled: readings of 0.01, 0.02 and 0.03
    // leave 0.06.
    void LateUpdate() override { distance_ += GetTransform().Position().z; }
    float distance_ = 0.0f;
};

void BM_Frame1000Objects3Components(benchmark::State& state) {
    engine::World world;
    // The objects have no parent, so Drifter's local z is also the world z Tracker reads. Building
    // them before StepSteadyFrames keeps their creation out of the frames it steps.
    for (int i = 0; i < 1000; ++i) {
        engine::Object& object = world.CreateObject("Object" + std::to_string(i));
        object.AddComponent<Drifter>();
        object.AddComponent<Spinner>();
        object.AddComponent<Tracker>();
    }
    StepSteadyFrames(state, world);
}
BENCHMARK(BM_Frame1000Objects3Components);

}  // namespace
}  // namespace vek::bench
