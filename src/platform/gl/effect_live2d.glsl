// The "Live2D" effect programs: a model's textured mesh. TECHNIQUE 0 normal, 1 normal with
// premultiplied textures, 2 masked, 3 masked with premultiplied textures; PASS 0 multiplies the
// texel by "baseColor", 1 adds the base colour, 2 blends texel and base colour by "interpolate".
// The output is premultiplied (for the ONE / INVSRCALPHA blend). The masked techniques multiply
// all four channels by the mask's alpha at the pixel: StageTex1 read at the pixel's position over
// "windowWidth" and "windowHeight". The mesh's texture is StageTex0.
uniform mat4 worldViewProjection;
uniform vec4 baseColor;
uniform float interpolate;
uniform float windowWidth;
uniform float windowHeight;
uniform sampler2D StageTex0;
uniform sampler2D StageTex1;

#ifdef VERTEX_STAGE
out vec2 v_uv;

void main() {
  v_uv = a_tex0.xy;
  gl_Position = DevicePosition(vec4(a_position.xy, 0.0, 1.0) * worldViewProjection);
}
#endif

#ifdef FRAGMENT_STAGE
in vec2 v_uv;

void main() {
  vec4 t = texture(StageTex0, v_uv);
  vec4 b = baseColor;
  float a = t.a * b.a;
  vec3 rgb;
#if TECHNIQUE == 0 || TECHNIQUE == 2
#if PASS == 0
  rgb = t.rgb * b.rgb * a;
#elif PASS == 1
  rgb = (t.rgb + b.rgb) * a;
#else
  rgb = (interpolate * t.rgb + (1.0 - interpolate) * b.rgb) * a;
#endif
#else
#if PASS == 0
  rgb = t.rgb * b.rgb * b.a;
#elif PASS == 1
  rgb = b.a * (t.rgb + t.a * b.rgb);
#else
  rgb = b.a * (interpolate * t.rgb + (1.0 - interpolate) * t.a * b.rgb);
#endif
#endif
  vec4 color = vec4(rgb, a);
#if TECHNIQUE >= 2
  // The device draws with Direct3D's rows (DevicePosition flips y), so the pixel's row is the
  // mask texture's row as its target pass drew it.
  vec2 at = vec2(gl_FragCoord.x / windowWidth, gl_FragCoord.y / windowHeight);
  color *= texture(StageTex1, at).a;
#endif
  frag_color = DeviceOutput(color, 1.0);
}
#endif
