/*
 * Translates Direct3D 9 device state into the uniform block of the fixed-function shader, and
 * compares two blocks to find which shader stage has new inputs. Each writer fills its own part
 * and leaves the rest as it was, so a block can be carried from draw to draw and updated
 * piecemeal. Order matters for the texture-coordinate routes, which replace part of what
 * WriteVertexState wrote. The comparisons work on raw bytes, and a single list of fragment-stage
 * members serves both.
 */
#include "platform/gl/fixed_function_block.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/d3d9/resources.h"
#include "platform/d3dx9_math.h"

namespace gl {
namespace {

// Copies all 64 bytes without transposing, so row vectors multiply from the left in the shader as
// they do in Direct3D.
Mat4 ToMat4(const D3DMATRIX& m) {
  Mat4 r;
  std::memcpy(r.m, &m.m[0][0], sizeof r.m);
  return r;
}

Vec4 ToVec4(const D3DCOLORVALUE& c) { return {{c.r, c.g, c.b, c.a}}; }

// Inverse transpose of the upper 3x3, as a 4x4 (for normals).
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
  // Normals need this matrix to stay perpendicular to their surface under uneven scaling. A scale
  // of (2, 1, 1) has cofactors 1, 2, 2 and determinant 2, which gives 0.5, 1, 1 on the diagonal.
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  // Expansion along the first row; B already carries its minus sign, so the terms are simply
  // added.
  const float det = a * A + b * B + c * C;
  D3DMATRIX r{};
  r._44 = 1.0f;
  // A matrix that flattens space has no inverse, so the identity stands in and no infinities reach
  // the shader. Very small scales land here too: a uniform 1e-7 has a determinant of about 1e-21.
  if (std::fabs(det) < 1e-20f) {
    r._11 = r._22 = r._33 = 1.0f;
    return r;
  }
  const float s = 1.0f / det;
  // Transpose of the inverse = cofactor matrix / det.
  r._11 = A * s, r._12 = B * s, r._13 = C * s;
  r._21 = -(b * i - c * h) * s, r._22 = (a * i - c * g) * s, r._23 = -(a * h - b * g) * s;
  r._31 = (b * f - c * e) * s, r._32 = -(a * f - c * d) * s, r._33 = (a * e - b * d) * s;
  return r;
}

// Direct3D passes float render states as the bits of the float in a DWORD, so 1.0 arrives as
// 0x3F800000 and a numeric conversion would give a huge number.
Vec4 FogParams(const d3d9::DeviceState& s) {
  const auto& r = s.render;
  return {{std::bit_cast<float>(r[D3DRS_FOGSTART]), std::bit_cast<float>(r[D3DRS_FOGEND]),
           std::bit_cast<float>(r[D3DRS_FOGDENSITY]), 0}};
}

}  // namespace

// The packed order is alpha, red, green, blue from the top byte down: 0xFF800000 becomes r 0.502,
// g 0, b 0, a 1.
Vec4 ColorToVec4(D3DCOLOR c) {
  return {{static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
           static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f}};
}

void WriteLayout(const d3d9::VertexLayout& layout, FixedFunctionBlock& b) {
  b.pretransformed = layout.pretransformed ? 1 : 0;
  // An offset of 0 is a present element; only a negative one means the vertex lacks it.
  b.has_diffuse = layout.diffuse.offset >= 0;
  b.has_specular = layout.specular.offset >= 0;
  b.has_psize = layout.point_size.offset >= 0;
}

void WriteTexCoordRoutes(const d3d9::DeviceState& s, const d3d9::VertexLayout& layout, FixedFunctionBlock& b,
                         int sets[kShaderStages]) {
  for (int i = 0; i < kShaderStages; ++i) {
    // The mask keeps the set number and drops the generation mode held in the high word:
    // 0x00020001 reads set 1.
    sets[i] = static_cast<int>(s.stage[i][D3DTSS_TEXCOORDINDEX] & 7);
    // Only the set is replaced, since attribute i already carries the chosen set; generation,
    // transform count and projection stay as WriteVertexState left them. Run the other way round,
    // that function would put the original set number back.
    b.tci[i].v[0] = i;
    // The size is that of the routed set, not of set i: if stage 0 reads set 1, entry 0 holds the
    // size of set 1.
    b.tex_size.v[i] = static_cast<std::int32_t>(layout.tex_size[sets[i]]);
  }
}

