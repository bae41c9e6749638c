/*
 * Holds a branch for a span of game time, or writes a log line and succeeds at once.
 */
#include "engine/bt/stock_tasks.h"

#include "engine/core/world.h"

namespace vek::engine {

// Taken afresh on every entry, so a repeated Wait lasts its full time again.
void Wait::OnStart() { startedAt_ = GetWorld().GetTime().GameTime(); }

TaskStatus Wait::OnUpdate() {
    const double elapsed = GetWorld().GetTime().GameTime() - startedAt_;
    return elapsed + 1e-6 >= static_cast<double>(Get(seconds)) ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus LogMessage::OnUpdate() {
    GetWorld().GetLog().Write(level, Get(text));
    return TaskStatus::Success;
}

}  // namespace vek::engine
