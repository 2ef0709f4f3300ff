// The outline of a walk-collision mesh: every loop of open edges is walked once, and each vertex on
// it learns its incoming and outgoing edge, their perpendiculars and what kind of corner it is.
#include <cstdint>

#include "field/collision_log.h"
#include "field/collision_mesh.h"
#include "field/vector_math.h"

namespace {

struct Edge {
  std::uint32_t face;
  int edge;
};

D3DXVECTOR3 HorizontalUnit(const D3DXVECTOR3& v) {
  D3DXVECTOR3 flat(v.x, 0, v.z), out;
  return *D3DXVec3Normalize(&out, &flat);
}

std::uint32_t PointOf(const CollisionMesh& m, std::uint32_t face, int corner) {
  return m.points[m.indices[face * 3 + corner]];
}

// The open edge that leaves point `b`, searched through the faces around b from edge `edge` of
// `face` (the edge after the one that came into b). None when the search comes back to the face it
// started from, or has passed as many faces as the mesh has (broken adjacency could cycle).
bool NextOpenEdge(const CollisionMesh& m, std::uint32_t face, int edge, std::uint32_t b, Edge* out) {
  const std::uint32_t faces = m.FaceCount();
  std::uint32_t g = face;
  int k = edge;
  for (std::uint32_t n = 0; n < faces; ++n) {
    if (m.IsOpen(g, k)) {
      *out = {g, k};
      return true;
    }
    const std::uint32_t across = m.adjacency[g * 3 + k];
    int corner = -1;
    for (int c = 0; c < 3; ++c)
      if (PointOf(m, across, c) == b) corner = c;
    if (corner < 0 || across == face) return false;
    g = across;
    k = corner;
  }
  return false;
}

void SetIncoming(CollisionMesh* m, const Edge& e) {
  const std::uint32_t a = PointOf(*m, e.face, e.edge), b = PointOf(*m, e.face, (e.edge + 1) % 3);
  const D3DXVECTOR3& perpendicular = m->face_info[e.face].perpendicular[e.edge];
  CollisionPointInfo& p = m->point_info[b];
  p.incoming_reversed = HorizontalUnit(m->positions[a] - m->positions[b]);
  p.incoming_perpendicular = perpendicular;
  p.incoming_angle = angle_xz(perpendicular);
  p.previous = static_cast<std::int32_t>(a);
  p.has_incoming = 1;
}

void SetOutgoing(CollisionMesh* m, const Edge& e) {
  const std::uint32_t a = PointOf(*m, e.face, e.edge), b = PointOf(*m, e.face, (e.edge + 1) % 3);
  const D3DXVECTOR3& perpendicular = m->face_info[e.face].perpendicular[e.edge];
  CollisionPointInfo& p = m->point_info[a];
  p.outgoing = HorizontalUnit(m->positions[b] - m->positions[a]);
  p.outgoing_perpendicular = perpendicular;
  p.outgoing_angle = angle_xz(perpendicular);
  p.next = static_cast<std::int32_t>(b);
  p.outgoing_face = static_cast<std::int32_t>(e.face);
  p.edge = e.edge;
}

// Walks one loop of the outline from an open edge not yet visited.
void WalkOutline(CollisionMesh* m, Edge edge) {
  const std::uint32_t start = PointOf(*m, edge.face, edge.edge);
  std::uint32_t reached = start;
  bool ran_out = false;
  Edge last = edge;
  for (;;) {
    m->MarkEdge(edge.face, edge.edge);
    SetOutgoing(m, edge);
    SetIncoming(m, edge);
    last = edge;
    reached = PointOf(*m, edge.face, (edge.edge + 1) % 3);
    Edge next{};
    if (!NextOpenEdge(*m, edge.face, (edge.edge + 1) % 3, reached, &next)) {
      ran_out = true;
      break;
    }
    if (m->EdgeMarked(next.face, next.edge)) break;
    edge = next;
  }
  if (reached != start) collision_log("CreatePointInfo", "warning: The outline is not going around.");
  if (ran_out) collision_log("CreatePointInfo", "warning: The outline has run out.");
  // The start takes its incoming data from the last edge, which closes the loop.
  const std::uint32_t end = PointOf(*m, last.face, (last.edge + 1) % 3);
  if (end != start) {
    CollisionPointInfo& s = m->point_info[start];
    const CollisionPointInfo& e = m->point_info[end];
    s.incoming_reversed = e.incoming_reversed;
    s.incoming_perpendicular = e.incoming_perpendicular;
    s.incoming_angle = e.incoming_angle;
    s.previous = e.previous;
    s.has_incoming = 1;
  }
}

}  // namespace

HRESULT CreatePointInfo(CollisionMesh* m) {
  const std::uint32_t faces = m->FaceCount();
  if (m->positions.empty() || faces == 0 || m->adjacency.size() != static_cast<std::size_t>(faces) * 3 ||
      m->face_info.size() != faces || m->points.size() != m->positions.size()) {
    collision_log("CreatePointInfo", "error.");
    return E_FAIL;
  }
  m->point_info.assign(m->positions.size(), CollisionPointInfo());
  m->ClearMarks();
  for (std::uint32_t f = 0; f < faces; ++f)
    for (int e = 0; e < 3; ++e)
      if (m->IsOpen(f, e) && !m->EdgeMarked(f, e)) WalkOutline(m, {f, e});
  for (CollisionPointInfo& p : m->point_info) {
    if (!p.has_incoming || p.next < 0) continue;
    p.corner = D3DXVec3Dot(&p.outgoing_perpendicular, &p.incoming_reversed);
    if (p.corner == 0.0f) {
      // Edges in one line: the corner after this one decides when it turns the body around.
      const CollisionPointInfo& n = m->point_info[static_cast<std::size_t>(p.next)];
      const float further = D3DXVec3Dot(&n.outgoing_perpendicular, &p.incoming_reversed);
      if (further < 0) p.corner = further;
    }
  }
  m->ClearMarks();
  return D3D_OK;
}