void WriteViewport(const D3DVIEWPORT9& v, FixedFunctionBlock& b) {
  b.viewport = {
      {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width), static_cast<float>(v.Height)}};
  b.depth_range = {{v.MinZ, v.MaxZ, 0, 0}};
}

void WriteVertexState(const d3d9::DeviceState& s, FixedFunctionBlock& b) {
  b.world = ToMat4(s.world[0]);
  b.view = ToMat4(s.view);
  b.projection = ToMat4(s.projection);
  D3DXMATRIX world_view;
  const D3DXMATRIX world(s.world[0]), view(s.view);
  // With row vectors the world matrix comes first. The result takes normals to view space, where
  // WriteLights also puts the lights.
  D3DXMatrixMultiply(&world_view, &world, &view);
  b.normal_matrix = ToMat4(NormalMatrix(world_view));
  const auto& r = s.render;
  // Comparing with 0 turns any nonzero DWORD into 1, so two different ways of saying true do not
  // make blocks differ.
  b.lighting = r[D3DRS_LIGHTING] != 0;
  b.normalize = r[D3DRS_NORMALIZENORMALS] != 0;
  b.local_viewer = r[D3DRS_LOCALVIEWER] != 0;
  b.specular_enable = r[D3DRS_SPECULARENABLE] != 0;
  b.color_vertex = r[D3DRS_COLORVERTEX] != 0;
  b.material_source = {{static_cast<std::int32_t>(r[D3DRS_DIFFUSEMATERIALSOURCE]),
                        static_cast<std::int32_t>(r[D3DRS_AMBIENTMATERIALSOURCE]),
                        static_cast<std::int32_t>(r[D3DRS_SPECULARMATERIALSOURCE]),
                        static_cast<std::int32_t>(r[D3DRS_EMISSIVEMATERIALSOURCE])}};
  b.point_size = std::bit_cast<float>(r[D3DRS_POINTSIZE]);
  // Table fog wins over vertex fog; without either the vertex's specular alpha is the fog factor.
  b.fog_vertex_mode = r[D3DRS_FOGTABLEMODE] == D3DFOG_NONE ? static_cast<std::int32_t>(r[D3DRS_FOGVERTEXMODE]) : 0;
  b.range_fog = r[D3DRS_RANGEFOGENABLE] != 0;
  b.fog_params = FogParams(s);
  // Table fog measures depth as w when the projection makes one (a perspective projection).
  b.fog_use_w = s.projection._34 != 0.0f;
  for (int i = 0; i < kShaderStages; ++i) {
    // The low word is the coordinate set and the high word the generation mode. In the flags the
    // low byte is the transform count and projection is a separate bit: 0x103 splits into count 3
    // and projected 1.
    const DWORD index = s.stage[i][D3DTSS_TEXCOORDINDEX];
    const DWORD flags = s.stage[i][D3DTSS_TEXTURETRANSFORMFLAGS];
    b.tci[i] = {{static_cast<std::int32_t>(index & 0xFFFF), static_cast<std::int32_t>(index >> 16),
                 static_cast<std::int32_t>(flags & 0xFF), (flags & D3DTTFF_PROJECTED) ? 1 : 0}};
    b.tex_matrix[i] = ToMat4(s.texture_transform[i]);
  }
}

