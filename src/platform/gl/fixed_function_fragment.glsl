// Fragment stage of the fixed-function shader: four texture stages with their colour and alpha
// operations, the specular sum, the alpha test and fog. Stages run until the first disabled one.
in vec4 v_diffuse;
in vec4 v_specular;
in vec4 v_tex0;
in vec4 v_tex1;
in vec4 v_tex2;
in vec4 v_tex3;
in float v_fog;
flat in int v_unit;
out vec4 frag_color;

uniform sampler2D u_batch[8];    // stage 0's textures in a batch that carries texture changes
uniform sampler2D u_texture[4];
uniform samplerCube u_cube[4];

vec4 Arg(int arg, vec4 current, vec4 tex, vec4 temp, int stage) {
  vec4 v;
  int sel = arg & 15;
  if (sel == 0) v = v_diffuse;
  else if (sel == 1) v = current;
  else if (sel == 2) v = tex;
  else if (sel == 3) v = ff.texture_factor;
  else if (sel == 4) v = v_specular;
  else if (sel == 5) v = temp;
  else v = ff.stage_constant[stage];
  if ((arg & 16) != 0) v = vec4(1.0) - v;
  if ((arg & 32) != 0) v = vec4(v.a);
  return v;
}

vec4 Combine(int op, vec4 a1, vec4 a2, vec4 a0, vec4 current, vec4 tex) {
  if (op == 2) return a1;
  if (op == 3) return a2;
  if (op == 4) return a1 * a2;
  if (op == 5) return min(a1 * a2 * 2.0, 1.0);
  if (op == 6) return min(a1 * a2 * 4.0, 1.0);
  if (op == 7) return min(a1 + a2, 1.0);
  if (op == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
  if (op == 9) return clamp((a1 + a2 - 0.5) * 2.0, 0.0, 1.0);
  if (op == 10) return max(a1 - a2, 0.0);
  if (op == 11) return min(a1 + a2 - a1 * a2, 1.0);
  if (op == 12) return mix(a2, a1, v_diffuse.a);
  if (op == 13) return mix(a2, a1, tex.a);
  if (op == 14) return mix(a2, a1, ff.texture_factor.a);
  if (op == 15) return min(a1 + a2 * (1.0 - tex.a), 1.0);
  if (op == 16) return mix(a2, a1, current.a);
  if (op == 18) return min(vec4(a1.rgb + a1.a * a2.rgb, a1.a), 1.0);
  if (op == 19) return min(vec4(a1.rgb * a2.rgb + a1.a, a1.a), 1.0);
  if (op == 20) return min(vec4(a1.rgb + (1.0 - a1.a) * a2.rgb, a1.a), 1.0);
  if (op == 21) return min(vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a), 1.0);
  if (op == 24) return vec4(clamp(dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0, 0.0, 1.0));
  if (op == 25) return min(a0 + a1 * a2, 1.0);
  if (op == 26) return mix(a2, a1, a0);
  return a1 * a2;
}

bool UsesTexture(ivec4 op) {
  int o = op.x;
  bool uses = (op.y & 15) == 2 && o != 3;
  uses = uses || ((op.z & 15) == 2 && o != 2);
  uses = uses || ((op.w & 15) == 2 && (o == 25 || o == 26));
  return uses || o == 13 || o == 15;
}

vec4 Sample(int s, int kind, vec4 tc) {
  if (kind == 2) {
    if (s == 0) return texture(u_cube[0], tc.xyz);
    if (s == 1) return texture(u_cube[1], tc.xyz);
    if (s == 2) return texture(u_cube[2], tc.xyz);
    return texture(u_cube[3], tc.xyz);
  }
  if (s == 0 && K_UNIT_BATCH) {
    // Only the units the batch may use (K_BATCH_UNITS): each one sampled costs the driver its code.
    if (v_unit == 0) return texture(u_batch[0], tc.xy);
#if K_BATCH_UNITS > 2
    if (v_unit == 1) return texture(u_batch[1], tc.xy);
    if (v_unit == 2) return texture(u_batch[2], tc.xy);
#if K_BATCH_UNITS > 4
    if (v_unit == 3) return texture(u_batch[3], tc.xy);
    if (v_unit == 4) return texture(u_batch[4], tc.xy);
    if (v_unit == 5) return texture(u_batch[5], tc.xy);
    if (v_unit == 6) return texture(u_batch[6], tc.xy);
    return texture(u_batch[7], tc.xy);
#else
    return texture(u_batch[3], tc.xy);
#endif
#else
    return texture(u_batch[1], tc.xy);
#endif
  }
  if (s == 0) return texture(u_texture[0], tc.xy);
  if (s == 1) return texture(u_texture[1], tc.xy);
  if (s == 2) return texture(u_texture[2], tc.xy);
  return texture(u_texture[3], tc.xy);
}

