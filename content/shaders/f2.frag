// Black-and-white outline for the special moments: the picture becomes white paper with black
// ink: dark areas fill black, and black lines trace every change of brightness, drawn shifted by
// "_BlackOffsset" (xy, pixels). The mask "_RTB" (no mask: everywhere) chooses where it shows.
uniform sampler2D _MainTex;
uniform sampler2D _RTB;
uniform vec4 _BlackOffsset = vec4(0.0);
out vec4 o_Color;

float Luma(vec2 uv) { return dot(texture(_MainTex, uv).rgb, vec3(0.2126, 0.7152, 0.0722)); }

void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    vec2 uv = v_Uv - _BlackOffsset.xy * u_TexelSize.xy;
    vec2 t = u_TexelSize.xy * 1.5;
    float gx = Luma(uv + vec2(t.x, 0.0)) - Luma(uv - vec2(t.x, 0.0));
    float gy = Luma(uv + vec2(0.0, t.y)) - Luma(uv - vec2(0.0, t.y));
    float line = smoothstep(0.06, 0.14, length(vec2(gx, gy)));
    float ink = 1.0 - smoothstep(0.16, 0.2, Luma(v_Uv));
    vec3 bw = vec3(1.0 - max(line, ink));
    float mask = texture(_RTB, v_Uv).r;
    o_Color = vec4(mix(c, bw, mask), 1.0);
}
