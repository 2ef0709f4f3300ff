/*
 * Builds the light matrices in two passes over the focus body. The first measures the body along
 * the light's up axis, which fixes the warp's near and far distances; the second measures it again
 * after the shifted view and the warp, which fixes the orthographic bounds. Degenerate values are
 * checked between the steps, before they can reach a division or the result.
 */
#include "field/light_space_fit.h"

#include <cfloat>
#include <cmath>

namespace {

// The light's eye toward which the near part of the view is warped stays this far (world units)
// from the body.
constexpr double kWarpNear = 10.0;

// The inverted start lets the first point set both ends, and Spans rejects ranges that no point
// has touched.
struct Ranges {
  D3DXVECTOR3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
  D3DXVECTOR3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

Ranges RangesUnder(const std::vector<D3DXVECTOR3>& body, const D3DXMATRIX& m) {
  Ranges r;
  for (const D3DXVECTOR3& p : body) {
    D3DXVECTOR3 q;
    D3DXVec3TransformCoord(&q, &p, &m);
    // fmin and fmax pass over a NaN coordinate and keep the other operand.
    r.minimum.x = std::fmin(r.minimum.x, q.x), r.minimum.y = std::fmin(r.minimum.y, q.y);
    r.minimum.z = std::fmin(r.minimum.z, q.z);
    r.maximum.x = std::fmax(r.maximum.x, q.x), r.maximum.y = std::fmax(r.maximum.y, q.y);
    r.maximum.z = std::fmax(r.maximum.z, q.z);
  }
  return r;
}

bool Finite(const D3DXMATRIX& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c))) return false;
  return true;
}

// Whether every range is finite and has some width.
bool Spans(const Ranges& r) {
  const float lo[3] = {r.minimum.x, r.minimum.y, r.minimum.z};
  const float hi[3] = {r.maximum.x, r.maximum.y, r.maximum.z};
  // The negated comparison also rejects a zero width, by which the orthographic projection would
  // divide.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || !(hi[i] > lo[i])) return false;
  return true;
}

D3DXMATRIX LookAlong(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction, const D3DXVECTOR3& up) {
  const D3DXVECTOR3 at = eye + direction;
  D3DXMATRIX m;
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  return m;
}

}  // namespace

double WarpNearDistance(double sin_gamma, double height) {
  // With sin_gamma = 1 and height = 30, zn is 10 and n = 10 + sqrt(10 × 40) = 30, so the caller's
  // f becomes 60.
  const double zn = kWarpNear / sin_gamma;
  return (zn + std::sqrt(zn * (zn + height * sin_gamma))) / sin_gamma;
}

bool FitLightSpace(const D3DXVECTOR3& eye, const D3DXVECTOR3& view_direction, const D3DXVECTOR3& light_direction,
                   const std::vector<D3DXVECTOR3>& body, LightSpaceFit* fit) {
  if (body.empty()) return false;
  const D3DXVECTOR3& l = light_direction;
  D3DXVECTOR3 side, up;
  D3DXVec3Cross(&side, &l, &view_direction);
  D3DXVec3Cross(&up, &side, &l);
  const double cos_gamma = D3DXVec3Dot(&l, &view_direction);
  const double sin_squared = 1.0 - cos_gamma * cos_gamma;
  // A light along the view leaves no up axis to warp along (and a cosine rounded past 1 no sine).
  if (!(sin_squared > 0) || D3DXVec3LengthSq(&up) <= 0) return false;
  D3DXVec3Normalize(&up, &up);
  const double sin_gamma = std::sqrt(sin_squared);

  const Ranges first = RangesUnder(body, LookAlong(eye, l, up));
  const double height = std::fabs(static_cast<double>(first.maximum.y) - first.minimum.y);
  if (!(height > 0) || !std::isfinite(height)) return false;
  const double n = WarpNearDistance(sin_gamma, height);
  const double f = n + height;
  if (!std::isfinite(n) || !std::isfinite(f) || !(f > n)) return false;

  LightSpaceFit out;
  out.near_distance = n;
  out.far_distance = f;
  // With n = 30 the eye moves 20 units against the up axis, which adds 20 to every light-space y.
  const D3DXVECTOR3 shifted = eye - static_cast<float>(n - kWarpNear) * up;
  out.view = LookAlong(shifted, l, up);
  D3DXMatrixIdentity(&out.warp);
  // These entries make w equal to y and send y = n to -1 and y = f to 1. For n = 30 and f = 60
  // they are 3 and -120: y = 30 gives (90 - 120) / 30 = -1, y = 60 gives (180 - 120) / 60 = 1.
  out.warp._22 = static_cast<float>((f + n) / (f - n));
  out.warp._24 = 1.0f;
  out.warp._42 = static_cast<float>(-2.0 * f * n / (f - n));
  out.warp._44 = 0.0f;
  const Ranges warped = RangesUnder(body, out.view * out.warp);
  if (!Spans(warped)) return false;
  D3DXMATRIX ortho;
  D3DXMatrixOrthoOffCenterLH(&ortho, warped.minimum.x, warped.maximum.x, warped.minimum.y, warped.maximum.y,
                             warped.minimum.z, warped.maximum.z);
  // The view stays out of this product, so a user of the fit applies view first and projection
  // second.
  out.projection = out.warp * ortho;
  if (!Finite(out.view) || !Finite(out.projection)) return false;
  *fit = out;
  return true;
}
