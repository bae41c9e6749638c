/*
 * Holds the GLSL of the built-in programs as text pieces and lists, per program, the pieces of its
 * vertex and fragment stages in the order they are to be joined. Material programs share one
 * fragment body, which the LIT and SOLID defines cut into four variants. The shadow programs share
 * a vertex stage, and the dissolving one uses the same noise as the materials. Stages of a program
 * meet through matching in and out names, so a varying has to be changed on both sides.
 */
#include "engine/render/shaders.h"

#include <iterator>

namespace vek::engine {

namespace {

// Read by the #ifdef tests in kMaterialFragment, so a define has to be joined before that piece
// and after the version line.
constexpr std::string_view kLitDefine = "#define LIT\n";
// A variant for surfaces that do not dissolve: no noise, no discard (a software rasteriser pays
// for a branch's work even where a uniform skips it, and tests depth early without a discard).
constexpr std::string_view kSolidDefine = "#define SOLID\n";
constexpr std::string_view kLitSolidDefine = "#define LIT\n#define SOLID\n";

// Shared by the material shaders and the shadow pass, so a dissolving surface casts the same holes.
constexpr std::string_view kNoise = R"(
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float ValueNoise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
// In [0, 1): a threshold of 1 discards everything, 0 nothing.
float DissolveNoise(vec3 p) {
    float n = 0.65 * ValueNoise(p) + 0.35 * ValueNoise(p * 2.7 + 17.0);
    return clamp((n - 0.15) / 0.7, 0.0, 0.999);
}
)";

// v_ShadowPos is left in the light's clip space and divided per fragment. kShadowVertex has to
// compute v_NoisePos the same way, or the holes in a surface and in its shadow would part.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec3 v_NoisePos;
out vec2 v_Uv;
out vec4 v_ShadowPos;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    // Turned and scaled with the object but not moved: the pattern stays on a walking body.
    v_NoisePos = mat3(u_Model) * a_Position;
    v_Uv = a_Uv;
    v_ShadowPos = u_ShadowMatrix * world;
    gl_Position = u_ViewProj * world;
}
)";

// The initial values hold only until a uniform is first set: after that a program keeps the last
// value for later draws, whichever material set it. SOLID variants never read the dissolve
// uniforms, so the linker may drop them and report location -1.
constexpr std::string_view kMaterialInputs = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec3 v_NoisePos;
in vec2 v_Uv;
in vec4 v_ShadowPos;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;  // view space, n * 0.5 + 0.5, where a pass asked for it

uniform vec4 _BaseColor = vec4(1.0);
uniform sampler2D _BaseMap;
uniform vec4 _EmissionColor = vec4(0.0);
uniform float _Specular = 0.25;
uniform float _Dissolve = 0.0;
uniform float _EdgeWidth = 0.08;
uniform vec4 _EdgeColor = vec4(1.0, 0.45, 0.1, 1.0);
uniform float _NoiseScale = 3.0;
uniform float _Alpha = 1.0;              // opacity with _BaseColor.a: below 1 the surface blends
uniform vec4 _RimColor = vec4(0.0);      // fresnel rim (lit only): colour, strength in a
uniform float _RimPower = 3.0;

uniform vec4 u_Tint;
uniform vec3 u_CameraPos;
uniform mat3 u_ViewRotation;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_FogColor;
uniform float u_FogDensity;
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowOn;
)";

constexpr std::string_view kMaterialFragment = R"(
float Shadow(float facing) {
    if (u_ShadowOn < 0.5) return 1.0;
    vec3 p = v_ShadowPos.xyz / v_ShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.004, 0.0008, facing);
    vec2 texel = 1.0 / vec2(textureSize(u_ShadowMap, 0));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = (vec2(i & 1, i >> 1) - 0.5) * texel;
        lit += texture(u_ShadowMap, vec3(p.xy + offset, p.z - bias));
    }
    return lit * 0.25;
}
void main() {
    vec3 glow = vec3(0.0);
#ifndef SOLID
    if (_Dissolve > 0.0) {
        float n = DissolveNoise(v_NoisePos * _NoiseScale);
        if (n < _Dissolve) discard;
        float edge = 1.0 - smoothstep(0.0, max(_EdgeWidth, 1e-4), n - _Dissolve);
        glow = _EdgeColor.rgb * _EdgeColor.a * edge * 4.0;
    }
#endif
    vec3 base = texture(_BaseMap, v_Uv).rgb * _BaseColor.rgb * u_Tint.rgb;
#ifdef LIT
    // Dissolving surfaces are drawn from both sides: the inside shows through the holes.
    vec3 normal = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
    vec3 toLight = -u_LightDir;
    float facing = max(dot(normal, toLight), 0.0);
    float shadow = Shadow(facing);
    vec3 ambient = u_Ambient * (0.75 + 0.25 * normal.y);
    vec3 toEye = normalize(u_CameraPos - v_WorldPos);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), 32.0) * _Specular;
    vec3 color = base * (ambient + u_LightColor * facing * shadow) + u_LightColor * highlight * shadow;
    // The rim lights the outline of a body against what is behind it, brighter on its lit side.
    float rim = pow(1.0 - clamp(dot(normal, toEye), 0.0, 1.0), _RimPower);
    color += _RimColor.rgb * _RimColor.a * rim * (0.6 + 0.4 * shadow);
