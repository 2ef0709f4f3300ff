// The focus body of the shadow map: the part of the camera's view frustum that lies in the box of the
// shadow receivers, stretched toward the light to the box's edge, so that the light-space fit spends
// the shadow map's texels only where shadows can be seen. A body is a list of planar polygons; it is
// cut plane by plane, each cut closed again by a cap polygon chained from the cut segments.
#pragma once

#include <cfloat>
#include <optional>
#include <vector>

#include "platform/d3dx9_math.h"

// An axis-aligned box; it starts empty (minimum above maximum) and widens point by point.
struct ShadowBox {
  D3DXVECTOR3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
  D3DXVECTOR3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};

  void Widen(const D3DXVECTOR3& p);
  bool Empty() const { return minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z; }
};

// A clipping plane: a point p lies outside when a·p.x + b·p.y + c·p.z − d > 0.
struct ShadowPlane {
  float a, b, c, d;
  double Distance(const D3DXVECTOR3& p) const;
};

using ShadowPolygon = std::vector<D3DXVECTOR3>;
using ShadowBody = std::vector<ShadowPolygon>;

// A cut segment: where a polygon's outline leaves and meets a plane.
struct ShadowSegment {
  D3DXVECTOR3 from, to;
};

// The body (six quadrilaterals) of the frustum that `view_projection` maps onto the clip box
// x, y in −1..1, z in 0..1; empty when the matrix cannot be inverted.
ShadowBody FrustumBody(const D3DXMATRIX& view_projection);

// The camera frustum of `view_projection` clipped by the six faces of `box`, as the list of the
// vertices of what is left, followed by the point where a ray from each of them toward the light
// (against `light_direction`) leaves the box.
std::vector<D3DXVECTOR3> ComputeFocusBody(const ShadowBox& box, const D3DXVECTOR3& light_direction,
                                          const D3DXMATRIX& view_projection);

// Keeps the part of every polygon of more than two points inside the plane and drops the polygons
// left empty; when the cuts gave at least three points, closes the body with their cap polygon.
void ClipBodyByPlane(ShadowBody* body, const ShadowPlane& plane);

// The part of `polygon` inside the plane. Every point where the outline crosses the plane is also
// appended to `cuts`; a polygon crossed twice (any convex one) gives one segment, pairs in order.
ShadowPolygon ClipPolygonByPlane(const ShadowPolygon& polygon, const ShadowPlane& plane,
                                 std::vector<D3DXVECTOR3>* cuts);

// Chains the segments end to start (either way round) into one polygon, starting with the first: the
// chain ends when it comes back to its first point, or when no segment meets its end. Fewer than
// three points give an empty polygon.
ShadowPolygon BuildCapPolygon(std::vector<ShadowSegment> segments);

// The index of a segment with an end at `point` (see FindNearPoint), with that end turned to be its
// start; -1 when none.
int FindMatchingSegment(std::vector<ShadowSegment>* segments, const D3DXVECTOR3& point);

// Whether b lies within 0.001 × |a| (at least 0.001) of a on every axis.
bool FindNearPoint(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// Narrows [*t0, *t1] to the parameters at which the line origin + t × direction lies between the
// slab's two planes of one axis; false when nothing is left. A zero direction passes only when the
// origin lies between the planes.
bool SlabClip(double origin, double direction, double minimum, double maximum, double* t0, double* t1);

// Where the ray from `point` along `direction` leaves the box (slabs z, y, x; t from 0 on): at the far
// parameter when it is not negative, else at the near one when that is not, else none.
std::optional<D3DXVECTOR3> RayLeavesBox(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, const ShadowBox& box);
