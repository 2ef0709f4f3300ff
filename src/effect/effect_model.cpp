/*
 * Builds ring and sphere meshes as vertex grids, animates and draws them as timed effects, and
 * breaks a mesh into flying triangles. A build call creates the buffers and writes positions with
 * the current colour; later colour and alpha calls lock the same vertices and rewrite them row by
 * row. Each update works out the tracked values from the starting description and touches the
 * vertex buffer only when a packed colour or alpha differs from the last one. Drawing turns
 * position, scale and rotation into a world matrix and the texture rectangle into a texture
 * matrix.
 */
#include "effect/effect_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/billboard_kinds.h"
#include "effect/effect_assets.h"
#include "effect/effect_view.h"
#include "effect/saturating_cast.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using sorvane::effect::toolkit::with_alpha;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

IDirect3DDevice9* current_device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// A channel in 0..1 as a byte: 255 from 1 up, 0 from 0 down, else rounded.
D3DCOLOR channel_byte(float c) {
  if (c >= 1.0f) return 255;
  // The negated test also catches NaN, which would otherwise reach the integer cast.
  if (!(c > 0.0f)) return 0;
  return static_cast<D3DCOLOR>(std::floor(c * 255.0f + 0.5f));
}

}  // namespace

IDirect3DVertexBuffer9* CBasicVertexBuffer::Create(UINT new_count) {
  IDirect3DDevice9* device = current_device();
  IDirect3DVertexBuffer9* made = nullptr;
  // The managed pool keeps a system memory copy, so the contents outlive a device reset without
  // being rebuilt.
  if (!device || FAILED(device->CreateVertexBuffer(new_count * stride, 0, format, D3DPOOL_MANAGED, &made)))
    return nullptr;
  return made;
}

IDirect3DIndexBuffer9* CBasicIndexBuffer::Create(UINT new_count) {
  IDirect3DDevice9* device = current_device();
  IDirect3DIndexBuffer9* made = nullptr;
  if (!device ||
      FAILED(device->CreateIndexBuffer(new_count * stride, 0, static_cast<D3DFORMAT>(format), D3DPOOL_MANAGED, &made)))
    return nullptr;
  return made;
}

void C3DModel::InitBuffers() { buffers = std::make_unique<buffers_t>(); }

UINT C3DModel::vertex_count() const { return buffers ? buffers->vertices.count : 0; }
UINT C3DModel::index_count() const { return buffers ? buffers->indices.count : 0; }

ModelVertex* C3DModel::LockVertices() const {
  void* data = nullptr;
  // Offset and size 0 lock the whole buffer. A null result means that nothing is locked, and the
  // caller must then not unlock, because UnlockVertices uses the buffer without checking it.
  if (!buffers || !buffers->vertices.buffer || FAILED(buffers->vertices.buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)))
    return nullptr;
  return static_cast<ModelVertex*>(data);
}
void C3DModel::UnlockVertices() const { buffers->vertices.buffer->Unlock(); }

std::uint16_t* C3DModel::LockIndices() const {
  void* data = nullptr;
  if (!buffers || !buffers->indices.buffer || FAILED(buffers->indices.buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)))
    return nullptr;
  return static_cast<std::uint16_t*>(data);
}
void C3DModel::UnlockIndices() const { buffers->indices.buffer->Unlock(); }