// Positions and directions are stored in view space, so this has to run again when the view matrix
// changes, even if no light did.
void WriteLights(const d3d9::DeviceState& s, FixedFunctionBlock& b) {
  b.global_ambient = ColorToVec4(s.render[D3DRS_AMBIENT]);
  const auto& m = s.material;
  b.mat_diffuse = ToVec4(m.Diffuse);
  b.mat_ambient = ToVec4(m.Ambient);
  b.mat_specular = ToVec4(m.Specular);
  b.mat_emissive = ToVec4(m.Emissive);
  b.mat_power = m.Power;
  int n = 0;
  const D3DMATRIX& v = s.view;
  for (const auto& [index, slot] : s.lights) {
    // Enabled lights are packed to the front in iteration order: if only lights 3 and 9 are on,
    // they fill entries 0 and 1. Enabled lights after the eighth are dropped.
    if (!slot.enabled || n >= kShaderLights) continue;
    const D3DLIGHT9& l = slot.light;
    b.light_type[n] = {{static_cast<std::int32_t>(l.Type), 0, 0, 0}};
    b.light_diffuse[n] = ToVec4(l.Diffuse);
    b.light_specular[n] = ToVec4(l.Specular);
    b.light_ambient[n] = ToVec4(l.Ambient);
    const D3DVECTOR& p = l.Position;
    // The position is a point, so the view's translation row is added.
    b.light_position[n] = {{p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41,
                            p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42,
                            p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43, 0}};
    const D3DVECTOR& d = l.Direction;
    // A direction takes only the upper 3x3, with no translation. The view may scale, so the length
    // is restored afterwards; a zero direction stays zero instead of becoming NaN.
    float dx = d.x * v._11 + d.y * v._21 + d.z * v._31;
    float dy = d.x * v._12 + d.y * v._22 + d.z * v._32;
    float dz = d.x * v._13 + d.y * v._23 + d.z * v._33;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0) dx /= len, dy /= len, dz /= len;
    b.light_direction[n] = {{dx, dy, dz, 0}};
    // A directional light has no range, so it gets one too large to be exceeded in practice. Theta
    // and Phi are full cone angles, hence the halves: a Phi of 90 degrees stores cos 45, about
    // 0.707.
    b.light_range[n] = {{l.Type == D3DLIGHT_DIRECTIONAL ? 1e30f : l.Range, l.Falloff, std::cos(l.Theta * 0.5f),
                         std::cos(l.Phi * 0.5f)}};
    b.light_atten[n] = {{l.Attenuation0, l.Attenuation1, l.Attenuation2, 0}};
    ++n;
  }
  // Entries from this count on keep whatever they held before, so a reader must stop at the count.
  b.light_count = n;
}

void WritePixelState(const d3d9::DeviceState& s, FixedFunctionBlock& b) {
  for (int i = 0; i < kShaderStages; ++i) {
    const auto& t = s.stage[i];
    b.color_op[i] = {{static_cast<std::int32_t>(t[D3DTSS_COLOROP]), static_cast<std::int32_t>(t[D3DTSS_COLORARG1]),
                      static_cast<std::int32_t>(t[D3DTSS_COLORARG2]), static_cast<std::int32_t>(t[D3DTSS_COLORARG0])}};
    b.alpha_op[i] = {{static_cast<std::int32_t>(t[D3DTSS_ALPHAOP]), static_cast<std::int32_t>(t[D3DTSS_ALPHAARG1]),
                      static_cast<std::int32_t>(t[D3DTSS_ALPHAARG2]), static_cast<std::int32_t>(t[D3DTSS_ALPHAARG0])}};
    b.result_arg.v[i] = static_cast<std::int32_t>(t[D3DTSS_RESULTARG]);
    b.stage_constant[i] = ColorToVec4(t[D3DTSS_CONSTANT]);
  }
  const auto& r = s.render;
  b.texture_factor = ColorToVec4(r[D3DRS_TEXTUREFACTOR]);
  // WriteVertexState stores this and the fog parameters from the same render states, so either
  // writer leaves them current for both shader stages.
  b.specular_enable = r[D3DRS_SPECULARENABLE] != 0;
  b.alpha_test = r[D3DRS_ALPHATESTENABLE] ? static_cast<std::int32_t>(r[D3DRS_ALPHAFUNC]) : 0;
  // The low byte is kept on its 0 to 255 scale, not divided down like a colour.
  b.alpha_ref = static_cast<float>(r[D3DRS_ALPHAREF] & 0xFF);
  b.fog_enable = r[D3DRS_FOGENABLE] != 0;
  b.fog_table_mode = static_cast<std::int32_t>(r[D3DRS_FOGTABLEMODE]);
  b.fog_params = FogParams(s);
  b.fog_color = ColorToVec4(r[D3DRS_FOGCOLOR]);
  b.pixel_program = static_cast<std::int32_t>(s.pixel_program);
  // Copied even when no pixel program is set. The block has room for four constants, so
  // kMaxPixelProgramConstants must not exceed that.
  for (std::size_t i = 0; i < kMaxPixelProgramConstants; ++i)
    for (int k = 0; k < 4; ++k) b.program_constant[i].v[k] = s.pixel_constants[i][k];
}

