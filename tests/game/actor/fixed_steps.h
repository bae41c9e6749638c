// Test helper: steps a world's real frame loop (60 frames per second) until a number of fixed
// steps has run.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace vek::game::test {

/// Counts fixed steps. Add it before the components under test so that, within a fixed step,
/// it runs first and `steps` is the index of the step being run (1-based) when they run.
class FixedStepCounter : public engine::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

inline void StepFixed(engine::World& world, const FixedStepCounter& counter, int count) {
    const int target = counter.steps + count;
    for (int frame = 0; counter.steps < target; ++frame) {
        ASSERT_LT(frame, 10 * count + 10) << "fixed steps are not running";
        world.Step(1.0 / 60.0);
    }
}

}  // namespace vek::game::test
