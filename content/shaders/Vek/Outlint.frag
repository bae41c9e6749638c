// Outline of every silhouette and crease, in "_Color" (its alpha the coverage), from depth and
// normals sampled "_Scale" pixels apart (a Roberts cross). Depth steps count from
// "_DepthThreshold" (relative to the depth, raised where the surface is seen at a grazing angle
// by "_DepthNormalThreshold" and "_DepthNormalThresholdScale", so slanted floors stay clean);
// normal turns count from "_NormalThreshold". "_ClipToView" turns screen positions into view
// directions.
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _Color = vec4(1.0);
uniform mat4 _ClipToView;
uniform float _Scale = 1.0;
uniform float _DepthThreshold = 0.2;
uniform float _NormalThreshold = 0.4;
uniform float _DepthNormalThreshold = 0.5;
uniform float _DepthNormalThresholdScale = 7.0;
out vec4 o_Color;

float EyeDepth(vec2 uv) {
    float z = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    float n = u_NearFar.x, f = u_NearFar.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}

void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    if (_Scale <= 0.0) {
        o_Color = vec4(c, 1.0);
        return;
    }
    float lo = floor(_Scale * 0.5), hi = ceil(_Scale * 0.5);
    vec2 uv0 = v_Uv - u_TexelSize.xy * lo;                       // bottom left
    vec2 uv1 = v_Uv + u_TexelSize.xy * hi;                       // top right
    vec2 uv2 = v_Uv + vec2(u_TexelSize.x * hi, -u_TexelSize.y * lo);  // bottom right
    vec2 uv3 = v_Uv + vec2(-u_TexelSize.x * lo, u_TexelSize.y * hi);  // top left
    float d0 = EyeDepth(uv0), d1 = EyeDepth(uv1), d2 = EyeDepth(uv2), d3 = EyeDepth(uv3);
    vec3 n0 = texture(_CameraNormalsTexture, uv0).xyz * 2.0 - 1.0;
    vec3 n1 = texture(_CameraNormalsTexture, uv1).xyz * 2.0 - 1.0;
    vec3 n2 = texture(_CameraNormalsTexture, uv2).xyz * 2.0 - 1.0;
    vec3 n3 = texture(_CameraNormalsTexture, uv3).xyz * 2.0 - 1.0;

    vec4 view = _ClipToView * vec4(v_Uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 viewDir = normalize(view.xyz / view.w);
    vec3 normal = normalize(texture(_CameraNormalsTexture, v_Uv).xyz * 2.0 - 1.0);
    float grazing = 1.0 - dot(normal, -viewDir);
    float t01 = clamp((grazing - _DepthNormalThreshold) / max(1.0 - _DepthNormalThreshold, 1e-4), 0.0, 1.0);
    float depthThreshold = _DepthThreshold * (t01 * _DepthNormalThresholdScale + 1.0);

    float nearest = max(min(min(d0, d1), min(d2, d3)), 1e-3);
    float depthEdge = sqrt(pow(d1 - d0, 2.0) + pow(d3 - d2, 2.0)) / nearest * 4.0;
    float normalEdge = sqrt(dot(n1 - n0, n1 - n0) + dot(n3 - n2, n3 - n2));
    // Ramped rather than stepped over the last part of each threshold: the ink's own edge is
    // smoothed, which is all the anti-aliasing the frame needs (the image is single-sampled).
    float edge = max(smoothstep(depthThreshold * 0.6, depthThreshold, depthEdge),
                     smoothstep(_NormalThreshold * 0.6, _NormalThreshold, normalEdge));
    o_Color = vec4(mix(c, _Color.rgb, edge * _Color.a), 1.0);
}
