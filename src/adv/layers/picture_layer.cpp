/*
 * Carries out the timed actions, texture scroll and screen capture of a picture layer, along with
 * the small blend, colour and shake calculations they use. ApplyAction writes the fields that the
 * plane is drawn from and flags geometry changes in `changed`. FinishStep then moves the texture
 * coordinates by the scroll speed and picks the texture filter from the resulting state.
 */
#include "adv/layers/picture_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adv/layers/layer_list.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.295776f;

bool Whole(float v) { return v == std::floor(v); }

}  // namespace

float FineShakeOffset(float amplitude, std::uint32_t r) {
  const auto n = static_cast<std::uint32_t>(std::fabs(amplitude) * 100.0f);
  // The zero case must be caught before the modulo. An amplitude of 2.5 gives n = 250, so r = 1234
  // yields 234 / 100 = 2.34; the result is never negative.
  return n == 0 ? 0.0f : static_cast<float>(r % n) / 100.0f;
}

bool BlendOfAction(int number, DWORD* source, DWORD* destination) {
  static constexpr DWORD kPairs[5][2] = {{D3DBLEND_ONE, D3DBLEND_ZERO},
                                         {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                         {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                         {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                         {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR}};
  // Both outputs stay untouched for a number out of range, so a blend action with such a number
  // keeps the layer's present factors.
  if (number < 0 || number > 4) return false;
  *source = kPairs[number][0];
  *destination = kPairs[number][1];
  return true;
}

std::uint32_t LerpColor(std::uint32_t start, std::uint32_t target, double p) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double a = (start >> shift) & 0xFF, b = (target >> shift) & 0xFF;
    // Each byte is cut to a whole number: from 0 to 255 at p = 0.5 gives 127. The clamp keeps a p
    // outside 0..1 from spilling into the neighbouring byte.
    const auto v = static_cast<std::uint32_t>(std::clamp(a + (b - a) * p, 0.0, 255.0));
    out |= v << shift;
  }
  return out;
}

void CLayer::SetPosition(float px, float py) {
  x = px;
  y = py;
  changed |= kChangedPosition;
}

void CLayer::ApplyAction(LayerAction& a, double p, bool capture) {
  switch (a.type) {
    case kActionPivot: {
      if (capture) a.SetStart(pivot_x, pivot_y);
      const float nx = Lerp(a.s1(), a.f1(), p), ny = Lerp(a.s2(), a.f2(), p);
      // Only an immediate change shifts the position with the pivot, scaled by size_factor: a
      // pivot going from 0 to 100 at factor 2 moves x and base_x by 200. Moving both keeps the
      // distance between them.
      if (a.duration == 0.0) {
        base_x += (nx - pivot_x) * size_factor;
        base_y += (ny - pivot_y) * size_factor;
        x += (nx - pivot_x) * size_factor;
        y += (ny - pivot_y) * size_factor;
        z = 0.0f;
      }
      pivot_x = nx;
      pivot_y = ny;
      changed |= kChangedPosition;
      break;
    }
    case kActionAlpha: {
      // The start is kept as a plain integer here, not through SetStart, and read back the same
      // way.
      if (capture) a.start1 = color >> 24;
      const double s = a.start1;
      SetAlpha(static_cast<std::uint8_t>(std::clamp(s + (a.i1() - s) * p, 0.0, 255.0)));
      break;
    }
    case kActionScale:
      if (capture) a.SetStart(scale_x, scale_y);
      // scale_x includes size_factor, while the action's target does not. The factor is divided
      // out of the start and multiplied back in: at factor 2, a scale of 2 going to target 1.5
      // runs from 1 to 1.5 and ends as 3.
      scale_x = Lerp(a.s1() / size_factor, a.f1(), p) * size_factor;
      scale_y = Lerp(a.s2() / size_factor, a.f2(), p) * size_factor;
      changed |= kChangedPosition;
      break;
    case kActionRotate:
      if (capture) a.SetStart(rotation * kDegreesPerRadian, 0.0f);
      rotation = Lerp(a.s1(), a.f1(), p) * kRadiansPerDegree;
      changed |= kChangedPosition;
      break;
    case kActionBlend:
      // A negative blend number means the action sets the mosaic size from its second value and
      // leaves the blend factors alone.
      if (a.i1() < 0) {
        mosaic = a.i2();
      } else {
        BlendOfAction(a.i1(), &src_blend, &dest_blend);
      }
      break;
    case kActionScroll:
      if (capture) a.SetStart(scroll_u, scroll_v);
      scroll_u = Lerp(a.s1(), a.f1(), p);
      scroll_v = Lerp(a.s2(), a.f2(), p);
      break;
    case kActionColor:
      if (capture) a.start1 = color;
      SetColor(LerpColor(a.start1, a.value1, p));
      break;
    default:
      break;
  }
}

void CLayer::SetRowPriority(int priority) { SetPriorityOfObject(this, priority); }

float CLayer::ShakeOffset(float amplitude, std::uint32_t r) const { return FineShakeOffset(amplitude, r); }

void CLayer::FinishStep(double dt) {
  Scroll(dt);
  // Point sampling is kept for a picture shown texel for pixel; scaling, rotation, scrolling or a
  // fractional pivot would make it look jagged, so each of these selects linear.
  const bool linear = scroll_u != 0.0f || scroll_v != 0.0f || timed_change_ || ScreenScale != 1.0 || scale_x != 1.0f ||
                      scale_y != 1.0f || rotation != 0.0f || !Whole(pivot_x) || !Whole(pivot_y);
  filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
}

void CLayer::Scroll(double dt) {
  if ((scroll_u == 0.0f && scroll_v == 0.0f) || stride == 0 || vertex_count == 0) return;
  constexpr std::size_t kUv = 20;
  const float speed[2] = {scroll_u, scroll_v};
  for (int axis = 0; axis < 2; ++axis) {
    float low = 0.0f, high = 0.0f;
    for (UINT i = 0; i < vertex_count; ++i) {
      // The u coordinate sits at kUv and v four bytes after it; memcpy reads the float without
      // relying on the byte buffer's type or alignment.
      std::uint8_t* at = &vertices[static_cast<std::size_t>(i) * stride + kUv + std::size_t{4} * axis];
      float c;
      std::memcpy(&c, at, 4);
      c += static_cast<float>(speed[axis] * dt);
      std::memcpy(at, &c, 4);
      low = i == 0 ? c : std::min(low, c);
      high = i == 0 ? c : std::max(high, c);
    }
    // Once all the coordinates have passed 1 or -1, whole units are taken off so the floats stay
    // small. A range of 1.25..2.25 shifts by 1 to 0.25..1.25, which shows the same texels under
    // wrap addressing.
    float shift = 0.0f;
    if (high < -1.0f)
      shift = std::trunc(high);
    else if (low > 1.0f)
      shift = std::trunc(low);
    if (shift == 0.0f) continue;
    for (UINT i = 0; i < vertex_count; ++i) {
      std::uint8_t* at = &vertices[static_cast<std::size_t>(i) * stride + kUv + std::size_t{4} * axis];
      float c;
      std::memcpy(&c, at, 4);
      c -= shift;
      std::memcpy(at, &c, 4);
    }
  }
  Transform(true);
}

HRESULT CLayer::GrabBackBuffer() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !texture || !texture->texture) return E_FAIL;
  IDirect3DSurface9* back = nullptr;
  // GetBackBuffer and GetSurfaceLevel each add a reference, so both surfaces must be released even
  // when the copy fails.
  HRESULT hr = app->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  if (FAILED(hr)) return hr;
  IDirect3DSurface9* level = nullptr;
  hr = texture->texture->GetSurfaceLevel(0, &level);
  if (SUCCEEDED(hr)) {
    hr = app->device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_LINEAR);
    level->Release();
  }
  back->Release();
  return hr;
}
