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
    float depthEdge = 0.0, normalEdge = 0.0;
    vec2 offsets[4] = vec2[](vec2(o.x, 0.0), vec2(-o.x, 0.0), vec2(0.0, o.y), vec2(0.0, -o.y));
    for (int i = 0; i < 4; ++i) {
        float d = EyeDepth(v_Uv + offsets[i]);
        depthEdge = max(depthEdge, abs(d - d0) / max(min(d, d0), 1e-3) * _DepthMultiplier);
        vec3 n = texture(_CameraNormalsTexture, v_Uv + offsets[i]).xyz * 2.0 - 1.0;
        normalEdge = max(normalEdge, length(n - n0));
    }
    float edge = max(step(_DepthThreshold * 20.0, depthEdge), step(0.5 + _NormalThreshold * 0.15, normalEdge));
    o_Color = vec4(mix(c, vec3(0.03, 0.03, 0.05), edge), 1.0);
}
