// Vertex stage of the fixed-function shader: pre-transformed or transformed vertices, eight lights
// with a material, vertex fog, and texture-coordinate selection, generation and transforms.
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

out vec4 v_diffuse;
out vec4 v_specular;
out vec4 v_tex0;
out vec4 v_tex1;
out vec4 v_tex2;
out vec4 v_tex3;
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
  if (ff.color_vertex != 0) {
    if (source == 1 && ff.has_diffuse != 0) return diffuse;
    if (source == 2 && ff.has_specular != 0) return specular;
  }
  return material;
}

float FogFactor(float d) {
  if (ff.fog_vertex_mode == 3) return clamp((ff.fog_params.y - d) / (ff.fog_params.y - ff.fog_params.x), 0.0, 1.0);
  if (ff.fog_vertex_mode == 1) return clamp(exp(-ff.fog_params.z * d), 0.0, 1.0);
  if (ff.fog_vertex_mode == 2) return clamp(exp(-(ff.fog_params.z * d) * (ff.fog_params.z * d)), 0.0, 1.0);
  return 1.0;
}

// The coordinates of a vertex set as they stand.
vec4 VertexSet(int index) {
  int set = clamp(index, 0, 3);
  if (set == 0) return ExpandTex(a_tex0, ff.tex_size.x);
  if (set == 1) return ExpandTex(a_tex1, ff.tex_size.y);
  if (set == 2) return ExpandTex(a_tex2, ff.tex_size.z);
  return ExpandTex(a_tex3, ff.tex_size.w);
}

// The texture coordinates of stage s: a vertex set (`set`) or a generated vector, transformed and
// projected.
vec4 TexCoord(int s, int set, vec3 view_pos, vec3 view_normal) {
#if K_TEX_PLAIN
  // No stage generates, transforms or projects its coordinates: the driver compiles none of that.
  return VertexSet(set);
#else
  ivec4 tci = ff.tci[s];
  vec4 t;
  int gen = tci.y;
  if (gen == 1) t = vec4(view_normal, 1.0);
  else if (gen == 2) t = vec4(view_pos, 1.0);
  else if (gen == 3) t = vec4(reflect(normalize(view_pos), view_normal), 1.0);
  else if (gen == 4) { vec3 r = reflect(normalize(view_pos), view_normal); float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0)); t = vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0); }
  else t = VertexSet(set);
  if (tci.z != 0) t = t * ff.tex_matrix[s];
  if (tci.w != 0) {
    float q = tci.z == 1 ? t.x : (tci.z == 2 ? t.y : (tci.z == 3 ? t.z : t.w));
    t = vec4(t.xy / (q != 0.0 ? q : 1.0), t.z, 1.0);
  }
  return t;
#endif
}

void main() {
  vec4 diffuse = ff.has_diffuse != 0 ? a_diffuse : vec4(1.0);
  vec4 specular = ff.has_specular != 0 ? a_specular : vec4(0.0);
  vec3 view_pos = vec3(0.0);
  vec3 view_normal = vec3(0.0, 0.0, 1.0);
#if C_PRETRANSFORMED
  if (K_PRETRANSFORMED) {
    // Direct3D puts pixel centres on integer coordinates: x maps to x + 0.5 in GL window terms.
    float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = ((a_position.xy + 0.5 - ff.viewport.xy) / ff.viewport.zw) * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);
    v_fog = specular.a;
    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;
  }
