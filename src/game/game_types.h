// Every type that content may name, engine and game alike, registered in dependency order. The
// app and the tests that load shipped content call this one function.
#pragma once

#include "engine/content/type_registry.h"

namespace vek::game {

void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace vek::game
