// Colour inversion: the image turns to its negative by "_Intensity" (0 unchanged, 1 full), where
// the mask "_RTB" is bright (no mask: everywhere).
uniform sampler2D _MainTex;
uniform sampler2D _RTB;
uniform float _Intensity = 1.0;
out vec4 o_Color;

void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    float mask = texture(_RTB, v_Uv).r;
    o_Color = vec4(mix(c, 1.0 - c, clamp(_Intensity, 0.0, 1.0) * mask), 1.0);
}
