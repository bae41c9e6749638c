// Small helpers over the scene hierarchy.
#pragma once

#include "engine/core/transform.h"

#include <string_view>

namespace vek::game {

struct ToolClass {
    /// The first descendant of `parent` (never `parent` itself) named exactly `targetName`, in
    /// depth-first pre-order over children in child order; nullptr when none matches.
    static engine::Transform* DeepFind(const engine::Transform& parent, std::string_view targetName);
};

}  // namespace vek::game
