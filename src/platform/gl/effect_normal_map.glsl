// The "normalmap" effect programs: the field's shaded materials, one technique each (TECHNIQUE 0
// "DefaultMap" … 7 "WaterUnderMap"). Lighting is the fixed pipeline's, per pixel in object space:
// the caller moves the eight lights of "LightObj" (D3DLIGHT9 records) and the eye ("vEyePos") into
// the object's space; "Material" is the D3DMATERIAL9 (its diffuse replaced by the vertex colour when
// the vertex has one, as the device's default colour source does). A directional light gives
// Theta × N·L + Phi (so a caller with lighting off gets full light from Theta 0, Phi 1), a point
// light N·L over its attenuation, a spot light N·L inside its cone; unused lights have no colour.
// Fog: "vFog" = (end / (end − start), −1 / (end − start)) against the view depth.
//   0 DefaultMap     "DecaleTex" through "mTex0", lit.
//   1 DefaultMap2    and a second layer of it through "mTex1" (a second scroll stage), multiplied.
//   2 NormalMap      the normal from "NormalMap" (tangent space, through "mTex0").
//   3 ParallaxMap    and the texture coordinates shifted by the height in its alpha × "HeightScale".
//   4 ReflectMap     normal map, and half the picture a reflection: "ReflectMap" projected onto
//                    the screen (when "ReflectEnable") shifted by the normal × "WaterWave" (× "Aspect"
//                    across), and/or "CubeMap" along the reflected view (when "CubeEnable").
//   5 WaterMap       as 4, the normal the mean of two wave layers (through "mTex0" and "mTex1").
//   6 UnderMap       water over the view under it: "UnderMap" projected onto the screen, shifted by
//                    the waves × "UnderWave", shows through where "DecaleTex" is transparent.
//   7 WaterUnderMap  6 and the reflections of 5 over it.
uniform mat4 mWV;
uniform mat4 mP;
uniform mat4 mTex0;
uniform mat4 mTex1;
uniform vec4 vEyePos;
uniform vec4 AmbientColor;
uniform vec4 LightSpecular;
uniform vec4 vFog;
uniform float Power;
uniform sampler2D DecaleTex;
uniform sampler2D NormalMap;
uniform sampler2D ReflectMap;
uniform samplerCube CubeMap;
uniform sampler2D UnderMap;
uniform float WaterWave;
uniform float Aspect;
uniform float UnderWave;
uniform float HeightScale;
uniform bool ReflectEnable;
uniform bool CubeEnable;

#ifdef VERTEX_STAGE
out vec3 v_position;  // object space
out vec3 v_normal;
out vec3 v_tangent;
out vec3 v_binormal;
out vec4 v_diffuse;
out vec2 v_uv0;
out vec2 v_uv1;
out vec4 v_screen;  // clip-space position, for the projected maps
out float v_depth;  // view depth, for fog

void main() {
  vec4 p = vec4(a_position.xyz, 1.0);
  vec4 view = p * mWV;
  vec4 clip = view * mP;
  v_position = a_position.xyz;
  v_normal = a_normal;
  v_tangent = a_tangent;
  v_binormal = a_binormal;
  v_diffuse = a_diffuse;
  v_uv0 = Transform2D(a_tex0.xy, mTex0);
  v_uv1 = Transform2D(u_has_tex1 != 0 ? a_tex1.xy : a_tex0.xy, mTex1);
  v_screen = clip;
  v_depth = view.z;
  gl_Position = DevicePosition(clip);
}
#endif

#ifdef FRAGMENT_STAGE
in vec3 v_position;
in vec3 v_normal;
in vec3 v_tangent;
in vec3 v_binormal;
in vec4 v_diffuse;
in vec2 v_uv0;
in vec2 v_uv1;
in vec4 v_screen;
in float v_depth;

layout(std140) uniform LightObj { vec4 light_words[52]; };  // 8 × 26 words
layout(std140) uniform Material { vec4 material_words[5]; };  // 17 words

float LightWord(int light, int word) {
  int k = light * 26 + word;
  return light_words[k >> 2][k & 3];
}
vec3 LightVec3(int light, int word) {
  return vec3(LightWord(light, word), LightWord(light, word + 1), LightWord(light, word + 2));
}
vec4 MaterialColor(int index) { return material_words[index]; }  // 0 diffuse, 1 ambient, 2 specular, 3 emissive

struct Lit {
  vec3 diffuse;
  vec3 ambient;
  vec3 specular;
};

