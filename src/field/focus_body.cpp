/*
 * Turns a camera matrix into a cloud of points for fitting the shadow map. The frustum's corners
 * become six faces, which are cut by the box's planes one after another; the cut edges of one
 * plane are chained into a cap before the next plane is applied, so that later cuts still meet a
 * closed body. The surviving vertices are then followed toward the light, and their exit points
 * are added to the same list.
 */
#include "field/focus_body.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The six faces of the receiver box, each keeping the inside of one side.
std::array<ShadowPlane, 6> BoxPlanes(const ShadowBox& box) {
  // The minimum sides use negated normals and a negated d, so that outside is positive there too:
  // with minimum.x = -5 the plane is (-1, 0, 0, 5), and a point at x = -7 gives 7 - 5 = 2,
  // outside.
  return {{{-1, 0, 0, -box.minimum.x},
           {1, 0, 0, box.maximum.x},
           {0, -1, 0, -box.minimum.y},
           {0, 1, 0, box.maximum.y},
           {0, 0, -1, -box.minimum.z},
           {0, 0, 1, box.maximum.z}}};
}

D3DXVECTOR3 Along(const D3DXVECTOR3& p, const D3DXVECTOR3& direction, double t) {
  return {static_cast<float>(p.x + t * direction.x), static_cast<float>(p.y + t * direction.y),
          static_cast<float>(p.z + t * direction.z)};
}

}  // namespace

void ShadowBox::Widen(const D3DXVECTOR3& p) {
  minimum.x = std::min(minimum.x, p.x), minimum.y = std::min(minimum.y, p.y), minimum.z = std::min(minimum.z, p.z);
  maximum.x = std::max(maximum.x, p.x), maximum.y = std::max(maximum.y, p.y), maximum.z = std::max(maximum.z, p.z);
}

double ShadowPlane::Distance(const D3DXVECTOR3& p) const {
  return static_cast<double>(a) * p.x + static_cast<double>(b) * p.y + static_cast<double>(c) * p.z - d;
}

ShadowBody FrustumBody(const D3DXMATRIX& view_projection) {
  D3DXMATRIX inverse;
  // An empty body passes through all the clipping unchanged and ends as an empty point list, which
  // FitLightSpace rejects.
  if (!D3DXMatrixInverse(&inverse, nullptr, &view_projection)) return {};
  // Corner i: x = ±1 by bit 0, y by bit 1, z = 0 or 1 by bit 2.
  std::array<D3DXVECTOR3, 8> corner;
  for (int i = 0; i < 8; ++i) {
    const D3DXVECTOR3 clip((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f);
    D3DXVec3TransformCoord(&corner[i], &clip, &inverse);
  }
  // Neighbouring corners in a row differ in one bit, so each row walks round its face's outline
  // instead of crossing it; {0, 1, 3, 2} is the z = 0 face.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                       {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
  ShadowBody body;
  for (const auto& face : kFaces) body.push_back({corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]});
  return body;
}

std::vector<D3DXVECTOR3> ComputeFocusBody(const ShadowBox& box, const D3DXVECTOR3& light_direction,
                                          const D3DXMATRIX& view_projection) {
  ShadowBody body = FrustumBody(view_projection);
  for (const ShadowPlane& plane : BoxPlanes(box)) ClipBodyByPlane(&body, plane);
  std::vector<D3DXVECTOR3> points;
  for (const ShadowPolygon& polygon : body) points.insert(points.end(), polygon.begin(), polygon.end());
  const D3DXVECTOR3 toward_light = -light_direction;
  // The count is taken before the loop because the loop appends to the same list; the exit points
  // must not be traced again. Corners shared by several faces appear more than once, which does
  // not alter the ranges taken from them.
  const std::size_t vertices = points.size();
  for (std::size_t i = 0; i < vertices; ++i)
    if (const std::optional<D3DXVECTOR3> out = RayLeavesBox(points[i], toward_light, box)) points.push_back(*out);
  return points;
}

ShadowPolygon ClipPolygonByPlane(const ShadowPolygon& polygon, const ShadowPlane& plane,
                                 std::vector<D3DXVECTOR3>* cuts) {
  ShadowPolygon kept;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const D3DXVECTOR3& a = polygon[i];
    const D3DXVECTOR3& b = polygon[(i + 1) % n];
    const double da = plane.Distance(a);
    const double db = plane.Distance(b);
    // A point exactly on the plane counts as inside, so a face that merely touches the plane is
    // kept whole.
    const bool a_out = da > 0, b_out = db > 0;
    if (!a_out) kept.push_back(a);
    if (a_out == b_out) continue;
    // The two distances lie on different sides of zero here, so the divisor is not zero. With da =
    // 3 and db = -1, t is 3 / 4 = 0.75, three quarters of the way from a to b.
    const double t = std::clamp(da / (da - db), 0.0, 1.0);
    const D3DXVECTOR3 cut = Along(a, b - a, t);
    kept.push_back(cut);
    cuts->push_back(cut);
  }
  return kept;
}

