// GLSL 3.30 core sources of the built-in shaders.
//
// Contract:
// - Material shaders ("Lit", "Unlit") read their material parameters as uniforms whose names
//   start with '_' (the parameter names); each declares its default in the source, used where a
//   material lacks the parameter. Engine inputs start with "u_".
// - Both honour the float "_Dissolve": 0 shows the surface whole, 1 removes it entirely; between,
//   fragments whose procedural noise lies below it are discarded and a band of "_EdgeWidth" above
//   the threshold glows in "_EdgeColor". "_NoiseScale" is the noise frequency per scene unit. A
//   dissolving surface is drawn from both sides, so its inside shows through the holes.
// - Opacity is "_Alpha" times the alpha of "_BaseColor" (both 1 by default): the renderer blends
//   surfaces below 1 over the opaque ones and leaves out those at 0. "Lit" adds a fresnel rim of
//   "_RimColor" (strength in its alpha, 0 by default) sharpened by "_RimPower".
// - Colours are linear; material shaders write display colours (gamma 2.2), after fog, and their
//   view-space normal (n * 0.5 + 0.5, from `u_ViewRotation`) to output 1.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace vek::engine {

/// The first part of every stage: the GLSL version all our shaders are written for.
inline constexpr std::string_view kGlslVersion = "#version 330 core\n";

/// Each stage's text is the concatenation of its parts (the version line first; unused parts empty).
struct ShaderSource {
    std::string_view name;
    std::array<std::string_view, 5> vertex;
    std::array<std::string_view, 5> fragment;
};

/// The material shaders, "Lit" first (the default for an empty or unknown shader name).
std::span<const ShaderSource> MaterialShaders();
/// The same shaders, in the same order, for surfaces whose "_Dissolve" is 0: the same image
/// without the dissolve's work. Their material uniforms are a subset of the full shader's.
std::span<const ShaderSource> SolidMaterialShaders();
/// Depth-only pass of the shadow map (honours the dissolve through u_Dissolve, u_NoiseScale).
const ShaderSource& ShadowShader();
/// The same pass for casters that do not dissolve: no fragment work at all, which a software
/// rasteriser turns into a depth-only fast path.
const ShaderSource& SolidShadowShader();
/// The sky behind everything: a horizon-to-zenith gradient with drifting cloud bands, the sun's
/// glow and the fog's veil, from a full-screen triangle (three vertices, no buffers).
const ShaderSource& SkyShader();
/// World-space coloured lines of the debug view.
const ShaderSource& LineShader();
/// Screen-space discs and rings of the overlay.
const ShaderSource& OverlayShader();

}  // namespace vek::engine
