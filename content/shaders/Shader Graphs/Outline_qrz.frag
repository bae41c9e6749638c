// Clean outline: dark ink lines where the depth jumps or the surface turns sharply. Lines are
// "_Scale" pixels of a "_Resolution"-wide screen (at least one pixel); "_DepthThreshold" is the
// relative depth jump (times "_DepthMultiplier") that counts, "_NormalThreshold" adds to the
// turn of the normal that counts.
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform float _Resolution = 1920.0;
uniform float _Scale = 1.0;
uniform float _DepthThreshold = 0.005;
uniform float _NormalThreshold = 0.0;
uniform float _DepthMultiplier = 1.0;
out vec4 o_Color;

float EyeDepth(vec2 uv) {
    float z = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    float n = u_NearFar.x, f = u_NearFar.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}

void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    float pixels = max(1.0, _Scale * 2.0 * u_TexelSize.z / max(_Resolution, 1.0));
    vec2 o = u_TexelSize.xy * pixels;
    float d0 = EyeDepth(v_Uv);
    vec3 n0 = texture(_CameraNormalsTexture, v_Uv).xyz * 2.0 - 1.0;
    // The four neighbours, written out: indexing an array in a loop is slow on software GPUs.
    float d1 = EyeDepth(v_Uv + vec2(o.x, 0.0)), d2 = EyeDepth(v_Uv - vec2(o.x, 0.0));
    float d3 = EyeDepth(v_Uv + vec2(0.0, o.y)), d4 = EyeDepth(v_Uv - vec2(0.0, o.y));
    vec4 jumps = abs(vec4(d1, d2, d3, d4) - d0) / max(min(vec4(d1, d2, d3, d4), vec4(d0)), vec4(1e-3));
    float depthEdge = max(max(jumps.x, jumps.y), max(jumps.z, jumps.w)) * _DepthMultiplier;
    vec3 n1 = texture(_CameraNormalsTexture, v_Uv + vec2(o.x, 0.0)).xyz * 2.0 - 1.0;
    vec3 n2 = texture(_CameraNormalsTexture, v_Uv - vec2(o.x, 0.0)).xyz * 2.0 - 1.0;
    vec3 n3 = texture(_CameraNormalsTexture, v_Uv + vec2(0.0, o.y)).xyz * 2.0 - 1.0;
    vec3 n4 = texture(_CameraNormalsTexture, v_Uv - vec2(0.0, o.y)).xyz * 2.0 - 1.0;
    float normalEdge = sqrt(max(max(dot(n1 - n0, n1 - n0), dot(n2 - n0, n2 - n0)),
                                max(dot(n3 - n0, n3 - n0), dot(n4 - n0, n4 - n0))));
    float edge = max(step(_DepthThreshold * 20.0, depthEdge), step(0.5 + _NormalThreshold * 0.15, normalEdge));
    o_Color = vec4(mix(c, vec3(0.03, 0.03, 0.05), edge), 1.0);
}
