// Base of an actor's sub-components (input, animation, weapon, battle).
//
// Contract: `sm` is the owning actor's record, set when the actor is assembled and never changed;
// sub-components reach each other only through it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace vek::game {

class StateManager;

class SMInterface : public engine::Component {
public:
    engine::Weak<StateManager> sm;
};

}  // namespace vek::game