// Lays out ring_count + 1 rows of segment_count + 1 vertices and writes the indices, leaving the
// vertices to the caller. 8 segments and 2 rings make 27 vertices and 96 indices. Any earlier
// buffers are dropped first, even when the new counts are then refused.
bool C3DModel::CreateGrid(unsigned segment_count, unsigned ring_count) {
  segments = segment_count;
  rings = ring_count;
  buffers.reset();
  InitBuffers();
  // Worked out in 64 bits: 65535 by 65535 gives 2^32, which would wrap to 0 in 32 bits and pass
  // the limit.
  const unsigned long long vertices = (segment_count + 1ull) * (ring_count + 1ull);
  // 16-bit indices reach 65536 vertices.
  if (vertices > 65536ull || segment_count == 0 || ring_count == 0) return false;
  if (!buffers->vertices.Resize(static_cast<UINT>(vertices)) ||
      !buffers->indices.Resize(segment_count * ring_count * 6))
    return false;
  std::uint16_t* index = LockIndices();
  if (!index) return false;
  const unsigned row = segment_count + 1;
  for (unsigned r = 0; r < ring_count; ++r)
    for (unsigned j = 0; j < segment_count; ++j) {
      const unsigned e = r * row + j;
      // Two triangles with the same winding, so culling treats both halves of a cell alike. With 4
      // segments a row is 5 vertices, and the first cell is 0, 1, 5 and 1, 6, 5.
      const unsigned cell[6] = {e, e + 1, e + row, e + 1, e + row + 1, e + row};
      for (unsigned k : cell) *index++ = static_cast<std::uint16_t>(k);
    }
  UnlockIndices();
  return true;
}

bool C3DModel::BuildRing(unsigned segment_count, float inner, float outer) {
  if (!CreateGrid(segment_count, 1)) return false;
  ModelVertex* v = LockVertices();
  if (!v) return false;
  // Row 0 is the inner edge at height 1 and row 1 the outer edge at height 0, so the ring slopes
  // like a cone. Height and size in the scene come from the effect's scale.
  for (unsigned r = 0; r <= 1; ++r) {
    const float f = static_cast<float>(r);
    const float radius = inner + (outer - inner) * f;
    // The last column repeats the first position with s = 1, so that the texture closes at the
    // seam instead of running backwards across the last segment.
    for (unsigned i = 0; i <= segment_count; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(segment_count);
      // The quarter turn back starts the circle at -z; s = 0.25 lies on +x.
      const float a = s * kTwoPi - kHalfPi;
      *v++ = ModelVertex{std::cos(a) * radius, 1.0f - f, std::sin(a) * radius, colour, s, f};
    }
  }
  UnlockVertices();
  return true;
}

bool C3DModel::BuildSphere(unsigned segment_count, unsigned ring_count, float from, float to) {
  if (!CreateGrid(segment_count, ring_count)) return false;
  ModelVertex* v = LockVertices();
  if (!v) return false;
  for (unsigned r = 0; r <= ring_count; ++r) {
    const float f = static_cast<float>(r) / static_cast<float>(ring_count);
    // The added quarter turn makes from and to angles measured from the +y pole, in radians: 0 to
    // pi runs from top to bottom, and 0 to pi/2 covers the upper half. Row 0 lies at from.
    const float phi = from + (to - from) * f + kHalfPi;
    for (unsigned i = 0; i <= segment_count; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(segment_count);
      const float a = s * kTwoPi - kHalfPi;
      *v++ = ModelVertex{std::cos(a) * std::cos(phi), std::sin(phi), std::sin(a) * std::cos(phi), colour, s, f};
    }
  }
  UnlockVertices();
  return true;
}

void C3DModel::SetColor(D3DCOLOR c) {
  // Kept even when no buffer can be locked, so a later build starts with this colour.
  colour = c;
  ModelVertex* v = LockVertices();
  if (!v) return;
  for (UINT i = 0; i < vertex_count(); ++i) v[i].colour = c;
  UnlockVertices();
}

void C3DModel::SetAlpha(int alpha) {
  const auto a = static_cast<D3DCOLOR>(std::clamp(alpha, 0, 255));
  colour = with_alpha(colour, a);
  ModelVertex* v = LockVertices();
  if (!v) return;
  // Replaces only the alpha byte of each vertex, so a colour ramp written earlier keeps its red,
  // green and blue.
  for (UINT i = 0; i < vertex_count(); ++i) v[i].colour = with_alpha(v[i].colour, a);
  UnlockVertices();
}

