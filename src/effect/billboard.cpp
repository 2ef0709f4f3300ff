/*
 * Animates and draws the screen-facing quad, and holds the colour and tick arithmetic that other
 * effect code can share. `base` keeps the values as built; Update runs the tracks from `base` into
 * `current`, and WriteVertices projects `current` through the shared effect view into four
 * pre-transformed vertices. The age has to be advanced before Update, which reads it and ignores
 * its own argument. DrawSingle then sends the vertices straight to the device.
 */
#include "effect/billboard.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_registry.h"
#include "effect/effect_view.h"
#include "effect/saturating_cast.h"

void InitBillboardDesc(BillboardDesc* out, const D3DXVECTOR3& position, const D3DXVECTOR2& size, D3DCOLOR colour,
                       const BillboardRect& rect, float angle) {
  out->position = position;
  out->size = size;
  out->pivot = D3DXVECTOR2(0, 0);
  out->angle = angle;
  out->colour = colour;
  out->rect = rect;
}

// BillboardTrack::set compares against this function's address, so a track given it counts as
// unset and the track runner does not call it.
bool track_constant_true(void*, const void*, double, double, ease_curve_t, const void*, const void*) { return true; }

D3DCOLOR PackColor(const float* rgba) {
  // A channel in the byte's range (nearly every one: colour tracks run between colours) is its
  // truncation; the rest go through the saturating conversion, of which the low byte is kept.
#if defined(__SSE2__)
  // A colour track packs a colour per particle each frame: the four channels at once where the
  // processor has the lanes for it (the same products and truncations as one at a time).
  const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(rgba), _mm_set1_ps(255.0f));
  // The upper bound is 256, not 255, because 255.9 still truncates to 255. A NaN fails both
  // comparisons, and one channel out of range sends all four down the scalar path.
  const __m128 in_range = _mm_and_ps(_mm_cmpge_ps(scaled, _mm_setzero_ps()), _mm_cmplt_ps(scaled, _mm_set1_ps(256.0f)));
  if (_mm_movemask_ps(in_range) == 0xF) {
    // b, g, r, a from the low byte up: the word's layout.
    const __m128i bytes = _mm_cvttps_epi32(_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(3, 0, 1, 2)));
    // The lanes hold 0 to 255 here, so neither narrowing step saturates.
    const __m128i words = _mm_packs_epi32(bytes, bytes);
    return static_cast<D3DCOLOR>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
#endif
  auto byte = [](float c) {
    const float v = c * 255.0f;
    if (v >= 0.0f && v < 256.0f) return static_cast<D3DCOLOR>(static_cast<int>(v));
    // Above the range the byte wraps instead of clamping: 1.5 gives 382.5, then 382, and 382 &
    // 0xFF is 126.
    return static_cast<D3DCOLOR>(saturating_cast<int>(v)) & 0xFFu;
  };
  return (byte(rgba[3]) << 24) | (byte(rgba[0]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[2]);
}

D3DCOLOR PremultiplyAlpha(D3DCOLOR colour) {
  const D3DCOLOR a = colour >> 24;
  // Integer division rounds down: with alpha 128, a channel of 64 becomes 8192 / 255 = 32, and one
  // of 255 becomes 128.
  auto scaled = [a](D3DCOLOR c) { return c * a / 255; };
  return (colour & 0xFF000000u) | (scaled((colour >> 16) & 0xFF) << 16) | (scaled((colour >> 8) & 0xFF) << 8) |
         scaled(colour & 0xFF);
}

void UnpackColor(D3DCOLOR colour, float* rgba) {
  constexpr float kByte = 0.00392156886f;  // 1/255 as stored
#if defined(__SSE2__)
  // The four bytes widened at once (b, g, r, a from the low one up), turned to r, g, b, a.
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(colour));
  // Interleaving with zero twice widens each byte without its sign, so 0xFF becomes 255 and not
  // -1.
  const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
  const __m128 bgra = _mm_mul_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(kByte));
  _mm_storeu_ps(rgba, _mm_shuffle_ps(bgra, bgra, _MM_SHUFFLE(3, 0, 1, 2)));
#else
  rgba[0] = static_cast<float>((colour >> 16) & 0xFF) * kByte;
  rgba[1] = static_cast<float>((colour >> 8) & 0xFF) * kByte;
  rgba[2] = static_cast<float>(colour & 0xFF) * kByte;
  rgba[3] = static_cast<float>(colour >> 24) * kByte;
#endif
}

