// Placing and moving a body over a walk-collision mesh: the floor and border queries, and the step
// that lands, slides along the outline and around its corners, and settles on the floor.
#include <cmath>
#include <limits>

#include "field/collision_mesh.h"
#include "field/vector_math.h"

namespace {

constexpr float kFar = std::numeric_limits<float>::max();
// How far a body pushed into a corner it stops in is moved on along the wall it pushes towards.
constexpr float kCornerNudge = 0.17f;

// A step's body with the values derived from its move.
struct MoveRecord {
  CollisionBody body;
  float radius_sq = 0;
  float half_height = 0;
  D3DXVECTOR3 target{0, 0, 0};
  D3DXVECTOR3 move{0, 0, 0};
  D3DXVECTOR3 direction{0, 0, 0};
  float length = 0;
  float length_sq = 0;
  float reach = 0;  // horizontal length + radius + 1
};

MoveRecord MakeRecord(const CollisionBody& body, const D3DXVECTOR3& move) {
  MoveRecord r;
  r.body = body;
  r.radius_sq = body.radius * body.radius;
  r.half_height = body.height * 0.5f;
  r.target = body.position + move;
  r.move = move;
  r.length_sq = D3DXVec3LengthSq(&move);
  r.length = std::sqrt(r.length_sq);
  if (r.length > 0) r.direction = move / r.length;
  r.reach = std::hypot(move.x, move.z) + body.radius + 1.0f;
  return r;
}

struct Found {
  int face = -1;
  D3DXVECTOR3 point{0, 0, 0};
};

D3DXVECTOR3 Flat(const D3DXVECTOR3& v) { return D3DXVECTOR3(v.x, 0, v.z); }
float DistanceXZ(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float DotXZ(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.z * b.z; }

D3DXVECTOR3 HorizontalUnit(const D3DXVECTOR3& v) {
  const float length = std::hypot(v.x, v.z);
  return length > 0 ? D3DXVECTOR3(v.x / length, 0, v.z / length) : D3DXVECTOR3(0, 0, 0);
}

// The parameter of p's projection on the line a→b, in x and z.
float ProjectXZ(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = Flat(b - a);
  const float length_sq = DotXZ(d, d);
  return length_sq > 0 ? DotXZ(Flat(p - a), d) / length_sq : 0.0f;
}

// The nearest point of the segment a–b to p.
D3DXVECTOR3 NearestOnSegment(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = b - a;
  const float length_sq = D3DXVec3LengthSq(&d);
  if (length_sq <= 0) return a;
  const D3DXVECTOR3 w = p - a;
  const float t = std::fmin(1.0f, std::fmax(0.0f, D3DXVec3Dot(&w, &d) / length_sq));
  return a + d * t;
}

// The distance in x and z from p to the segment a–b.
float DistanceToSegmentXZ(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return DistanceXZ(p, NearestOnSegment(Flat(p), Flat(a), Flat(b)));
}

class Walker {
 public:
  explicit Walker(CollisionMesh* mesh) : m_(*mesh) {}

  int Place(CollisionBody* body, const D3DXVECTOR3& point);
  int Step(CollisionBody* body, const D3DXVECTOR3& move);

 private:
  const D3DXVECTOR3& Vertex(std::uint32_t face, int k) const { return m_.Corner(face, k); }
  std::uint32_t PointOf(std::uint32_t face, int k) const { return m_.points[m_.indices[face * 3 + k]]; }
  bool Contains(std::uint32_t face, const D3DXVECTOR3& p) const {
    return point_in_triangle_xz(p, Vertex(face, 0), Vertex(face, 1), Vertex(face, 2));
  }
  // Where the face's plane meets the vertical through p; false for an upright face.
  bool MeetVertical(std::uint32_t face, const D3DXVECTOR3& p, D3DXVECTOR3* out) const {
    const D3DXPLANE& plane = m_.planes[face];
    if (std::fabs(plane.b) < 1e-6f) return false;
    *out = D3DXVECTOR3(p.x, -(plane.a * p.x + plane.c * p.z + plane.d) / plane.b, p.z);
    return true;
  }
  // The open edge moved inwards by the radius.
  void MovedEdge(std::uint32_t face, int e, float radius, D3DXVECTOR3* a, D3DXVECTOR3* b) const {
    const D3DXVECTOR3 in = m_.face_info[face].perpendicular[e] * radius;
    *a = Vertex(face, e) + in;
    *b = Vertex(face, (e + 1) % 3) + in;
  }
  bool IsRed(std::uint32_t face) const {
    const std::size_t material = static_cast<std::size_t>(m_.material_ids[face]);
    if (material >= m_.materials.size()) return false;
    const D3DCOLORVALUE& c = m_.materials[material].MatD3D.Diffuse;
    const DWORD argb = D3DXCOLOR(c.r, c.g, c.b, c.a);
    return (argb & 0xFFFFFFu) == 0xFF0000u;
  }

  Found FloorAt(const D3DXVECTOR3& p);
  Found FloorNearby(int start, const D3DXVECTOR3& target, float reach);
  Found NearestFloorOrBorder(const CollisionBody& body, const D3DXVECTOR3& p);
  void CollectReachable(int start, const D3DXVECTOR3& target, float reach);
  bool HitOutline(CollisionBody* copy, const MoveRecord& record, D3DXVECTOR3* target);
  bool SlideAroundCorner(CollisionBody* copy, const MoveRecord& record, D3DXVECTOR3* target);
  bool StopInCorner(std::uint32_t point, bool at_end, const D3DXVECTOR3& a, const D3DXVECTOR3& b, float u,
                    const MoveRecord& record, D3DXVECTOR3* target) const;

  CollisionMesh& m_;
  std::vector<std::uint32_t> reachable_;
};

Found Walker::FloorAt(const D3DXVECTOR3& p) {
  Found best;
  m_.best_distance = kFar;
  for (const auto& list : m_.floor_faces) {
    for (const std::uint16_t f : list) {
      D3DXVECTOR3 meet;
      if (!Contains(f, p) || !MeetVertical(f, p, &meet)) continue;
      const float d = std::fabs(meet.y - p.y);
      if (d < m_.best_distance) {
        m_.best_distance = d;
        best = {f, meet};
      }
    }
  }
  return best;
}

// The faces reachable from `start` across edges whose box centre lies within their reach plus
// `reach` of the target, each once.
void Walker::CollectReachable(int start, const D3DXVECTOR3& target, float reach) {
  reachable_.clear();
  const std::uint32_t faces = m_.FaceCount();
  if (start < 0 || static_cast<std::uint32_t>(start) >= faces) return;
  m_.MarkFace(static_cast<std::uint32_t>(start));
  reachable_.push_back(static_cast<std::uint32_t>(start));
  for (std::size_t i = 0; i < reachable_.size(); ++i) {
    const std::uint32_t f = reachable_[i];
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t g = m_.adjacency[f * 3 + e];
      if (g >= faces || m_.FaceMarked(g)) continue;
      if (DistanceXZ(m_.box_centres[g], target) > m_.reach[g] + reach) continue;
      m_.MarkFace(g);
      reachable_.push_back(g);
    }
  }
  // Clearing only what this walk marked leaves every mark clear for the next search.
  for (const std::uint32_t f : reachable_) m_.marks[f / 8] &= ~(1u << (f % 8));
}

Found Walker::FloorNearby(int start, const D3DXVECTOR3& target, float reach) {
  CollectReachable(start, target, reach);
  Found best;
  m_.best_distance = kFar;
  for (const std::uint32_t f : reachable_) {
    D3DXVECTOR3 meet;
    if (!m_.IsFloor(f) || !Contains(f, target) || !MeetVertical(f, target, &meet)) continue;
    const float d = std::fabs(meet.y - target.y);
    if (d < m_.best_distance) {
      m_.best_distance = d;
      best = {static_cast<int>(f), meet};
    }
  }
  return best;
}

Found Walker::NearestFloorOrBorder(const CollisionBody& body, const D3DXVECTOR3& p) {
  const float r = body.radius;
  Found best;
  float best_distance = kFar;
  for (const auto& list : m_.floor_faces) {
    for (const std::uint16_t f : list) {
      D3DXVECTOR3 meet;
      if (!Contains(f, p) || !MeetVertical(f, p, &meet)) continue;
      if (meet.y < p.y - body.height || meet.y > p.y + body.height) continue;
      const float d = std::fabs(meet.y - p.y);
      if (d < best_distance) best_distance = d, best = {f, p};
    }
  }
  const std::uint32_t faces = m_.FaceCount();
  for (std::uint32_t f = 0; f < faces; ++f) {
    for (int e = 0; e < 3; ++e) {
      if (!m_.IsOpen(f, e)) continue;
      D3DXVECTOR3 a, b;
      MovedEdge(f, e, r, &a, &b);
      const D3DXVECTOR3 q = NearestOnSegment(p, a, b), gap = q - p;
      const float d = D3DXVec3Length(&gap);
      if (d < best_distance) best_distance = d, best = {static_cast<int>(f), q};
    }
  }
  if (best.face < 0) return best;
  // A point closer to an open edge of its face than the radius is pushed in to the moved edge.
  const auto face = static_cast<std::uint32_t>(best.face);
  for (int e = 0; e < 3; ++e) {
    if (!m_.IsOpen(face, e)) continue;
    D3DXVECTOR3 a, b, c1, c2;
    MovedEdge(face, e, r, &a, &b);
    const D3DXVECTOR3 p0 = Flat(best.point), p1 = Flat(best.point + m_.face_info[face].perpendicular[e] * r);
    float s = 0, t = 0;
    if (!closest_points_on_lines(&c1, &c2, &s, &t, p0, p1, Flat(a), Flat(b))) continue;
    const D3DXVECTOR3 gap = c1 - c2;
    const float normal_y = m_.face_info[face].normal.y;
    if (s < 0 || s > 1 || t < 0 || t > 1 || normal_y <= 0 || D3DXVec3Length(&gap) > r / normal_y) continue;
    best.point = D3DXVECTOR3(c1.x, best.point.y, c1.z);
  }
  // Out to the radius from any corner the body slides around.
  for (std::size_t v = 0; v < m_.point_info.size(); ++v) {
    const CollisionPointInfo& info = m_.point_info[v];
    if (!(info.corner < 0)) continue;
    const D3DXVECTOR3& corner = m_.positions[v];
    const float d = DistanceXZ(best.point, corner);
    if (d >= r) continue;
    D3DXVECTOR3 away = d > 0 ? HorizontalUnit(best.point - corner)
                             : HorizontalUnit(info.incoming_perpendicular + info.outgoing_perpendicular);
    best.point = D3DXVECTOR3(corner.x + away.x * r, best.point.y, corner.z + away.z * r);
  }
  return best;
}

int Walker::Place(CollisionBody* body, const D3DXVECTOR3& point) {
  CollisionBody b = *body;
  b.flags &= static_cast<std::uint8_t>(~0x06u);
  const Found near = NearestFloorOrBorder(b, point);
  if (near.face < 0) return -1;
  const MoveRecord still = MakeRecord(b, D3DXVECTOR3(0, 0, 0));
  const Found floor = FloorNearby(near.face, near.point, still.reach);
  if (floor.face >= 0) {
    b.face = floor.face;
    b.position = near.point;
  } else {
    b.face = near.face;
    b.position = m_.centroids[static_cast<std::size_t>(near.face)];
  }
  const int placed = b.face;
  if (Step(&b, D3DXVECTOR3(0, 0, 0)) < 0) return -1;
  *body = b;
  return placed;
}

// Where the move crosses an open edge outwards: the slid target on that edge (and in a corner it
// stops in). False when no edge is hit.
bool Walker::HitOutline(CollisionBody* copy, const MoveRecord& record, D3DXVECTOR3* target) {
  const float r = copy->radius;
  const D3DXVECTOR3 heading = HorizontalUnit(record.move);
  const D3DXVECTOR3 from = copy->position - record.direction * r;
  float best = kFar;
  int hit_face = -1, hit_edge = -1;
  for (const std::uint32_t f : reachable_) {
    for (int e = 0; e < 3; ++e) {
      if (!m_.IsOpen(f, e) || DotXZ(m_.face_info[f].perpendicular[e], heading) >= 0) continue;
      D3DXVECTOR3 a, b, c1, c2;
      MovedEdge(f, e, r, &a, &b);
      float s = 0, t = 0;
      if (!closest_points_on_lines(&c1, &c2, &s, &t, from, record.target, a, b)) continue;
      if (s < 0 || s > 1 || t < 0 || t > 1) continue;
      const D3DXVECTOR3 gap = c1 - c2;
      const float d = D3DXVec3Length(&gap), normal_y = m_.face_info[f].normal.y;
      if (normal_y <= 0 || d > r / normal_y || d >= best) continue;
      best = d;
      hit_face = static_cast<int>(f);
      hit_edge = e;
    }
  }
  if (hit_face < 0) return false;
  const auto f = static_cast<std::uint32_t>(hit_face);
  copy->hit_face = hit_face;
  copy->hit_edge = hit_edge;
  D3DXVECTOR3 a, b;
  MovedEdge(f, hit_edge, r, &a, &b);
  const float u = ProjectXZ(record.target, a, b);
  *target = a + (b - a) * u;
  // The body stands on the edge at once; a corner it stops in moves only the target.
  copy->position = *target;
  copy->face = hit_face;
  if (!StopInCorner(PointOf(f, hit_edge), false, a, b, u, record, target))
    StopInCorner(PointOf(f, (hit_edge + 1) % 3), true, a, b, u, record, target);
  return true;
}

// At an end of the hit edge where the body stops in a corner: when the slid target has passed the
// line of the corner's other edge, the target is the crossing of the two moved edges, nudged along
// the wall the move heads for. True when it was.
bool Walker::StopInCorner(std::uint32_t point, bool at_end, const D3DXVECTOR3& a, const D3DXVECTOR3& b, float u,
                          const MoveRecord& record, D3DXVECTOR3* target) const {
  const CollisionPointInfo& info = m_.point_info[point];
  if (!(info.corner > 0.001f)) return false;
  const float r = record.body.radius;
  // The corner's other edge: the outgoing one after the hit edge's end, the incoming one before its start.
  const std::int32_t other = at_end ? info.next : info.previous;
  if (other < 0) return false;
  const D3DXVECTOR3 in = (at_end ? info.outgoing_perpendicular : info.incoming_perpendicular) * r;
  const D3DXVECTOR3 c = m_.positions[point] + in, d = m_.positions[static_cast<std::size_t>(other)] + in;
  D3DXVECTOR3 c1, c2;
  float s = 0, t = 0;
  if (!closest_points_on_lines(&c1, &c2, &s, &t, a, b, c, d)) return false;
  if (at_end ? !(u > s) : !(u < s)) return false;
  *target = (c1 + c2) * 0.5f;
  const D3DXVECTOR3 heading = HorizontalUnit(record.move);
  for (const D3DXVECTOR3& wall : {info.incoming_reversed, info.outgoing}) {
    if (DotXZ(wall, heading) > 0) {
      *target += wall * kCornerNudge;
      break;
    }
  }
  return true;
}

// Around the nearest corner the body slides around that the move brushes: the target on the circle
// of the radius about it, or slid on along the edge past the corner's arc.
bool Walker::SlideAroundCorner(CollisionBody* copy, const MoveRecord& record, D3DXVECTOR3* target) {
  const float r = copy->radius;
  const D3DXVECTOR3 from = copy->position - record.direction * r;
  float best = kFar;
  std::uint32_t corner = 0;
  int corner_face = -1;
  for (const std::uint32_t f : reachable_) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = PointOf(f, k);
      if (!(m_.point_info[v].corner < 0)) continue;
      // Only a corner the move heads towards holds the body back: one it leaves lets it go.
      if (DotXZ(record.move, m_.positions[v] - copy->position) <= 0) continue;
      const float d = DistanceToSegmentXZ(m_.positions[v], from, record.target);
      if (d >= r || d >= best) continue;
      best = d;
      corner = v;
      corner_face = static_cast<int>(f);
    }
  }
  if (corner_face < 0) return false;
  const CollisionPointInfo& info = m_.point_info[corner];
  const D3DXVECTOR3& v = m_.positions[corner];
  float angle = 0;
  const float ratio = clamp_angle_to_arc(&angle, std::atan2(record.target.z - v.z, record.target.x - v.x),
                                         info.incoming_angle, info.outgoing_angle);
  const D3DXVECTOR3 circle = v + D3DXVECTOR3(std::cos(angle), 0, std::sin(angle)) * r;
  *target = circle;
  // The body stands on the circle at once; a slide on past the arc moves only the target.
  copy->position = circle;
  copy->face = corner_face;
  if (ratio < 0 || ratio > 1) {
    const bool before = ratio < 0;
    const D3DXVECTOR3& wall = before ? info.incoming_reversed : info.outgoing;
    const std::int32_t other = before ? info.previous : info.next;
    if (other >= 0 && DotXZ(wall, record.move) > 0) {
      const D3DXVECTOR3 in = (before ? info.incoming_perpendicular : info.outgoing_perpendicular) * r;
      const D3DXVECTOR3 a = v + in, b = m_.positions[static_cast<std::size_t>(other)] + in;
      const D3DXVECTOR3 ahead = circle + wall * DistanceXZ(circle, record.target);
      *target = a + (b - a) * ProjectXZ(ahead, a, b);
    }
  }
  return true;
}