#else
    vec3 color = base;
#endif
    color += _EmissionColor.rgb + glow;
    float fog = 1.0 - exp(-u_FogDensity * distance(u_CameraPos, v_WorldPos));
    color = mix(color, u_FogColor, fog);
    o_Color = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), clamp(_Alpha * _BaseColor.a, 0.0, 1.0));
    o_Normal = vec4(normalize(u_ViewRotation * (gl_FrontFacing ? v_Normal : -v_Normal)) * 0.5 + 0.5, 1.0);
}
)";

constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ShadowMatrix;
out vec3 v_NoisePos;
void main() {
    v_NoisePos = mat3(u_Model) * a_Position;
    gl_Position = u_ShadowMatrix * u_Model * vec4(a_Position, 1.0);
}
)";

// Unlike _Dissolve and _NoiseScale in the materials, these have no initial value and start at 0.
// They need the material's values for the holes to match.
constexpr std::string_view kShadowInputs = R"(
in vec3 v_NoisePos;
uniform float u_Dissolve;
uniform float u_NoiseScale;
)";

// Uses the same noise and the same strict comparison as the material shader. There is no colour
// output: surviving fragments leave only their depth.
constexpr std::string_view kShadowFragment = R"(
void main() {
    if (u_Dissolve > 0.0 && DissolveNoise(v_NoisePos * u_NoiseScale) < u_Dissolve) discard;
}
)";

// An empty main still writes depth. The vertex stage's v_NoisePos goes unread, which linking
// allows.
constexpr std::string_view kSolidShadowFragment = R"(
void main() {}
)";

constexpr std::string_view kLineVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

// The colour goes out as given, without the gamma step of the material and sky shaders.
constexpr std::string_view kLineFragment = R"(
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

