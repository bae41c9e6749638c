// Engine core: objects, transforms, components, the frame loop, time, routines, log, events,
// input state and randomness. See world.h for the frame order and component.h for the hooks.
#pragma once

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/handle.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/phase_ticker.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
