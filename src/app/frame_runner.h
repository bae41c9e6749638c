// Runs a world without a window, at a fixed frame step.
//
// Contract:
// - RunFrames calls World::Step(dt) up to `frames` times and stops after the first frame in which
//   the world was asked to quit. It then emits one `quit` event whose `reason` is the world's
//   quit reason (the world asked: "quit" from an input script) or "frames" (the frame budget ran
//   out), and returns the frames it stepped.
// - The same world, input and dt give the same frames: nothing here reads a clock.
// - AttachLogEvents mirrors every message of the world's log as a `log` event (level, msg).
#pragma once

#include <cstdint>

namespace vek::engine {
class World;
}

namespace vek::app {

int64_t RunFrames(engine::World& world, int64_t frames, double dt);

/// Returns the log sink's id.
int AttachLogEvents(engine::World& world);

}  // namespace vek::app
