// Edge glow: the screen's border darkens towards black over a band of width "_Size" (0 none,
// 5 the widest), and a thin cold glow runs along the band's inner rim.
uniform sampler2D _MainTex;
uniform float _Size = 0.0;
out vec4 o_Color;

void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    // Distance to the nearest screen edge, in units of the screen's height.
    vec2 fromEdge = min(v_Uv, 1.0 - v_Uv) * vec2(u_TexelSize.z / u_TexelSize.w, 1.0);
    float d = min(fromEdge.x, fromEdge.y);
    float band = _Size * 0.06;
    float dark = band > 0.0 ? 1.0 - smoothstep(0.0, band, d) : 0.0;
    float rim = band > 0.0 ? exp(-pow((d - band) / (0.15 * band + 0.004), 2.0)) : 0.0;
    c = mix(c, vec3(0.0), dark * 0.9);
    c += vec3(0.45, 0.75, 1.0) * rim * 0.6;
    o_Color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
