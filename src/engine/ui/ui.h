// Interface module: rectangles, images, text, buttons and animators drawn over the world, and the
// on-screen controls.
//
// Contract:
// - Screen positions are in pixels, origin at the bottom-left corner, x right and y up; interface
//   positions are units of a canvas that scales with the image (ui_layer.h).
// - Pointer events reach a control only through its pointer operations (the interface layer's
//   hit test calls them); a control never reads the mouse or touch state itself.
// - `RectTransform` (rect_transform.h): the layout math. `UiImage` (ui_image.h), `UiText`
//   (ui_text.h) and the glyph atlas (ui_atlas.h): what is drawn. `UiCanvas` and `UiLayer`
//   (ui_layer.h): the tree walk, the draw list and hit tests. `UiButton` and `UiOperations`
//   (ui_button.h): buttons bound to named operations. `UiAnimator` (ui_animator.h): named states
//   of keyframe clips on interface properties.
// - `FixedJoystick` (fixed_joystick.h): a stick that stays where it is placed.
#pragma once

#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"
