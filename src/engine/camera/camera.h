// Virtual cameras: authored cameras with priorities, a brain on the rendering camera that shows
// the live one and blends between them, and impulses that shake the view.
//
// Contract:
// - Live camera: among the world's virtual cameras that are active and enabled, the one with the
//   highest Priority(). Ties go to the camera enabled or raised (SetPriority to a higher value)
//   most recently. Negative priorities still compete: they only lose to higher ones.
// - A CameraBrain, in its `updateMethod` callback, picks the live camera and updates the cameras
//   it shows; in its `blendUpdateMethod` callback it advances the blend, adds the impulses and
//   writes the view to its own object's world transform (looking along +z) and FieldOfView().
//   FixedStep runs in FixedUpdate, PerFrame in Update, Late in the CameraBrain phase (after every
//   LateUpdate of the frame).
// - The first camera a brain shows is a cut. Later changes blend from the current view to the new
//   camera with the brain's blend for that pair of camera names (else its default blend); a
//   change during a blend starts the new blend from the view of that moment. The outgoing camera
//   keeps being updated while the blend runs. The observer hears every change of live camera once.
// - Time: camera damping and blends advance by the callback's delta: the fixed step in FixedStep,
//   else the frame's scaled delta (game seconds), or real seconds with `ignoreTimeScale`. So at
//   time scale 0 a scaled brain holds its blend and its cameras.
// - Impulses (camera_impulse.h) run on the game clock and end by themselves after their duration;
//   the world pools at most CameraSystem::kMaxActiveImpulses and drops the oldest when full. Every
//   brain adds their sum to its view's position: velocity x shape profile, in world units along
//   the view's right, up and forward axes.
// - Updating cameras, blending and impulses never allocate in a steady frame.
#pragma once

#include "engine/camera/camera_blend.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_impulse.h"
#include "engine/camera/camera_system.h"
#include "engine/camera/camera_types.h"
#include "engine/camera/virtual_camera.h"
