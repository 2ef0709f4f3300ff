// What every effect program shares: the device state a Direct3D 9 device applies around shaders
// (viewport and depth range, clip planes, which with shaders are given in clip space, the alpha
// test and fog blending), filled in by the backend from the device's states, and the vertex inputs.
// One of VERTEX_STAGE or FRAGMENT_STAGE is defined before this.
uniform vec4 u_viewport;     // x, y, width, height in pixels
uniform vec2 u_depth_range;  // min z, max z
uniform vec4 u_clip_plane[6];
uniform int u_clip_enable;   // bit i: plane i
uniform int u_alpha_test;    // 0 off, else the D3DCMPFUNC
uniform float u_alpha_ref;   // the alpha reference, 0..255
uniform int u_fog_enable;
uniform vec3 u_fog_color;
uniform int u_has_diffuse;   // the vertex has a diffuse colour
uniform int u_has_tex1;      // the vertex has texture-coordinate set 1

#ifdef VERTEX_STAGE
in vec4 a_position;
in vec3 a_normal;
in vec4 a_diffuse;
in vec4 a_tex0;
in vec4 a_tex1;
in vec3 a_tangent;
in vec3 a_binormal;
out float gl_ClipDistance[6];

// A clip-space position as GL takes it: Direct3D's viewport puts NDC -1 on a pixel centre, half a
// pixel left of GL's edge, y runs down, and depth runs over the viewport's range from 0.
vec4 DevicePosition(vec4 clip) {
  for (int i = 0; i < 6; ++i)
    gl_ClipDistance[i] = ((u_clip_enable >> i) & 1) != 0 ? dot(clip, u_clip_plane[i]) : 1.0;
  float minz = clamp(u_depth_range.x, 0.0, 1.0);
  float maxz = clamp(u_depth_range.y, 0.0, 1.0);
  return vec4(clip.x + clip.w / u_viewport.z, -clip.y + clip.w / u_viewport.w,
              2.0 * minz * clip.w + 2.0 * clip.z * (maxz - minz) - clip.w, clip.w);
}

// A 2D texture coordinate through a texture transform (row vectors, as (u, v, 1, 0)).
vec2 Transform2D(vec2 uv, mat4 m) { return (vec4(uv, 1.0, 0.0) * m).xy; }
#endif

#ifdef FRAGMENT_STAGE
out vec4 frag_color;

// The test on an alpha as a byte, 0..255.
bool AlphaPasses(float a) {
  float r = u_alpha_ref;
  switch (u_alpha_test) {
    case 1: return false;
    case 2: return a < r;
    case 3: return a == r;
    case 4: return a <= r;
    case 5: return a > r;
    case 6: return a != r;
    case 7: return a >= r;
    default: return true;
  }
}

// The pixel as the device writes it: the alpha test, then fog (fog 1 = none, 0 = all fog colour).
// Texels under the alpha reference, which cutout textures leave out of shadows.
bool UnderAlphaReference(float a) { return a * 255.0 < u_alpha_ref; }

vec4 DeviceOutput(vec4 color, float fog) {
  if (u_alpha_test != 0 && !AlphaPasses(floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5))) discard;
  if (u_fog_enable != 0) color.rgb = mix(u_fog_color, color.rgb, clamp(fog, 0.0, 1.0));
  return color;
}
#endif