void WriteClipPlanes(const d3d9::DeviceState& s, FixedFunctionBlock& b) {
  // One bit for each of the six planes. The planes are copied whether enabled or not, so editing a
  // disabled one still counts as a vertex input change.
  b.clip_enable = static_cast<std::int32_t>(s.render[D3DRS_CLIPPLANEENABLE] & 0x3F);
  for (int i = 0; i < kShaderClipPlanes; ++i)
    for (int k = 0; k < 4; ++k) b.clip_plane[i].v[k] = s.clip_planes[i][k];
}

void WriteTextureKinds(const d3d9::DeviceState& s, FixedFunctionBlock& b) {
  for (int i = 0; i < kShaderStages; ++i) {
    const IDirect3DBaseTexture9* t = s.textures[i];
    // A texture without a backend object counts as no texture, so the shader is not told to sample
    // it.
    b.has_texture.v[i] = !t || !t->backend_handle               ? kNoTexture
                         : t->GetType() == D3DRTYPE_CUBETEXTURE ? kTextureCube
                                                                : kTexture2D;
  }
}

namespace {

// Calls `visit(member of a, member of b, read by the vertex stage too)` for every member the
// fragment stage reads.
template <class A, class B, class Visit>
void ForEachPixelInput(A& a, B& b, Visit visit) {
  // A member the fragment stage starts to read must be added here, or PixelInputsDiffer will miss
  // its changes. Pass true if the vertex stage reads it as well; with false, VertexInputsDiffer
  // would hide the change.
  visit(a.fog_params, b.fog_params, true);
  visit(a.specular_enable, b.specular_enable, true);
  visit(a.fog_color, b.fog_color, false);
  visit(a.texture_factor, b.texture_factor, false);
  visit(a.stage_constant, b.stage_constant, false);
  visit(a.color_op, b.color_op, false);
  visit(a.alpha_op, b.alpha_op, false);
  visit(a.result_arg, b.result_arg, false);
  visit(a.has_texture, b.has_texture, false);
  visit(a.alpha_test, b.alpha_test, false);
  visit(a.fog_enable, b.fog_enable, false);
  visit(a.fog_table_mode, b.fog_table_mode, false);
  visit(a.fog_use_w, b.fog_use_w, false);
  visit(a.unit_batch, b.unit_batch, false);
  visit(a.alpha_ref, b.alpha_ref, false);
  visit(a.pixel_program, b.pixel_program, false);
  visit(a.program_constant, b.program_constant, false);
}

}  // namespace

bool PixelInputsDiffer(const FixedFunctionBlock& a, const FixedFunctionBlock& b) {
  // Bytes are compared, not values, so 0.0 and −0.0 count as different, at the cost of one extra
  // upload. Once a difference is found the remaining members are skipped.
  bool differ = false;
  ForEachPixelInput(
      a, b, [&differ](const auto& x, const auto& y, bool) { differ = differ || std::memcmp(&x, &y, sizeof x) != 0; });
  return differ;
}

bool VertexInputsDiffer(const FixedFunctionBlock& a, const FixedFunctionBlock& b) {
  // `b` with the members only the fragment stage reads taken from `a`: any difference left is one
  // the vertex stage reads.
  FixedFunctionBlock vertex_side = b;
  ForEachPixelInput(a, vertex_side, [](const auto& x, auto& y, bool both) {
    if (!both) std::memcpy(&y, &x, sizeof x);
  });
  // If only fog_color changed, it was copied over and this returns false; a change in fog_params
  // is kept and returns true. The padding members are compared too, so both blocks need the same
  // bytes there.
  return std::memcmp(&a, &vertex_side, sizeof a) != 0;
}

}  // namespace gl
