// The "shadowmap" effect programs. SHADOW_CASTER (pass 0 of "RenderShadowScene"): a caster's depth
// as the light sees it ("mWVP" = world × light view × light projection) into the red of the map;
// texels of "SceneTex" (through "mTex0") under the alpha reference leave no shadow. Otherwise
// (pass 1): a receiver drawn with "mWV" and "mP" takes "LightAmbient" where it lies behind the
// map's depth plus "Bias" and 1 elsewhere, averaged over four taps 1/"TexSize" apart; drawn with
// the blend ZERO / SRCCOLOR it darkens what the scene pass drew. Outside the map nothing darkens.
uniform mat4 mLVP;
uniform mat4 mWVP;
uniform mat4 mWV;
uniform mat4 mP;
uniform mat4 mTex0;
uniform sampler2D ShadowTex;
uniform sampler2D SceneTex;
uniform float TexSize;
uniform float Bias;
uniform float LightAmbient;

#ifdef VERTEX_STAGE
out vec2 v_uv;
out vec4 v_light;  // the caster's or the receiver's position in the light's clip space

void main() {
  vec4 p = vec4(a_position.xyz, 1.0);
  v_uv = Transform2D(a_tex0.xy, mTex0);
#ifdef SHADOW_CASTER
  vec4 clip = p * mWVP;
  v_light = clip;
#else
  vec4 clip = p * mWV * mP;
  v_light = p * mLVP;
#endif
  gl_Position = DevicePosition(clip);
}
#endif

#ifdef FRAGMENT_STAGE
in vec2 v_uv;
in vec4 v_light;

void main() {
  if (UnderAlphaReference(texture(SceneTex, v_uv).a)) discard;
  float depth = v_light.z / v_light.w;
#ifdef SHADOW_CASTER
  frag_color = DeviceOutput(vec4(depth, depth, depth, 1.0), 1.0);
#else
  vec2 at = vec2(0.5 * v_light.x / v_light.w + 0.5, -0.5 * v_light.y / v_light.w + 0.5);
  float lit = 1.0;
  if (v_light.w > 0.0 && all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0))) && depth <= 1.0) {
    float texel = 1.0 / max(TexSize, 1.0);
    lit = 0.0;
    for (int i = 0; i < 4; ++i) {
      vec2 tap = at + vec2(float(i & 1), float(i >> 1)) * texel;
      lit += depth > texture(ShadowTex, tap).r + Bias ? 0.0 : 0.25;
    }
  }
  float shade = mix(LightAmbient, 1.0, lit);
  frag_color = DeviceOutput(vec4(shade, shade, shade, 1.0), 1.0);
#endif
}
#endif