// One texture stage; false when the stage is disabled (it and every later stage do nothing).
bool RunStage(int s, ivec4 cop, ivec4 aop, int kind, int result, vec4 tc, inout vec4 current, inout vec4 temp) {
  if (cop.x == 1) return false;
  bool has = kind != 0;
  vec4 tex = vec4(1.0);
  if (has) tex = Sample(s, kind, tc);
  vec3 color = current.rgb;
  float alpha = current.a;
  // A stage whose operation needs a texture that is not bound passes the current value through.
  if (has || !UsesTexture(cop))
    color = Combine(cop.x, Arg(cop.y, current, tex, temp, s), Arg(cop.z, current, tex, temp, s),
                    Arg(cop.w, current, tex, temp, s), current, tex).rgb;
  if (aop.x != 1 && (has || !UsesTexture(aop)))
    alpha = Combine(aop.x, Arg(aop.y, current, tex, temp, s), Arg(aop.z, current, tex, temp, s),
                    Arg(aop.w, current, tex, temp, s), current, tex).a;
  if (result == 5) temp = vec4(color, alpha);
  else current = vec4(color, alpha);
  return true;
}

// One copy of the copy-sum program: stage 0's texture at `uv` tinted by the diffuse colour, in 8-bit
// steps rounded to nearest, as the blend of a draw of it alone would take it.
vec4 CopyOfStage0(vec2 uv) {
  vec4 tex = K_TEXTURE_0 != 0 ? Sample(0, K_TEXTURE_0, vec4(uv, 0.0, 1.0)) : vec4(1.0);
  return floor(clamp(tex * v_diffuse, 0.0, 1.0) * 255.0 + 0.5);
}

bool Compare(int func, float a, float b) {
  if (func == 1) return false;
  if (func == 2) return a < b;
  if (func == 3) return a == b;
  if (func == 4) return a <= b;
  if (func == 5) return a > b;
  if (func == 6) return a != b;
  if (func == 7) return a >= b;
  return true;
}

void main() {
#if C_PIXEL_PROGRAM
  if (K_PIXEL_PROGRAM == 1) {
    vec4 picture = K_TEXTURE_0 != 0 ? Sample(0, K_TEXTURE_0, v_tex0) : vec4(1.0);
    float rule = K_TEXTURE_1 != 0 ? Sample(1, K_TEXTURE_1, v_tex1).a : 1.0;
    frag_color = TransitionEffect(picture, v_diffuse, rule, ff.program_constant[0].x);
    return;
  }
  if (K_PIXEL_PROGRAM == 2 || K_PIXEL_PROGRAM == 3) {
    float copies = ff.program_constant[0].x;
    vec4 sum = CopyOfStage0(v_tex0.xy);
    // The base: stage 1's texel under this pixel, as a quad drawing that texture texel for pixel
    // samples it at the texel's centre.
    if (K_PIXEL_PROGRAM == 3 && K_TEXTURE_1 == 1)
      sum += floor(clamp(texelFetch(u_texture[1], ivec2(gl_FragCoord.xy), 0) * ff.program_constant[1], 0.0, 1.0) *
                       255.0 + 0.5);
    if (copies > 1.5) sum += CopyOfStage0(v_tex0.zw);
    if (copies > 2.5) sum += CopyOfStage0(v_tex1.xy);
    if (copies > 3.5) sum += CopyOfStage0(v_tex1.zw);
    if (copies > 4.5) sum += CopyOfStage0(v_tex2.xy);
    if (copies > 5.5) sum += CopyOfStage0(v_tex2.zw);
    if (copies > 6.5) sum += CopyOfStage0(v_tex3.xy);
    if (copies > 7.5) sum += CopyOfStage0(v_tex3.zw);
    frag_color = sum / 255.0;
    return;
  }
#endif
  vec4 current = v_diffuse;
  vec4 temp = vec4(0.0);
  // The stages up to the first disabled one (the general program finds it as it goes).
  bool on = true;
#if C_STAGES > 0
  on = RunStage(0, K_COLOR_OP_0, K_ALPHA_OP_0, K_TEXTURE_0, K_RESULT_0, v_tex0, current, temp);
#endif
#if C_STAGES > 1
  if (on) on = RunStage(1, K_COLOR_OP_1, K_ALPHA_OP_1, K_TEXTURE_1, K_RESULT_1, v_tex1, current, temp);
#endif
#if C_STAGES > 2
  if (on) on = RunStage(2, K_COLOR_OP_2, K_ALPHA_OP_2, K_TEXTURE_2, K_RESULT_2, v_tex2, current, temp);
#endif
#if C_STAGES > 3
  if (on) RunStage(3, K_COLOR_OP_3, K_ALPHA_OP_3, K_TEXTURE_3, K_RESULT_3, v_tex3, current, temp);
#endif
  if (K_SPECULAR) current.rgb = min(current.rgb + v_specular.rgb, 1.0);
  if (K_ALPHA_TEST != 0) {
    float a8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);
    if (!Compare(K_ALPHA_TEST, a8, ff.alpha_ref)) discard;
  }
  if (K_FOG) {
    float f = v_fog;
    if (K_FOG_TABLE != 0) {
      float d = ff.fog_use_w != 0 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;
      if (K_FOG_TABLE == 3) f = (ff.fog_params.y - d) / (ff.fog_params.y - ff.fog_params.x);
      else if (K_FOG_TABLE == 1) f = exp(-ff.fog_params.z * d);
      else f = exp(-(ff.fog_params.z * d) * (ff.fog_params.z * d));
    }
    current.rgb = mix(ff.fog_color.rgb, current.rgb, clamp(f, 0.0, 1.0));
  }
  frag_color = current;
}