int Walker::Step(CollisionBody* body, const D3DXVECTOR3& move) {
  CollisionBody copy = *body;
  copy.flags &= static_cast<std::uint8_t>(~0x06u);
  const std::uint32_t faces = m_.FaceCount();
  if (copy.face < 0 || static_cast<std::uint32_t>(copy.face) >= faces) {
    const Found floor = FloorAt(copy.position);
    if (floor.face < 0) return -1;
    copy.face = floor.face;
    copy.position = m_.centroids[static_cast<std::size_t>(floor.face)];
  }
  const int start_face = copy.face;
  MoveRecord record = MakeRecord(copy, move);
  copy.flags &= static_cast<std::uint8_t>(~kCollisionAirborne);
  bool airborne = (body->flags & kCollisionAirborne) != 0;
  if (airborne) {
    Found floor = FloorAt(copy.position);
    if (floor.face < 0) floor = NearestFloorOrBorder(copy, copy.position);
    if (floor.face >= 0) {
      copy.face = floor.face;
      copy.settled = floor.point;
      // Still above the floor, a floor overhead, or ground that cannot be stood on.
      airborne = floor.point.y >= copy.position.y + 0.1f || floor.point.y < record.target.y ||
                 IsRed(static_cast<std::uint32_t>(floor.face));
    }
  }
  if (airborne) {
    copy.position = record.target;
    copy.flags |= kCollisionAirborne;
    *body = copy;
    return copy.face;
  }
  D3DXVECTOR3 target = record.target;
  CollectReachable(copy.face, record.target, record.reach);
  const bool slid = HitOutline(&copy, record, &target) || SlideAroundCorner(&copy, record, &target);
  // After a slide the search reaches as far as the move from the slid point to the new target;
  // with no floor near that target the body keeps the slid point, which lies on the floor.
  if (slid) record = MakeRecord(copy, target - copy.position);
  Found floor = FloorNearby(copy.face, target, record.reach);
  if (slid && floor.face < 0) {
    *body = copy;
    return copy.face;
  }
  if (floor.face < 0) floor = FloorNearby(start_face, target, record.reach);
  copy.face = floor.face;
  copy.position = floor.face >= 0 ? floor.point : target;
  copy.settled = copy.position;
  *body = copy;
  return copy.face;
}

