/*
 * Holds the GLSL source of a vertex and a fragment stage that together reproduce Direct3D 9's
 * fixed-function drawing. The vertex stage turns a vertex into a clip position, lit colours, four
 * texture-coordinate sets, a fog factor and a flat texture unit; the fragment stage combines these
 * through up to four texture stages, then applies specular, alpha test and fog. Their `v_` outputs
 * and inputs must agree in name and type, or the pair doesn't link. Choices are integer uniforms
 * tested at run time, so one text covers many states. Uniforms that both stages declare, such as
 * u_fog_params, are one uniform in a linked program and must keep one type.
 */
#include "platform/gl/fixed_function_shader.h"

namespace gl {

// Vectors stand left of each matrix, so transforms run world, view, projection as in Direct3D. A
// pre-transformed position carries 1/w; ndc is multiplied by w so that GL's divide restores it: x
// 319.5 in a 640-wide viewport at 0 gives ndc 0. Otherwise adding clip.w / width shifts by half a
// pixel, and depth 0..w becomes -w..w for a 0..1 range. A point or spot light beyond its range
// adds nothing, not even ambient. Linear fog from 10 to 20 gives 0.5 at distance 15. A projected
// set divides by the last transformed component, or by 1 when that is zero.
const char* const kFixedFunctionVertexShader = R"(#version 330 core
in vec4 a_position;
in vec3 a_normal;
in vec4 a_diffuse;
in vec4 a_specular;
in float a_psize;
in vec4 a_tex0;
in vec4 a_tex1;
in vec4 a_tex2;
in vec4 a_tex3;
in float a_unit;

uniform int u_pretransformed;
uniform vec4 u_viewport;       // x, y, width, height in pixels
uniform vec4 u_depth_range;    // min z, max z
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat4 u_normal_matrix;  // inverse transpose of world * view
uniform int u_has_diffuse;
uniform int u_has_specular;
uniform int u_has_psize;
uniform float u_point_size;
uniform ivec4 u_tex_size;      // floats of each vertex texture-coordinate set

uniform int u_lighting;
uniform int u_normalize;
uniform int u_local_viewer;
uniform int u_specular_enable;
uniform int u_color_vertex;
uniform ivec4 u_material_source; // diffuse, ambient, specular, emissive: 0 material, 1 colour 1, 2 colour 2
uniform vec4 u_global_ambient;
uniform vec4 u_mat_diffuse;
uniform vec4 u_mat_ambient;
uniform vec4 u_mat_specular;
uniform vec4 u_mat_emissive;
uniform float u_mat_power;
uniform int u_light_count;
uniform ivec4 u_light_type[8];   // x: 1 point, 2 spot, 3 directional
uniform vec4 u_light_diffuse[8];
uniform vec4 u_light_specular[8];
uniform vec4 u_light_ambient[8];
uniform vec4 u_light_position[8];  // view space
uniform vec4 u_light_direction[8]; // view space, normalised
uniform vec4 u_light_range[8];     // range, falloff, cos(theta/2), cos(phi/2)
uniform vec4 u_light_atten[8];     // attenuation 0, 1, 2

uniform int u_fog_vertex_mode;   // 0 none: take the specular alpha
uniform int u_range_fog;
uniform vec4 u_fog_params;       // start, end, density

uniform ivec4 u_tci[4];          // x: set, y: generation (0 pass, 1 normal, 2 position, 3 reflection, 4 sphere), z: transform count, w: projected
uniform mat4 u_tex_matrix[4];

uniform int u_clip_enable;
uniform vec4 u_clip_plane[6];

out vec4 v_diffuse;
out vec4 v_specular;
out vec4 v_tex[4];
out float v_fog;
flat out int v_unit;
out float gl_ClipDistance[6];

vec4 ExpandTex(vec4 t, int size) {
  if (size == 1) return vec4(t.x, 1.0, 0.0, 0.0);
  if (size == 2) return vec4(t.xy, 1.0, 0.0);
  if (size == 3) return vec4(t.xyz, 1.0);
  return t;
}

vec4 PickMaterial(int source, vec4 material, vec4 diffuse, vec4 specular) {
  if (u_color_vertex != 0) {
    if (source == 1 && u_has_diffuse != 0) return diffuse;
    if (source == 2 && u_has_specular != 0) return specular;
  }
  return material;
}

float FogFactor(float d) {
  if (u_fog_vertex_mode == 3) return clamp((u_fog_params.y - d) / (u_fog_params.y - u_fog_params.x), 0.0, 1.0);
  if (u_fog_vertex_mode == 1) return clamp(exp(-u_fog_params.z * d), 0.0, 1.0);
  if (u_fog_vertex_mode == 2) return clamp(exp(-(u_fog_params.z * d) * (u_fog_params.z * d)), 0.0, 1.0);
  return 1.0;
}

void main() {
  vec4 diffuse = u_has_diffuse != 0 ? a_diffuse : vec4(1.0);
  vec4 specular = u_has_specular != 0 ? a_specular : vec4(0.0);
  vec3 view_pos = vec3(0.0);
  vec3 view_normal = vec3(0.0, 0.0, 1.0);
  if (u_pretransformed != 0) {
    // Direct3D puts pixel centres on integer coordinates: x maps to x + 0.5 in GL window terms.
    float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = ((a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw) * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);
    v_fog = specular.a;
    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;
  } else {
    vec4 world_pos = vec4(a_position.xyz, 1.0) * u_world;
    vec4 eye = world_pos * u_view;
    view_pos = eye.xyz;
    view_normal = (vec4(a_normal, 0.0) * u_normal_matrix).xyz;
    if (u_normalize != 0 && dot(view_normal, view_normal) > 0.0) view_normal = normalize(view_normal);
    vec4 clip = eye * u_projection;
    // Direct3D's viewport puts NDC -1 on a pixel centre, half a pixel left of GL's edge; y runs down.
    float minz = clamp(u_depth_range.x, 0.0, 1.0);
    float maxz = clamp(u_depth_range.y, 0.0, 1.0);
    gl_Position = vec4(clip.x + clip.w / u_viewport.z, -clip.y + clip.w / u_viewport.w,
                       2.0 * minz * clip.w + 2.0 * clip.z * (maxz - minz) - clip.w, clip.w);
    for (int i = 0; i < 6; ++i)
      gl_ClipDistance[i] = ((u_clip_enable >> i) & 1) != 0 ? dot(world_pos, u_clip_plane[i]) : 1.0;
    if (u_lighting != 0) {
      vec4 mdiff = PickMaterial(u_material_source.x, u_mat_diffuse, diffuse, specular);
      vec4 mamb = PickMaterial(u_material_source.y, u_mat_ambient, diffuse, specular);
      vec4 mspec = PickMaterial(u_material_source.z, u_mat_specular, diffuse, specular);
      vec4 memis = PickMaterial(u_material_source.w, u_mat_emissive, diffuse, specular);
      vec3 sum_diffuse = vec3(0.0);
      vec3 sum_ambient = vec3(0.0);
      vec3 sum_specular = vec3(0.0);
      vec3 to_eye = u_local_viewer != 0 ? normalize(-view_pos) : vec3(0.0, 0.0, -1.0);
      for (int i = 0; i < 8; ++i) {
        if (i >= u_light_count) break;
        vec3 l;
        float atten = 1.0;
        if (u_light_type[i].x == 3) {
          l = -u_light_direction[i].xyz;
        } else {
          vec3 v = u_light_position[i].xyz - view_pos;
          float d = length(v);
          if (d > u_light_range[i].x) continue;
          l = d > 0.0 ? v / d : vec3(0.0, 0.0, 1.0);
          float a = u_light_atten[i].x + u_light_atten[i].y * d + u_light_atten[i].z * d * d;
          atten = a > 0.0 ? 1.0 / a : 1.0;
          if (u_light_type[i].x == 2) {
            float rho = dot(-l, u_light_direction[i].xyz);
            float ct = u_light_range[i].z, cp = u_light_range[i].w;
            if (rho <= cp) atten = 0.0;
            else if (rho < ct) atten *= pow((rho - cp) / max(ct - cp, 1e-6), u_light_range[i].y);
          }
        }
        sum_ambient += atten * u_light_ambient[i].rgb;
        float ndotl = dot(view_normal, l);
        if (ndotl > 0.0) {
          sum_diffuse += atten * ndotl * u_light_diffuse[i].rgb;
          if (u_specular_enable != 0) {
            vec3 h = normalize(l + to_eye);
            sum_specular += atten * pow(max(dot(view_normal, h), 0.0), u_mat_power) * u_light_specular[i].rgb;
          }
        }
      }
      diffuse = vec4(memis.rgb + mamb.rgb * (u_global_ambient.rgb + sum_ambient) + mdiff.rgb * sum_diffuse, mdiff.a);
      diffuse = clamp(diffuse, 0.0, 1.0);
      specular = vec4(clamp(mspec.rgb * sum_specular, 0.0, 1.0), specular.a);
    }
    float dist = u_range_fog != 0 ? length(view_pos) : view_pos.z;
    v_fog = u_fog_vertex_mode == 0 ? specular.a : FogFactor(dist);
  }
  v_diffuse = diffuse;
  v_specular = specular;
  v_unit = int(a_unit + 0.5);
  gl_PointSize = u_has_psize != 0 ? a_psize : u_point_size;

  vec4 sets[4] = vec4[4](ExpandTex(a_tex0, u_tex_size.x), ExpandTex(a_tex1, u_tex_size.y),
                         ExpandTex(a_tex2, u_tex_size.z), ExpandTex(a_tex3, u_tex_size.w));
  for (int s = 0; s < 4; ++s) {
    vec4 t;
    int gen = u_tci[s].y;
    if (gen == 1) t = vec4(view_normal, 1.0);
    else if (gen == 2) t = vec4(view_pos, 1.0);
    else if (gen == 3) t = vec4(reflect(normalize(view_pos), view_normal), 1.0);
    else if (gen == 4) { vec3 r = reflect(normalize(view_pos), view_normal); float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)); t = vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0); }
    else t = sets[clamp(u_tci[s].x, 0, 3)];
    if (u_tci[s].z != 0) t = t * u_tex_matrix[s];
    if (u_tci[s].w != 0) {
      float q = u_tci[s].z == 1 ? t.x : (u_tci[s].z == 2 ? t.y : (u_tci[s].z == 3 ? t.z : t.w));
      t = vec4(t.xy / (q != 0.0 ? q : 1.0), t.z, 1.0);
    }
    v_tex[s] = t;
  }
}
)";