std::uint32_t CountEffectTicks(double interval, double elapsed, double dt) {
  // A rate that is 0, negative or NaN (a script may give any) crosses nothing: callers loop over the
  // count as unsigned.
  if (!(interval > 0.0)) return 0;
  // With interval 0.5, elapsed 1.1 and dt 0.2 this is trunc(2.2) - trunc(1.8) = 1. Truncation goes
  // toward zero, so a step from -0.3 to 0.2 gives 0 - 0: passing time zero is no tick.
  const double count = std::trunc(elapsed / interval) - std::trunc((elapsed - dt) / interval);
  // Written as a negated test so that a NaN, as from an infinite elapsed time, also ends here
  // along with negative counts.
  if (!(count > 0.0)) return 0;
  // Converting a double beyond the integer's range is undefined, so the cap comes before the cast.
  if (count >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(count);
}

// The starting alpha is also kept as a float, since the alpha track works on a 0..1 value.
// update_mask is settled here: a later change of the flag does not reach a billboard already
// built.
CBillboard::CBillboard(double life_seconds, const BillboardDesc& desc, int layer_number)
    : life(life_seconds),
      update_mask(g_effectMask2Flag ? 2u : 1u),
      layer(layer_number),
      base_alpha(static_cast<float>(desc.colour >> 24) / 255.0f),
      current(desc),
      base(desc) {}

CBillboard::CBillboard(const CBillboard& other) = default;

CBillboard::~CBillboard() {
  if (texture) texture->Release();
}

// The reset comes before the copy, so `from_a` and `from_b` must not point into this same track:
// they would read zeros.
void BillboardTrack::Set(track_callback_t with, ease_curve_t shape, const float* from_a, int count,
                         const float* from_b) {
  *this = BillboardTrack{};
  callback = with;
  curve = shape;
  for (int i = 0; i < count && i < 4; ++i) {
    if (from_a) a[i] = from_a[i];
    if (from_b) b[i] = from_b[i];
  }
}

void CBillboard::SetTrack(BillboardTrackId which, track_callback_t callback, ease_curve_t curve, const float* a,
                          int count, const float* b) {
  tracks[which].Set(callback, curve, a, count, b);
}

void CBillboard::SetTexture(D3DTexture* t) {
  // Adding before releasing keeps the texture alive when the same one is set again and this holds
  // its last reference.
  if (t) t->AddRef();
  if (texture) texture->Release();
  texture = t;
}

namespace {

// Runs one track, or, past the life, one whose overrun bit is set, storing its answer in the bit.
struct track_runner_t {
  CBillboard& b;
  bool overrun;

  bool run(BillboardTrackId which, void* out, const void* base) {
    // kTrackPosition (0) has bit 0x02, kTrackRect (6) has 0x80.
    const std::uint32_t bit = 2u << which;
    // False means that `out` was not written; the colour and alpha steps of Update rely on it.
    if (overrun && !(b.overrun_mask & bit)) return false;
    const BillboardTrack& t = b.tracks[which];
    if (!t.set()) return true;  // an unset track writes nothing and keeps running
    const bool keep = t.callback(out, base, b.age, b.life, t.curve, t.a, t.b);
    // Within the life the callback's answer is ignored. Past it, false clears the bit, and the
    // value written by that last call stays.
    if (overrun && !keep) b.overrun_mask &= ~bit;
    return true;
  }
};

}  // namespace

bool CBillboard::Update(double) {
  // An age equal to the life is already past it, and so is a NaN.
  const bool overrun = !(age < life);
  if (overrun && overrun_mask == 0) return false;
  track_runner_t run{*this, overrun};
  run.run(kTrackPosition, &current.position, &base.position);
  run.run(kTrackSize, &current.size, &base.size);
  run.run(kTrackPivot, &current.pivot, &base.pivot);
  run.run(kTrackAngle, &current.angle, &base.angle);
  // set() is asked first because run() returns true for an unset track without writing, which
  // would leave `to` uninitialised.
  if (tracks[kTrackColour].set()) {
    float from[4], to[4];
    UnpackColor(base.colour, from);
    if (run.run(kTrackColour, to, from)) current.colour = PackColor(to);
  }
  // Runs after the colour track, which packs all four channels: the alpha written here replaces
  // that track's.
  if (tracks[kTrackAlpha].set()) {
    float alpha = 0.0f;
    if (run.run(kTrackAlpha, &alpha, &base_alpha))
      current.colour =
          (current.colour & 0xFFFFFFu) | (static_cast<D3DCOLOR>(saturating_cast<int>(alpha * 255.0f)) << 24);
  }
  run.run(kTrackRect, &current.rect, &base.rect);
  // The mask is read again because the tracks may just have cleared its last bit, which finishes
  // the billboard in this same update.
  return !overrun || overrun_mask != 0;
}

void CBillboard::TextureScale(float* su, float* sv) const {
  *su = 1.0f;
  *sv = 1.0f;
  // A picture 100 wide in a texture 128 wide gives 0.78125, so a u of 1 lands on the picture's
  // edge and not in the padding.
  if (!texture || texture->width <= 0 || texture->height <= 0) return;
  *su = static_cast<float>(texture->image_width) / static_cast<float>(texture->width);
  *sv = static_cast<float>(texture->image_height) / static_cast<float>(texture->height);
}

D3DCOLOR CBillboard::DrawnColour() const { return layer == 6 ? PremultiplyAlpha(current.colour) : current.colour; }

int CBillboard::WriteVertices(void* out) {
  const EffectView& view = effect_view();
  D3DXVECTOR4 p;
  D3DXVec3Transform(&p, &current.position, &view.view_projection);
  // Only the centre is tested: once it is nearer than the near plane the whole quad is dropped.
  // The test precedes the division by w.
  if (p.z < 0.0f) return 0;
  const float rhw = 1.0f / p.w;
  screen_point_t at{(p.x * rhw + view.x_offset) * view.half_width, (view.y_offset - p.y * rhw) * view.half_height,
                    p.z * rhw, rhw};
  const D3DCOLOR specular = view.fog.enabled ? ComputeFogFactor(view.fog, p.w, 0) : 0;
  // Multiplying by 1/w shrinks the quad with distance: at w 10 it is half as wide as at w 5.
  WriteScreenCorners(static_cast<ScreenVertex*>(out), at, view.screen_scale * current.size.x * rhw,
                     view.screen_scale * current.size.y * rhw, specular);
  return 4;
}

void CBillboard::WriteScreenCorners(ScreenVertex* out, const screen_point_t& at, float hw, float hh,
                                    D3DCOLOR specular) const {
  const D3DCOLOR diffuse = DrawnColour();
  // With hw 10, pivot 0 spans -10 to 10, pivot 1 spans -20 to 0 and pivot -1 spans 0 to 20.
  const float left = -(current.pivot.x + 1.0f) * hw, right = (1.0f - current.pivot.x) * hw;
  const float top = -(current.pivot.y + 1.0f) * hh, bottom = (1.0f - current.pivot.y) * hh;
  float su = 1.0f, sv = 1.0f;
  TextureScale(&su, &sv);
  const BillboardRect& r = current.rect;
  const float corners[4][4] = {{left, top, r.u0 * su, r.v0 * sv},
                               {right, top, r.u1 * su, r.v0 * sv},
                               {left, bottom, r.u0 * su, r.v1 * sv},
                               {right, bottom, r.u1 * su, r.v1 * sv}};
  // Screen y grows downward. An unturned quad (most of them) needs no sine or cosine.
  const bool turned = current.angle != 0.0f;
  // The cache starts at angle 0, which no turned quad has, so the first turn computes it. This
  // const method writes it, so two threads must not draw the same billboard at once.
  if (turned && turn_.angle != current.angle) {
    turn_.angle = current.angle;
    turn_.cos = std::cos(current.angle);
    turn_.sin = std::sin(current.angle);
  }
  const float c = turned ? turn_.cos : 1.0f, s = turned ? turn_.sin : 0.0f;
  for (int i = 0; i < 4; ++i) {
    float dx = corners[i][0], dy = corners[i][1];
    if (turned) {
      // The new y still needs the old dx, so the new x waits in rx.
      const float rx = dx * c - dy * s;
      dy = dx * s + dy * c;
      dx = rx;
    }
    out[i] = ScreenVertex{at.x + dx, at.y + dy, at.z, at.rhw, diffuse, specular, corners[i][2], corners[i][3]};
  }
}

// Here y grows upward, so top is the larger value; the angle is left out.
void CBillboard::GetScreenRect(float* out) const {
  const BillboardDesc& d = current;
  out[0] = d.position.x - (d.pivot.x + 1.0f) * d.size.x;
  out[1] = d.position.y + (d.pivot.y + 1.0f) * d.size.y;
  out[2] = d.position.x + (1.0f - d.pivot.x) * d.size.x;
  out[3] = d.position.y - (1.0f - d.pivot.y) * d.size.y;
}

bool CBillboard::DrawUserPrimitive(D3DPRIMITIVETYPE type, UINT primitives, const void* vertices) const {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return false;
  app->device->SetFVF(GetFVF());
  // Set even when null, or the texture of an earlier draw would stay bound.
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  return SUCCEEDED(app->device->DrawPrimitiveUP(type, primitives, vertices, GetStride()));
}

bool CBillboard::DrawSingle() {
  // WriteVertices is virtual and fills this buffer, so a kind with another vertex type must
  // override DrawSingle too.
  ScreenVertex v[4];
  if (WriteVertices(v) == 0) return false;
  return DrawUserPrimitive(D3DPT_TRIANGLESTRIP, 2, v);
}