CollisionMesh* MeshOrCurrent(CollisionMesh* mesh) {
  if (!mesh) mesh = Collision_Current();
  return mesh && mesh->FaceCount() > 0 ? mesh : nullptr;
}

}  // namespace

int Collision_Place(CollisionMesh* mesh, CollisionBody* body, const D3DXVECTOR3& point) {
  mesh = MeshOrCurrent(mesh);
  if (!mesh || !body) return -1;
  return Walker(mesh).Place(body, point);
}

collision_steps_t collision_steps(float length, float radius) {
  collision_steps_t steps;
  steps.stride = radius * 0.9f;
  steps.rest = length;
  // A body without a radius moves in one step (steps of no length would never end).
  if (!(steps.stride > 0) || !(length > steps.stride) || !std::isfinite(length)) return steps;
  steps.rest = std::fmod(length, steps.stride);
  steps.count = std::lround((length - steps.rest) / steps.stride);
  return steps;
}

int Collision_Move(CollisionMesh* mesh, CollisionBody* body, const D3DXVECTOR3& move) {
  mesh = MeshOrCurrent(mesh);
  if (!mesh || !body) return -1;
  Walker walker(mesh);
  const float length = D3DXVec3Length(&move);
  const D3DXVECTOR3 unit = length > 0 && std::isfinite(length) ? move / length : D3DXVECTOR3(0, 0, 0);
  const collision_steps_t steps = collision_steps(length, body->radius);
  for (long i = 0; i < steps.count; ++i) walker.Step(body, unit * steps.stride);
  return walker.Step(body, unit * steps.rest);
}