#endif
#if C_TRANSFORMED
  if (!K_PRETRANSFORMED) {
    vec4 world_pos = vec4(a_position.xyz, 1.0) * ff.world;
    vec4 eye = world_pos * ff.view;
    view_pos = eye.xyz;
    view_normal = (vec4(a_normal, 0.0) * ff.normal_matrix).xyz;
    if (ff.normalize != 0 && dot(view_normal, view_normal) > 0.0) view_normal = normalize(view_normal);
    vec4 clip = eye * ff.projection;
    // Direct3D's viewport puts NDC -1 on a pixel centre, half a pixel left of GL's edge; y runs down.
    float minz = clamp(ff.depth_range.x, 0.0, 1.0);
    float maxz = clamp(ff.depth_range.y, 0.0, 1.0);
    gl_Position = vec4(clip.x + clip.w / ff.viewport.z, -clip.y + clip.w / ff.viewport.w,
                       2.0 * minz * clip.w + 2.0 * clip.z * (maxz - minz) - clip.w, clip.w);
    for (int i = 0; i < 6; ++i)
      gl_ClipDistance[i] = ((ff.clip_enable >> i) & 1) != 0 ? dot(world_pos, ff.clip_plane[i]) : 1.0;
#if C_LIGHTING
    if (K_LIGHTING) {
      vec4 mdiff = PickMaterial(ff.material_source.x, ff.mat_diffuse, diffuse, specular);
      vec4 mamb = PickMaterial(ff.material_source.y, ff.mat_ambient, diffuse, specular);
      vec4 mspec = PickMaterial(ff.material_source.z, ff.mat_specular, diffuse, specular);
      vec4 memis = PickMaterial(ff.material_source.w, ff.mat_emissive, diffuse, specular);
      vec3 sum_diffuse = vec3(0.0);
      vec3 sum_ambient = vec3(0.0);
      vec3 sum_specular = vec3(0.0);
      vec3 to_eye = ff.local_viewer != 0 ? normalize(-view_pos) : vec3(0.0, 0.0, -1.0);
      for (int i = 0; i < 8; ++i) {
        if (i >= ff.light_count) break;
        vec3 l;
        float atten = 1.0;
        if (ff.light_type[i].x == 3) {
          l = -ff.light_direction[i].xyz;
        } else {
          vec3 v = ff.light_position[i].xyz - view_pos;
          float d = length(v);
          if (d > ff.light_range[i].x) continue;
          l = d > 0.0 ? v / d : vec3(0.0, 0.0, 1.0);
          float a = ff.light_atten[i].x + ff.light_atten[i].y * d + ff.light_atten[i].z * d * d;
          atten = a > 0.0 ? 1.0 / a : 1.0;
          if (ff.light_type[i].x == 2) {
            float rho = dot(-l, ff.light_direction[i].xyz);
            float ct = ff.light_range[i].z, cp = ff.light_range[i].w;
            if (rho <= cp) atten = 0.0;
            else if (rho < ct) atten *= pow((rho - cp) / max(ct - cp, 1e-6), ff.light_range[i].y);
          }
        }
        sum_ambient += atten * ff.light_ambient[i].rgb;
        float ndotl = dot(view_normal, l);
        if (ndotl > 0.0) {
          sum_diffuse += atten * ndotl * ff.light_diffuse[i].rgb;
          if (K_SPECULAR) {
            vec3 h = normalize(l + to_eye);
            sum_specular += atten * pow(max(dot(view_normal, h), 0.0), ff.mat_power) * ff.light_specular[i].rgb;
          }
        }
      }
      diffuse = vec4(memis.rgb + mamb.rgb * (ff.global_ambient.rgb + sum_ambient) + mdiff.rgb * sum_diffuse, mdiff.a);
      diffuse = clamp(diffuse, 0.0, 1.0);
      specular = vec4(clamp(mspec.rgb * sum_specular, 0.0, 1.0), specular.a);
    }
#endif
    float dist = ff.range_fog != 0 ? length(view_pos) : view_pos.z;
    v_fog = ff.fog_vertex_mode == 0 ? specular.a : FogFactor(dist);
  }
#endif
  v_diffuse = diffuse;
  v_specular = specular;
  v_unit = int(a_unit + 0.5);
  gl_PointSize = ff.has_psize != 0 ? a_psize : ff.point_size;
  v_tex0 = vec4(0.0);
  v_tex1 = vec4(0.0);
  v_tex2 = vec4(0.0);
  v_tex3 = vec4(0.0);
#if K_TEX_STAGES > 0
  v_tex0 = TexCoord(0, K_TEX_SET_0, view_pos, view_normal);
#endif
#if K_TEX_STAGES > 1
  v_tex1 = TexCoord(1, K_TEX_SET_1, view_pos, view_normal);
#endif
#if K_TEX_STAGES > 2
  v_tex2 = TexCoord(2, K_TEX_SET_2, view_pos, view_normal);
#endif
#if K_TEX_STAGES > 3
  v_tex3 = TexCoord(3, K_TEX_SET_3, view_pos, view_normal);
#endif
}
