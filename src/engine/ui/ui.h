// Interface module: on-screen controls.
//
// Contract:
// - Screen positions are in pixels, origin at the bottom-left corner, x right and y up.
// - Pointer events reach a control only through its pointer operations (the interface layer's
//   hit test calls them); a control never reads the mouse or touch state itself.
// - `FixedJoystick` (fixed_joystick.h): a stick that stays where it is placed.
#pragma once

#include "engine/ui/fixed_joystick.h"
