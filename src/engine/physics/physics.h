// Physics on Bullet: colliders, rigid bodies, triggers, named layers and ray casts.
//
// Contract, in short (each header has the details):
// - collider.h: box, sphere and capsule colliders; solid or trigger; static unless a Rigidbody on
//   the object or an ancestor carries them. Inactive objects' and disabled colliders take part in
//   nothing.
// - rigidbody.h: dynamic and kinematic bodies, velocity, gravity, frozen rotation axes.
// - physics_world.h: the fixed-step order (sync transforms, one simulation step, write poses
//   back, deliver trigger events), ray casts, determinism.
// - trigger_tracker.h: the order in which trigger enters and exits reach components.
// - layers.h / physics_settings.h: 32 named layers, the matrix of which meet, authored settings.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