void ClipBodyByPlane(ShadowBody* body, const ShadowPlane& plane) {
  std::vector<ShadowSegment> segments;
  std::size_t cut_points = 0;
  for (ShadowPolygon& polygon : *body) {
    if (polygon.size() <= 2) continue;
    std::vector<D3DXVECTOR3> cuts;
    polygon = ClipPolygonByPlane(polygon, plane, &cuts);
    cut_points += cuts.size();
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) segments.push_back({cuts[i], cuts[i + 1]});
  }
  body->erase(std::remove_if(body->begin(), body->end(), [](const ShadowPolygon& p) { return p.empty(); }),
              body->end());
  // A plane that misses the body yields no cut points and needs no cap, and fewer than three
  // cannot bound one.
  if (cut_points < 3) return;
  ShadowPolygon cap = BuildCapPolygon(std::move(segments));
  if (!cap.empty()) body->push_back(std::move(cap));
}

bool FindNearPoint(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  // The tolerance grows with the first argument: at x = 5000 it is 5, while below 1 it stays at
  // 0.001. Swapping the arguments can therefore change the answer near the limit.
  auto near = [](float x, float y) { return std::fabs(x - y) <= std::max(0.001f, 0.001f * std::fabs(x)); };
  return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

int FindMatchingSegment(std::vector<ShadowSegment>* segments, const D3DXVECTOR3& point) {
  for (std::size_t i = 0; i < segments->size(); ++i) {
    ShadowSegment& s = (*segments)[i];
    // Turning the segment first lets one test on its start cover both ends, and the caller can
    // take `to` as the next point.
    if (FindNearPoint(point, s.to)) std::swap(s.from, s.to);
    if (FindNearPoint(point, s.from)) return static_cast<int>(i);
  }
  return -1;
}

ShadowPolygon BuildCapPolygon(std::vector<ShadowSegment> segments) {
  if (segments.empty()) return {};
  ShadowPolygon cap{segments.front().from, segments.front().to};
  segments.erase(segments.begin());
  while (!segments.empty()) {
    // Segments AB, CB, CA start the chain A, B; CB is turned to BC and adds C; CA then leads back
    // to A, which closes the cap as A, B, C.
    const int found = FindMatchingSegment(&segments, cap.back());
    if (found < 0) break;  // segments that never meet: the chain ends here
    const D3DXVECTOR3 next = segments[static_cast<std::size_t>(found)].to;
    segments.erase(segments.begin() + found);
    if (FindNearPoint(cap.front(), next)) break;  // closed
    cap.push_back(next);
  }
  if (cap.size() < 3) return {};
  return cap;
}

bool SlabClip(double origin, double direction, double minimum, double maximum, double* t0, double* t1) {
  // A line parallel to the slab has no crossing to divide for, so it passes or fails without
  // narrowing the interval.
  if (direction == 0) return origin >= minimum && origin <= maximum;
  double near = (minimum - origin) / direction;
  double far = (maximum - origin) / direction;
  // A negative direction meets the maximum plane first. Origin 2, direction -1 and slab 0..10 give
  // 2 and -8, swapped to -8..2; from a start of t0 = 0 that leaves 0..2.
  if (near > far) std::swap(near, far);
  *t0 = std::max(*t0, near);
  *t1 = std::min(*t1, far);
  return *t0 <= *t1;
}

std::optional<D3DXVECTOR3> RayLeavesBox(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, const ShadowBox& box) {
  // Starting at t0 = 0 rules out what lies behind the point, so a box wholly behind it gives no
  // exit.
  double t0 = 0, t1 = DBL_MAX;
  if (!SlabClip(point.z, direction.z, box.minimum.z, box.maximum.z, &t0, &t1) ||
      !SlabClip(point.y, direction.y, box.minimum.y, box.maximum.y, &t0, &t1) ||
      !SlabClip(point.x, direction.x, box.minimum.x, box.maximum.x, &t0, &t1))
    return std::nullopt;
  if (t1 >= 0) return Along(point, direction, t1);
  if (t0 >= 0) return Along(point, direction, t0);
  return std::nullopt;
}