// Expands one disc into a quad without a corner buffer: gl_VertexID 0 to 3 gives (-1,-1), (1,-1),
// (-1,1), (1,1), the order of a triangle strip. Both attributes must therefore advance per
// instance, not per vertex. The extra pixel leaves room for the soft edge, so a radius of 30 gives
// a quad reaching 31 pixels from the centre.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec4 a_Disc;   // centre x, y, radius, inner radius (pixels)
layout(location = 1) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_Offset;                     // pixels from the centre
flat out vec2 v_Radii;
flat out vec4 v_Color;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
    v_Offset = corner * (a_Disc.z + 1.0);
    v_Radii = a_Disc.zw;
    v_Color = a_Color;
    vec2 pixel = a_Disc.xy + v_Offset;
    gl_Position = vec4(pixel / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edges fade over one pixel: with radius 30, coverage is 1 at distance 29.5, 0.5 at 30 and 0 at
// 30.5. The inner edge is skipped at radius 0, since it would leave a filled disc half transparent
// at its centre.
constexpr std::string_view kOverlayFragment = R"(
in vec2 v_Offset;
flat in vec2 v_Radii;
flat in vec4 v_Color;
out vec4 o_Color;
void main() {
    float d = length(v_Offset);
    float coverage = clamp(v_Radii.x - d + 0.5, 0.0, 1.0);
    if (v_Radii.y > 0.0) coverage *= clamp(d - v_Radii.y + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    o_Color = vec4(v_Color.rgb, v_Color.a * coverage);
}
)";

// A full-screen triangle at the far plane; the direction of each pixel picks its sky colour.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 u_InverseViewProj;  // clip to world directions (the view without its position)
out vec3 v_Direction;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = u_InverseViewProj * vec4(corner, 1.0, 1.0);
    v_Direction = far.xyz / far.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// u_SunDir points towards the sun, the opposite sense of u_LightDir in the materials. Below the
// horizon the ground colour is complete from d.y = -0.2 down. The 0.05 floor keeps the cloud
// division finite for downward directions, and clouds fade in between d.y 0.02 and 0.25, which
// hides the stretched pattern near the horizon.
constexpr std::string_view kSkyFragment = R"(
in vec3 v_Direction;
uniform vec3 u_Horizon;
uniform vec3 u_Zenith;
uniform vec3 u_Ground;
uniform vec3 u_SunDir;    // towards the sun
uniform vec3 u_SunColor;
uniform vec3 u_FogColor;
uniform float u_FogAmount;  // 0 clear sky .. 1 all fog
out vec4 o_Color;
void main() {
    vec3 d = normalize(v_Direction);
    vec3 sky = d.y >= 0.0 ? mix(u_Horizon, u_Zenith, pow(d.y, 0.55))
                          : mix(u_Horizon, u_Ground, clamp(-d.y * 5.0, 0.0, 1.0));
    // Bands of cloud drift across the upper sky, brighter toward the sun.
    float s = max(dot(d, u_SunDir), 0.0);
    vec2 cloudUv = d.xz / max(d.y + 0.12, 0.05);
    float band = sin(cloudUv.x * 1.7 + sin(cloudUv.y * 0.9) * 2.0) * sin(cloudUv.y * 1.3 + cloudUv.x * 0.4);
    float cloud = smoothstep(0.25, 0.9, band) * smoothstep(0.02, 0.25, d.y);
    sky = mix(sky, mix(u_Horizon, vec3(1.0), 0.55) + u_SunColor * s * 0.15, cloud * 0.45);
    sky += u_SunColor * (pow(s, 900.0) * 3.0 + pow(s, 16.0) * 0.18);
    sky = mix(sky, u_FogColor, u_FogAmount);
    o_Color = vec4(pow(clamp(sky, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

// The version piece comes first because GLSL accepts only comments and blanks before #version, and
// kNoise precedes the body that calls it.
const ShaderSource kMaterialShaders[] = {
    {"Lit", {kGlslVersion, kMeshVertex}, {kGlslVersion, kLitDefine, kMaterialInputs, kNoise, kMaterialFragment}},
    {"Unlit", {kGlslVersion, kMeshVertex}, {kGlslVersion, kMaterialInputs, kNoise, kMaterialFragment}},
};
// Keeps the names and order of kMaterialShaders, with Lit at 0 and Unlit at 1. The assert below
// compares only the counts, so a new shader has to go at the same index in both tables.
const ShaderSource kSolidMaterialShaders[] = {
    {"Lit", {kGlslVersion, kMeshVertex}, {kGlslVersion, kLitSolidDefine, kMaterialInputs, kNoise, kMaterialFragment}},
    {"Unlit", {kGlslVersion, kMeshVertex}, {kGlslVersion, kSolidDefine, kMaterialInputs, kNoise, kMaterialFragment}},
};
static_assert(std::size(kSolidMaterialShaders) == std::size(kMaterialShaders), "one variant per material shader");
const ShaderSource kShadow{
    "Shadow", {kGlslVersion, kShadowVertex}, {kGlslVersion, kShadowInputs, kNoise, kShadowFragment}};
// Shares kShadowVertex with kShadow, so both place a mesh identically in the shadow map.
const ShaderSource kSolidShadow{"SolidShadow", {kGlslVersion, kShadowVertex}, {kGlslVersion, kSolidShadowFragment}};
const ShaderSource kSky{"Sky", {kGlslVersion, kSkyVertex}, {kGlslVersion, kSkyFragment}};
const ShaderSource kLines{"Lines", {kGlslVersion, kLineVertex}, {kGlslVersion, kLineFragment}};
const ShaderSource kOverlay{"Overlay", {kGlslVersion, kOverlayVertex}, {kGlslVersion, kOverlayFragment}};

}  // namespace

// The span views a static array, so it stays valid after the call and needs no copy.
std::span<const ShaderSource> MaterialShaders() { return kMaterialShaders; }
std::span<const ShaderSource> SolidMaterialShaders() { return kSolidMaterialShaders; }
const ShaderSource& ShadowShader() { return kShadow; }
const ShaderSource& SolidShadowShader() { return kSolidShadow; }
const ShaderSource& SkyShader() { return kSky; }
const ShaderSource& LineShader() { return kLines; }
const ShaderSource& OverlayShader() { return kOverlay; }

}  // namespace vek::engine