// The eight lights at a point with a normal, seen from the eye.
Lit Light(vec3 position, vec3 n, vec3 to_eye) {
  Lit lit = Lit(vec3(0.0), vec3(0.0), vec3(0.0));
  for (int i = 0; i < 8; ++i) {
    int type = floatBitsToInt(LightWord(i, 0));
    vec3 l;
    float scale = 1.0;  // attenuation and cone
    float diffuse_term;
    if (type == 3) {
      l = -normalize(LightVec3(i, 16));
      diffuse_term = LightWord(i, 24) * max(dot(n, l), 0.0) + LightWord(i, 25);
    } else if (type == 1 || type == 2) {
      vec3 d = LightVec3(i, 13) - position;
      float dist = length(d);
      l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
      float att = LightWord(i, 21) + LightWord(i, 22) * dist + LightWord(i, 23) * dist * dist;
      scale = att > 0.000001 ? 1.0 / att : 1.0;
      if (type == 2) {
        float rho = dot(-l, normalize(LightVec3(i, 16)));
        float cos_theta = cos(LightWord(i, 24) * 0.5), cos_phi = cos(LightWord(i, 25) * 0.5);
        if (rho <= cos_phi)
          scale = 0.0;
        else if (rho < cos_theta)
          scale *= pow(clamp((rho - cos_phi) / max(cos_theta - cos_phi, 0.000001), 0.0, 1.0), LightWord(i, 20));
      }
      diffuse_term = max(dot(n, l), 0.0);
    } else {
      continue;
    }
    lit.diffuse += vec3(LightWord(i, 1), LightWord(i, 2), LightWord(i, 3)) * diffuse_term * scale;
    lit.ambient += vec3(LightWord(i, 9), LightWord(i, 10), LightWord(i, 11)) * scale;
    if (dot(n, l) > 0.0 && Power > 0.0) {
      float s = pow(max(dot(n, normalize(to_eye + l)), 0.0), Power);
      lit.specular += vec3(LightWord(i, 5), LightWord(i, 6), LightWord(i, 7)) * s * scale;
    }
  }
  return lit;
}

vec3 TangentNormal(vec2 uv) { return texture(NormalMap, uv).xyz * 2.0 - 1.0; }

// A point of the screen-projected maps, shifted.
vec2 Projected(vec2 shift) {
  vec2 ndc = v_screen.xy / v_screen.w;
  return vec2(0.5 * ndc.x + 0.5, -0.5 * ndc.y + 0.5) + shift;
}

void main() {
  vec3 n = normalize(v_normal);
  vec3 to_eye = normalize(vEyePos.xyz - v_position);
  vec2 uv = v_uv0;
  vec3 bump = vec3(0.0, 0.0, 1.0);  // the tangent-space normal
#if TECHNIQUE >= 2
  vec3 t = normalize(v_tangent), b = normalize(v_binormal);
#if TECHNIQUE == 3
  // Parallax: the height (normal map alpha) shifts the coordinates along the view in tangent space.
  vec3 eye_ts = vec3(dot(to_eye, t), dot(to_eye, b), dot(to_eye, n));
  float height = texture(NormalMap, uv).a * HeightScale - HeightScale * 0.5;
  uv += height * eye_ts.xy / max(abs(eye_ts.z), 0.25);
#endif
#if TECHNIQUE >= 5
  bump = normalize(TangentNormal(v_uv0) + TangentNormal(v_uv1));
#else
  bump = normalize(TangentNormal(uv));
#endif
  n = normalize(t * bump.x + b * bump.y + n * bump.z);
#endif
  vec4 decale = texture(DecaleTex, uv);
#if TECHNIQUE == 1
  vec4 layer = texture(DecaleTex, v_uv1);
#endif

  Lit lit = Light(v_position, n, to_eye);
  vec4 mat_diffuse = u_has_diffuse != 0 ? v_diffuse : MaterialColor(0);
  vec3 color = MaterialColor(3).rgb + AmbientColor.rgb * MaterialColor(1).rgb + lit.diffuse * mat_diffuse.rgb +
               lit.ambient * MaterialColor(1).rgb;
  vec4 result = vec4(clamp(color, 0.0, 1.0), mat_diffuse.a) * decale;
#if TECHNIQUE == 1
  result.rgb *= layer.rgb;
  result.a = clamp(2.0 * clamp(2.0 * decale.a * mat_diffuse.a, 0.0, 1.0) * layer.a, 0.0, 1.0);
#endif

#if TECHNIQUE >= 6
  // The view under the water shows through the water's own picture.
  vec3 under = texture(UnderMap, Projected(bump.xy * UnderWave)).rgb;
  result = vec4(mix(under, result.rgb, result.a), 1.0);
#endif
#if TECHNIQUE >= 4 && TECHNIQUE != 6
  vec3 mirrored = vec3(0.0);
  float mirrors = 0.0;
  if (ReflectEnable) {
    mirrored += texture(ReflectMap, Projected(bump.xy * WaterWave * vec2(Aspect, 1.0))).rgb;
    mirrors += 1.0;
  }
  if (CubeEnable) {
    vec3 r = reflect(-to_eye, n);
    mirrored += texture(CubeMap, r + vec3(bump.xy * WaterWave, 0.0)).rgb;
    mirrors += 1.0;
  }
  if (mirrors > 0.0) result.rgb = mix(result.rgb, mirrored / mirrors, 0.5);
#endif

  result.rgb = min(result.rgb + lit.specular * LightSpecular.rgb, 1.0);
  frag_color = DeviceOutput(result, vFog.x + vFog.y * v_depth);
}
#endif
