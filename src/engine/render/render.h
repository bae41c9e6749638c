// Render module: what scenes are drawn with, and the OpenGL renderer that draws them.
//
// Contract:
// - Library vek_engine_render (no GPU code; any module and test may use it):
//   - `Material` (material.h) is a shared asset: every renderer that references it draws with its
//     current parameters, so writing a parameter changes it for all of them. Shaders read its
//     float, vector, colour and texture parameters by name.
//   - Primitive meshes (mesh.h): capsule, box, sphere, cylinder, disc, plane, sized by their
//     bounding box, built once and shared.
//   - Components (listed in the world's RenderScene while active and enabled, render_scene.h):
//     `MeshRenderer` (a primitive, its size, a material, a tint), `RenderCamera` (the view: its
//     object's transform; field of view, clip distances, clear colour), `DirectionalLight`.
//   - `ColorGrading` (color_grading.h): the colour-grading filter (lift, gamma, gain, saturation)
//     over the camera's image while enabled; listed in the world's ColorGradings.
//   - `DebugLines` (debug_draw.h): the world's debug drawer (engine/core/debug_lines.h): lines,
//     wire boxes and spheres fed by physics and combat, drawn by the debug view for the frame they
//     were submitted in. `ScreenOverlay` (screen_overlay.h):
//     discs and rings in pixels, for the on-screen controls.
// - Library vek_engine_render_gl (SDL2, OpenGL 3.3 core through libepoxy, stb):
//   - `GlWindow` (gl_window.h): the window and its context, on any SDL video driver, "offscreen"
//     (EGL, no X server) included.
//   - `Renderer` (renderer.h): draws a world in FramePhase::Render into an offscreen target that
//     the window shows and screenshots read; a steady frame allocates nothing.
//   - Image files (image_file.h): PNG out, texture images in.
#pragma once

#include "engine/render/color_grading.h"
#include "engine/render/debug_draw.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/screen_overlay.h"