// The first stage whose colour operation is 1 ends the loop; an alpha operation of 1 only keeps
// the current alpha. An argument's low four bits pick the source, 16 complements it and 32 then
// spreads its alpha, so 18 reads one minus the texture. Sample spells out each index because GLSL
// 3.30 allows only constant indices into sampler arrays. The alpha test works in 0..255 steps:
// alpha 0.5 rounds to 128 before it meets u_alpha_ref. Specular is added before that test and fog
// mixed in after it; both change rgb only, so neither affects the tested alpha.
const char* const kFixedFunctionFragmentShader = R"(#version 330 core
in vec4 v_diffuse;
in vec4 v_specular;
in vec4 v_tex[4];
in float v_fog;
flat in int v_unit;
out vec4 frag_color;

uniform int u_unit_batch;        // stage 0 samples u_batch[v_unit]
uniform sampler2D u_batch[8];

uniform sampler2D u_texture[4];
uniform samplerCube u_cube[4];
uniform ivec4 u_has_texture;     // 0 none, 1 2D, 2 cube
uniform ivec4 u_color_op[4];     // op, arg1, arg2, arg0
uniform ivec4 u_alpha_op[4];     // op, arg1, arg2, arg0
uniform ivec4 u_result_arg;      // 1 current, 5 temp
uniform vec4 u_stage_constant[4];
uniform vec4 u_texture_factor;
uniform int u_specular_enable;
uniform int u_alpha_test;        // comparison 1..8, 0 off
uniform float u_alpha_ref;       // 0..255
uniform int u_fog_enable;
uniform int u_fog_table_mode;
uniform int u_fog_use_w;
uniform vec4 u_fog_params;       // start, end, density
uniform vec4 u_fog_color;

