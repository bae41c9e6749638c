/*
 * Steps a world until it asks to quit or its frame budget is spent, and copies its log into its
 * events.
 */
#include "app/frame_runner.h"

#include "engine/core/world.h"

namespace vek::app {

int64_t RunFrames(engine::World& world, int64_t frames, double dt) {
    int64_t stepped = 0;
    while (stepped < frames && !world.QuitRequested()) {
        world.Step(dt);
        ++stepped;
    }
    // A quit asked for during the last budgeted frame still reports the world's own reason.
    world.Events().Emit("quit", {{"reason", world.QuitRequested() ? world.QuitReason() : std::string("frames")}});
    return stepped;
}

int AttachLogEvents(engine::World& world) {
    return world.GetLog().AddSink([&world](engine::LogLevel level, std::string_view message) {
        world.Events().Emit("log", {{"level", engine::LogLevelName(level)}, {"msg", message}});
    });
}

}  // namespace vek::app