// Blends in float from the first colour at row 0 to the second at the last row, then writes one
// packed colour per row. With 2 rings, a linear curve and alpha from 1 to 0, the rows get 255, 128
// and 0. The stored colour becomes the first one.
void C3DModel::SetColorRamp(ease_curve_t curve, float ra, float ga, float ba, float aa, float rb, float gb, float bb,
                            float ab) {
  const float from[4] = {ra, ga, ba, aa}, to[4] = {rb, gb, bb, ab};
  colour = (channel_byte(aa) << 24) | (channel_byte(ra) << 16) | (channel_byte(ga) << 8) | channel_byte(ba);
  ModelVertex* v = LockVertices();
  if (!v) return;
  const unsigned row = segments + 1;
  for (unsigned r = 0; r <= rings; ++r) {
    const float t = curve(rings ? static_cast<double>(r) / rings : 0.0);
    D3DCOLOR c[4];
    for (int k = 0; k < 4; ++k) c[k] = channel_byte(from[k] + (to[k] - from[k]) * t);
    const D3DCOLOR argb = (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
    // The second test keeps the writes inside the buffer when segments and rings describe more
    // vertices than it holds.
    for (unsigned j = 0; j < row && r * row + j < vertex_count(); ++j) v[r * row + j].colour = argb;
  }
  UnlockVertices();
}

void C3DModel::SetAlphaRamp(int a, int b, ease_curve_t curve) {
  ModelVertex* v = LockVertices();
  if (!v) return;
  const unsigned row = segments + 1;
  for (unsigned r = 0; r <= rings; ++r) {
    const float t = curve(rings ? static_cast<double>(r) / rings : 0.0);
    // Clamped after the blend, so a curve that leaves 0..1 cannot spill into the colour bytes.
    // From 200 to 100 over 2 rings, a linear curve gives 200, 150 and 100.
    const int alpha = std::clamp(a + saturating_cast<int>(t * static_cast<float>(b - a)), 0, 255);
    for (unsigned j = 0; j < row && r * row + j < vertex_count(); ++j)
      v[r * row + j].colour = with_alpha(v[r * row + j].colour, static_cast<D3DCOLOR>(alpha));
  }
  UnlockVertices();
}

bool C3DModel::DrawPrimitives(UINT primitives) {
  IDirect3DDevice9* device = current_device();
  if (!device || !buffers || !buffers->vertices.buffer || !buffers->indices.buffer) return false;
  device->SetIndices(buffers->indices.buffer);
  device->SetStreamSource(0, buffers->vertices.buffer, 0, buffers->vertices.stride);
  device->SetFVF(buffers->vertices.format);
  return SUCCEEDED(device->DrawIndexedPrimitive(buffers->type, 0, 0, vertex_count(), 0, primitives));
}

bool C3DModel::Draw() {
  if (!buffers) return false;
  const UINT primitives = index_count() / 3;
  // Vertices without normals give fixed-function lighting nothing to work with, so they are drawn
  // with lighting off and show their own colour. The division by 3 above expects a triangle list.
  if (buffers->vertices.format & D3DFVF_NORMAL) return DrawPrimitives(primitives);
  D3DRenderStateGuard lighting;
  lighting.Set(D3DRS_LIGHTING, FALSE);
  const bool drawn = DrawPrimitives(primitives);
  lighting.Restore();
  return drawn;
}

CEffectModel::CEffectModel(const EffectModelDesc& desc, int layer_number, double life_seconds)
    : CEffect(layer_number, 0.0, 5),
      base(desc),
      life(life_seconds),
      position(desc.position),
      scale(desc.scale),
      angle(desc.angle),
      inner_colour(desc.inner_colour),
      outer_colour(desc.outer_colour),
      rect(desc.rect) {
  // Set before any geometry exists, because the build calls copy this colour into each vertex.
  model.colour = desc.inner_colour;
}

CEffectModel::~CEffectModel() {
  if (texture) texture->Release();
}

void CEffectModel::SetTrack(ModelTrackId which, track_callback_t callback, ease_curve_t curve, const float* a,
                            int count, const float* b) {
  tracks[which].Set(callback, curve, a, count, b);
}

void CEffectModel::SetTexture(D3DTexture* t) {
  // The new reference is taken before the old one is dropped, so setting the texture already held
  // cannot destroy it.
  if (t) t->AddRef();
  if (texture) texture->Release();
  texture = t;
}

bool CEffectModel::Update(double) {
  // At the end of life the callback, if there is one, decides the return value, and no track runs
  // in that call.
  if (time >= life) return end_callback ? end_callback(this) : false;
  // Each track starts from the base description and not from the previous result, so values follow
  // from time alone and errors do not build up over frames.
  auto run = [this](ModelTrackId which, void* out, const void* from) {
    const BillboardTrack& t = tracks[which];
    t.callback(out, from, time, life, t.curve, t.a, t.b);
  };
  run(kModelPosition, &position, &base.position);
  run(kModelScale, &scale, &base.scale);
  run(kModelAngle, &angle, &base.angle);
  run(kModelRect, &rect, &base.rect);

  if (tracks[kModelInnerColour].set() || tracks[kModelOuterColour].set()) {
    float inner_from[4], outer_from[4], inner[4], outer[4];
    UnpackColor(base.inner_colour, inner_from);
    UnpackColor(base.outer_colour, outer_from);
    // Filled with the base colours beforehand, so both ends hold a value even when only one of the
    // two tracks is set.
    std::copy(inner_from, inner_from + 4, inner);
    std::copy(outer_from, outer_from + 4, outer);
    run(kModelInnerColour, inner, inner_from);
    run(kModelOuterColour, outer, outer_from);
    const D3DCOLOR new_inner = PackColor(inner), new_outer = PackColor(outer);
    // Compares packed bytes, so a change too small to alter a byte costs no vertex buffer lock.
    if (new_inner != inner_colour || new_outer != outer_colour) {
      if (new_inner == new_outer)
        model.SetColor(new_inner);
      else
        model.SetColorRamp(colour_curve, inner[0], inner[1], inner[2], inner[3], outer[0], outer[1], outer[2],
                           outer[3]);
    }
    inner_colour = new_inner;
    outer_colour = new_outer;
  }

  // Runs after the colours, because those calls write alpha too and would overwrite the fade. The
  // track yields a factor on the base alphas: a base of 204 with factor 0.5 gives 102.
  if (tracks[kModelAlpha].set()) {
    const float one = 1.0f;
    float alpha = 1.0f;
    run(kModelAlpha, &alpha, &one);
    const int inner_alpha = saturating_cast<int>(static_cast<float>(base.inner_colour >> 24) * alpha);
    const int outer_alpha = saturating_cast<int>(static_cast<float>(base.outer_colour >> 24) * alpha);
    if (inner_alpha != static_cast<int>(inner_colour >> 24) || outer_alpha != static_cast<int>(outer_colour >> 24)) {
      if (inner_alpha == outer_alpha)
        model.SetAlpha(inner_alpha);
      else
        model.SetAlphaRamp(inner_alpha, outer_alpha, alpha_curve);
    }
    // Clamped as the vertex alpha is, since a factor above 1 can exceed a byte and with_alpha
    // expects a byte value.
    inner_colour = with_alpha(inner_colour, static_cast<D3DCOLOR>(std::clamp(inner_alpha, 0, 255)));
    outer_colour = with_alpha(outer_colour, static_cast<D3DCOLOR>(std::clamp(outer_alpha, 0, 255)));
  }
  return true;
}

void CEffectModel::UpdateWorldMatrix(D3DXMATRIX* out) const {
  D3DXQUATERNION q;
  if (orient_to_axis) {
    // The turn onto the axis is kept and worked out again only when the axis changes. The
    // comparison is by bytes, so at worst equal values with different bits cause one more
    // calculation.
    if (!axis_turn_.made || std::memcmp(&axis_turn_.axis, &axis, sizeof axis) != 0) {
      turn_onto_axis(&axis_turn_.onto, axis);
      axis_turn_.axis = axis;
      axis_turn_.made = true;
    }
    spin_then_turn(&q, angle, axis_turn_.onto);
  } else
    D3DXQuaternionRotationAxis(&q, &axis, angle);
  if (face_camera) {
    const D3DXVECTOR3 toward = -effect_view().direction;
    D3DXVECTOR3 turn_axis;
    float turn = 0.0f;
    axis_angle_between(&turn_axis, &turn, D3DXVECTOR3(0, 1, 0), toward);
    D3DXQUATERNION facing;
    D3DXQuaternionRotationAxis(&facing, &turn_axis, turn);
    // D3DX applies the left quaternion first, so the model takes its own spin and is then turned
    // until its y axis points against the view direction.
    D3DXQuaternionMultiply(&q, &q, &facing);
  }
  D3DXMatrixTransformation(out, nullptr, nullptr, &scale, nullptr, &q, &position);
}

bool CEffectModel::Draw() {
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  if (!device) return true;
  D3DXMATRIX world;
  UpdateWorldMatrix(&world);
  device->SetTransform(D3DTS_WORLD, &world);
  // Keeps the application's copy in step with the matrix just given to the device.
  app->world = world;

  D3DTextureStageStateGuard transform_flags;
  // Without this flag the stage ignores the texture matrix set below.
  transform_flags.Set(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  D3DXMATRIX texture_matrix;
  // Maps 0..1 onto the rectangle: with u0 0.25 and u1 0.5, u = 1 becomes 1 * 0.25 + 0.25 = 0.5.
  // The shift sits in row 3 because two-coordinate input is read as (u, v, 1).
  D3DXMatrixScaling(&texture_matrix, rect.u1 - rect.u0, rect.v1 - rect.v0, 0.0f);
  texture_matrix._31 = rect.u0;
  texture_matrix._32 = rect.v0;
  device->SetTransform(D3DTS_TEXTURE0, &texture_matrix);
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);

  D3DRenderStateGuard cull_mode, depth;
  D3DSamplerStateGuard address_u, address_v;
  cull_mode.Set(D3DRS_CULLMODE, cull ? D3DCULL_CCW : D3DCULL_NONE);
  depth.Set(D3DRS_ZENABLE, depth_test ? TRUE : FALSE);
  address_u.Set(D3DSAMP_ADDRESSU, static_cast<DWORD>(address_mode));
  address_v.Set(D3DSAMP_ADDRESSV, static_cast<DWORD>(address_mode));
  D3DRenderStateGuard clip_enable;
  if (clip) {
    device->SetClipPlane(0, clip_plane);
    // The value is a bit mask, and bit 0 enables plane 0, which was set just before.
    // Fixed-function clipping reads that plane in world space.
    clip_enable.Set(D3DRS_CLIPPLANEENABLE, 1);
  }
  model.Draw();
  clip_enable.Restore();
  address_v.Restore();
  address_u.Restore();
  depth.Restore();
  cull_mode.Restore();
  transform_flags.Restore();
  return true;
}

// Turns each triangle of the mesh into a separate billboard that flies away from the mesh's
// middle, spins and fades. Both buffers stay locked until the end, because the loop reads indices
// and vertex colours directly. The result is false only when a lock fails.
bool ShatterModelIntoTriangles(const char* texture_name, int layer, const D3DXMATRIX* world,
                               const D3DXMATRIX* texture_matrix, double life_factor, const C3DModel& model,
                               float speed_factor) {
  ModelVertex* vertices = model.LockVertices();
  if (!vertices) return false;
  std::uint16_t* indices = model.LockIndices();
  if (!indices) {
    model.UnlockVertices();
    return false;
  }
  const UINT count = model.vertex_count();
  std::vector<D3DXVECTOR3> positions(count);
  std::vector<D3DXVECTOR2> uv(count);
  D3DXVECTOR3 centre(0, 0, 0);
  for (UINT i = 0; i < count; ++i) {
    D3DXVECTOR3 p(vertices[i].x, vertices[i].y, vertices[i].z);
    // Moves the points into the caller's space first, so the pieces start where the mesh was
    // drawn; without a matrix they stay in model space.
    if (world) D3DXVec3TransformCoord(&p, &p, world);
    D3DXVECTOR2 t(vertices[i].u, vertices[i].v);
    if (texture_matrix) {
      // As the device reads a texture matrix for two coordinates: (u, v, 1), the shift in row 3.
      const D3DXMATRIX& m = *texture_matrix;
      t = D3DXVECTOR2(t.x * m._11 + t.y * m._21 + m._31, t.x * m._12 + t.y * m._22 + m._32);
    }
    positions[i] = p;
    uv[i] = t;
    centre += p;
  }
  // The mean of the vertices, in which repeated seam vertices count again. It serves as the origin
  // of the burst.
  if (count) centre /= static_cast<float>(count);

  auto u = [] { return sorvane::Xorshift::shared_uniform_float(sorvane::Xorshift::shared_unit_range); };
  // One lookup of the picture for all the shards, each of which takes its own reference.
  D3DTexture* picture = nullptr;
  LoadEffectTexture(&picture, texture_name);
  const UINT triples = model.index_count() / 3;
  for (UINT k = 0; k < triples; ++k) {
    const std::size_t at = std::size_t{3} * k;
    const std::uint16_t corner[3] = {indices[at], indices[at + 1], indices[at + 2]};
    if (corner[0] >= count || corner[1] >= count || corner[2] >= count) continue;
    const D3DXVECTOR3 p = (positions[corner[0]] + positions[corner[1]] + positions[corner[2]]) * 0.33333334f;
    // All five numbers are drawn before the allocation, in a fixed order, so a failed allocation
    // does not shift the random sequence for later triangles.
    const float u_life = u(), u_az = u(), u_el = u(), u_speed = u(), u_spin = u();
    const float az = u_az * kTwoPi, el = u_el * kTwoPi;
    BillboardDesc desc;
    InitBillboardDesc(&desc, p, D3DXVECTOR2(1, 1), 0xFFFFFFFFu, BillboardRect{}, 0.0f);
    // A draw of 0 gives 0.7 times life_factor and 0.5 gives 1.0 times.
    auto* triangle = new (std::nothrow) CTriangle((u_life * 0.6 + 0.7) * life_factor, desc, layer);
    if (!triangle) continue;
    // The squares of these three terms add up to 1, so the axis has unit length for any pair of
    // angles.
    triangle->axis = D3DXVECTOR3(std::cos(el) * std::cos(az), std::sin(az), std::sin(el) * std::cos(az));
    D3DXVECTOR3 out = p - centre;
    D3DXVec3Normalize(&out, &out);
    const D3DXVECTOR3 velocity = out * ((u_speed * 0.6f + 0.7f) * speed_factor);
    triangle->SetTrack(kTrackPosition, tween_vec3_offset, ease_sqrt, velocity, 3);
    // Centred on zero, so pieces spin either way: a draw of 0.25 gives a quarter turn backwards.
    const float spin = u_spin * kTwoPi - 3.1415927f;
    triangle->SetTrack(kTrackAngle, tween_float_offset, ease_linear, &spin, 1);
    const float fade[2] = {0.0f, 0.7f};
    triangle->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    for (int c = 0; c < 3; ++c) {
      // Corners are stored relative to the triangle's own middle, which is the billboard's
      // position, so each piece spins about itself.
      triangle->corners[c] = positions[corner[c]] - p;
      triangle->corner_uv[c] = uv[corner[c]];
      triangle->corner_colours[c] = vertices[corner[c]].colour;
    }
    // The triangle is not touched again unless registration succeeds.
    if (RegisterBillboard(triangle) && picture) triangle->SetTexture(picture);
  }
  if (picture) picture->Release();
  model.UnlockIndices();
  model.UnlockVertices();
  return true;
}