vec4 Arg(int arg, vec4 current, vec4 tex, vec4 temp, int stage) {
  vec4 v;
  int sel = arg & 15;
  if (sel == 0) v = v_diffuse;
  else if (sel == 1) v = current;
  else if (sel == 2) v = tex;
  else if (sel == 3) v = u_texture_factor;
  else if (sel == 4) v = v_specular;
  else if (sel == 5) v = temp;
  else v = u_stage_constant[stage];
  if ((arg & 16) != 0) v = vec4(1.0) - v;
  if ((arg & 32) != 0) v = vec4(v.a);
  return v;
}

vec4 Combine(int op, vec4 a1, vec4 a2, vec4 a0, vec4 current, vec4 tex, int stage) {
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
  if (op == 14) return mix(a2, a1, u_texture_factor.a);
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

vec4 Sample(int s, vec4 tc) {
  if (u_has_texture[s] == 2) {
    if (s == 0) return texture(u_cube[0], tc.xyz);
    if (s == 1) return texture(u_cube[1], tc.xyz);
    if (s == 2) return texture(u_cube[2], tc.xyz);
    return texture(u_cube[3], tc.xyz);
  }
  if (s == 0 && u_unit_batch != 0) {
    if (v_unit == 0) return texture(u_batch[0], tc.xy);
    if (v_unit == 1) return texture(u_batch[1], tc.xy);
    if (v_unit == 2) return texture(u_batch[2], tc.xy);
    if (v_unit == 3) return texture(u_batch[3], tc.xy);
    if (v_unit == 4) return texture(u_batch[4], tc.xy);
    if (v_unit == 5) return texture(u_batch[5], tc.xy);
    if (v_unit == 6) return texture(u_batch[6], tc.xy);
    return texture(u_batch[7], tc.xy);
  }
  if (s == 0) return texture(u_texture[0], tc.xy);
  if (s == 1) return texture(u_texture[1], tc.xy);
  if (s == 2) return texture(u_texture[2], tc.xy);
  return texture(u_texture[3], tc.xy);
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
  vec4 current = v_diffuse;
  vec4 temp = vec4(0.0);
  for (int s = 0; s < 4; ++s) {
    ivec4 cop = u_color_op[s];
    ivec4 aop = u_alpha_op[s];
    if (cop.x == 1) break;
    bool has = u_has_texture[s] != 0;
    vec4 tex = vec4(1.0);
    if (has) tex = Sample(s, v_tex[s]);
    vec3 color = current.rgb;
    float alpha = current.a;
    // A stage whose operation needs a texture that is not bound passes the current value through.
    if (has || !UsesTexture(cop))
      color = Combine(cop.x, Arg(cop.y, current, tex, temp, s), Arg(cop.z, current, tex, temp, s),
                      Arg(cop.w, current, tex, temp, s), current, tex, s).rgb;
    if (aop.x != 1 && (has || !UsesTexture(aop)))
      alpha = Combine(aop.x, Arg(aop.y, current, tex, temp, s), Arg(aop.z, current, tex, temp, s),
                      Arg(aop.w, current, tex, temp, s), current, tex, s).a;
    if (u_result_arg[s] == 5) temp = vec4(color, alpha);
    else current = vec4(color, alpha);
  }
  if (u_specular_enable != 0) current.rgb = min(current.rgb + v_specular.rgb, 1.0);
  if (u_alpha_test != 0) {
    float a8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);
    if (!Compare(u_alpha_test, a8, u_alpha_ref)) discard;
  }
  if (u_fog_enable != 0) {
    float f = v_fog;
    if (u_fog_table_mode != 0) {
      float d = u_fog_use_w != 0 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;
      if (u_fog_table_mode == 3) f = (u_fog_params.y - d) / (u_fog_params.y - u_fog_params.x);
      else if (u_fog_table_mode == 1) f = exp(-u_fog_params.z * d);
      else f = exp(-(u_fog_params.z * d) * (u_fog_params.z * d));
    }
    current.rgb = mix(u_fog_color.rgb, current.rgb, clamp(f, 0.0, 1.0));
  }
  frag_color = current;
}
)";

}  // namespace gl
