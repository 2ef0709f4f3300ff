/*
 * Derives geometry from indexed triangles: neighbouring faces, vertices that share a point,
 * normals, tangent frames, ray hits and, from bare points, a bounding box. The mesh functions take
 * their positions from Positions, and those that cannot work without them fail when it returns
 * none. The output of GenerateAdjacency can be passed to D3DXComputeNormals, which uses
 * PointRepresentatives to share normals between duplicated vertices. Computed vectors go back into
 * the vertex buffer through WriteVector.
 */
#include "device/mesh/d3dx_mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "device/mesh/vertex_element.h"

namespace {

constexpr DWORD kOpen = 0xFFFFFFFF;

// Union-find over vertex numbers, the root of a set being its lowest member.
class VertexSets {
 public:
  explicit VertexSets(DWORD n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
  // Points each visited vertex at its grandparent while climbing, which shortens later lookups
  // without changing the root.
  DWORD Find(DWORD v) {
    while (parent_[v] != v) v = parent_[v] = parent_[parent_[v]];
    return v;
  }
  void Join(DWORD a, DWORD b) {
    a = Find(a), b = Find(b);
    // The larger root goes under the smaller, so joining roots 7 and 3 makes 3 the root of both
    // sets.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<DWORD> parent_;
};

// The FLOAT3 positions of the mesh's vertices; empty when it has none.
std::vector<D3DXVECTOR3> Positions(const ID3DXMesh& m) {
  const D3DVERTEXELEMENT9* e = mesh::FindElement(m.Declaration().data(), D3DDECLUSAGE_POSITION, 0);
  std::vector<D3DXVECTOR3> out;
  if (!e || e->Type != D3DDECLTYPE_FLOAT3) return out;
  out.resize(m.GetNumVertices());
  const std::uint8_t* data = m.VertexData();
  for (DWORD v = 0; v < m.GetNumVertices(); ++v)
    std::memcpy(&out[v], data + static_cast<std::size_t>(v) * m.GetNumBytesPerVertex() + e->Offset, 12);
  return out;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 c;
  D3DXVec3Cross(&c, &a, &b);
  return c;
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float len = D3DXVec3Length(&v);
  // A zero vector comes back as it is, which avoids a division by zero and lets a face without
  // area add nothing to a normal.
  return len > 0.0f ? v / len : v;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return D3DXVec3Dot(&a, &b); }

float DistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = a - b;
  return Dot(d, d);
}

// The angle between the two edges leaving a corner.
float CornerAngle(const D3DXVECTOR3& at, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 u = Unit(a - at), w = Unit(b - at);
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  return std::acos(std::clamp(Dot(u, w), -1.0f, 1.0f));
}

void WriteVector(ID3DXMesh& m, const D3DVERTEXELEMENT9& e, DWORD v, const D3DXVECTOR3& value) {
  const float f[4] = {value.x, value.y, value.z, 0.0f};
  mesh::WriteElement(m.VertexData() + static_cast<std::size_t>(v) * m.GetNumBytesPerVertex() + e.Offset, e.Type, f);
}

D3DXVECTOR3 ReadVector(const ID3DXMesh& m, const D3DVERTEXELEMENT9& e, DWORD v) {
  float f[4];
  mesh::ReadElement(m.VertexData() + static_cast<std::size_t>(v) * m.GetNumBytesPerVertex() + e.Offset, e.Type, f);
  return D3DXVECTOR3(f[0], f[1], f[2]);
}

}  // namespace

HRESULT ID3DXMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) const {
  if (!adjacency || epsilon < 0.0f) return D3DERR_INVALIDCALL;
  const std::vector<D3DXVECTOR3> p = Positions(*this);
  if (p.empty()) return D3DERR_INVALIDCALL;
  // Vertices within epsilon of each other are one point: sweep them in order of x (with epsilon 0,
  // equal neighbours in the order of x, y, z).
  VertexSets points(vertices_);
  std::vector<DWORD> order(vertices_);
  std::iota(order.begin(), order.end(), 0u);
  if (epsilon == 0.0f) {
    auto less = [&](DWORD a, DWORD b) {
      return p[a].x != p[b].x ? p[a].x < p[b].x : p[a].y != p[b].y ? p[a].y < p[b].y : p[a].z < p[b].z;
    };
    std::sort(order.begin(), order.end(), less);
    for (DWORD i = 1; i < vertices_; ++i)
      if (p[order[i]] == p[order[i - 1]]) points.Join(order[i - 1], order[i]);
  } else {
    std::sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return p[a].x < p[b].x; });
    for (DWORD i = 0; i < vertices_; ++i) {
      const D3DXVECTOR3& a = p[order[i]];
      for (DWORD j = i + 1; j < vertices_ && p[order[j]].x - a.x <= epsilon; ++j) {
        const D3DXVECTOR3& b = p[order[j]];
        // Each axis is tested by itself, so the reach is a box and not a sphere. Joins also chain:
        // with epsilon 0.1, points at x 0, 0.08 and 0.16 become one although the outer two are
        // 0.16 apart.
        if (std::fabs(b.y - a.y) <= epsilon && std::fabs(b.z - a.z) <= epsilon) points.Join(order[i], order[j]);
      }
    }
  }
  // Edges by their two points; two face edges on the same points meet.
  std::vector<DWORD> corner(static_cast<std::size_t>(faces_) * 3);
  for (DWORD i = 0; i < faces_ * 3; ++i) {
    const DWORD v = Index(i);
    // All indices are checked before the first write to adjacency, so this failure leaves the
    // caller's array untouched.
    if (v >= vertices_) return D3DERR_INVALIDCALL;
    corner[i] = points.Find(v);
  }
  std::vector<std::pair<std::uint64_t, DWORD>> edges;  // (points, face * 3 + edge)
  edges.reserve(static_cast<std::size_t>(faces_) * 3);
  for (DWORD fe = 0; fe < faces_ * 3; ++fe) {
    adjacency[fe] = kOpen;
    // An edge runs from its corner to the next one of the same face: fe 5 is edge 2 of face 1 and
    // ends at corner 5 - 2 + 0 = 3.
    const DWORD a = corner[fe], b = corner[fe - fe % 3 + (fe % 3 + 1) % 3];
    // The smaller point fills the upper half, so 7 to 2 and 2 to 7 give the same key. An edge
    // whose ends are one point is left out and stays open.
    if (a != b) edges.emplace_back(static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b), fe);
  }
  std::sort(edges.begin(), edges.end());
  for (std::size_t run = 0; run < edges.size();) {
    std::size_t end = run;
    while (end < edges.size() && edges[end].first == edges[run].first) ++end;
    // Face edges pair off one to one: where three different faces share an edge, two are matched
    // and the third stays open.
    for (std::size_t i = run; i < end; ++i) {
      const DWORD fe = edges[i].second;
      if (adjacency[fe] != kOpen) continue;
      // Prefer a face running the edge the other way (a consistently wound neighbour).
      std::size_t pick = end;
      for (std::size_t j = i + 1; j < end; ++j) {
        const DWORD other = edges[j].second;
        if (adjacency[other] != kOpen || other / 3 == fe / 3) continue;
        if (pick == end) pick = j;
        // True when the other edge starts at the point where this one ends; if none does, the
        // first free candidate is used.
        if (corner[other] == corner[fe - fe % 3 + (fe % 3 + 1) % 3]) {
          pick = j;
          break;
        }
      }
      if (pick == end) continue;
      adjacency[fe] = edges[pick].second / 3;
      adjacency[edges[pick].second] = fe / 3;
    }
    run = end;
  }
  return D3D_OK;
}

namespace mesh {

// Maps each vertex to the lowest-numbered member of its group, joining groups across the edges
// that adjacency names from both sides. With null adjacency each vertex stands for itself.
std::vector<DWORD> PointRepresentatives(const ID3DXMesh& m, const DWORD* adjacency) {
  const DWORD n = m.GetNumVertices(), faces = m.GetNumFaces();
  VertexSets sets(n);
  if (adjacency) {
    const std::vector<D3DXVECTOR3> p = Positions(m);
    for (DWORD f = 0; f < faces; ++f) {
      for (DWORD e = 0; e < 3; ++e) {
        const DWORD g = adjacency[f * 3 + e];
        if (g == kOpen || g >= faces || g == f) continue;
        for (DWORD k = 0; k < 3; ++k) {
          if (adjacency[g * 3 + k] != f) continue;
          const DWORD a = m.Index(f * 3 + e), b = m.Index(f * 3 + (e + 1) % 3);
          const DWORD c = m.Index(g * 3 + k), d = m.Index(g * 3 + (k + 1) % 3);
          if (a >= n || b >= n || c >= n || d >= n) break;
          // The neighbour runs the edge the other way unless its ends lie the other way round.
          const bool crossed = p.empty() || DistanceSq(p[a], p[d]) <= DistanceSq(p[a], p[c]);
          sets.Join(a, crossed ? d : c);
          sets.Join(b, crossed ? c : d);
          break;
        }
      }
    }
  }
  std::vector<DWORD> reps(n);
  for (DWORD v = 0; v < n; ++v) reps[v] = sets.Find(v);
  return reps;
}

}  // namespace mesh

// Sums unit face normals over each vertex group, weighted by the angle of the face's corner, and
// gives the normalised sum to the whole group. The weight makes the cut of a flat face irrelevant:
// a 90 degree corner adds as much whole as in two triangles of 45.
HRESULT D3DXComputeNormals(ID3DXMesh* m, const DWORD* adjacency) {
  if (!m) return D3DERR_INVALIDCALL;
  const D3DVERTEXELEMENT9* normal = mesh::FindElement(m->Declaration().data(), D3DDECLUSAGE_NORMAL, 0);
  const std::vector<D3DXVECTOR3> p = Positions(*m);
  if (!normal || p.empty()) return D3DERR_INVALIDCALL;
  const DWORD n = m->GetNumVertices();
  const std::vector<DWORD> reps = mesh::PointRepresentatives(*m, adjacency);
  std::vector<D3DXVECTOR3> sum(n, D3DXVECTOR3(0, 0, 0));
  for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
    const DWORD i[3] = {m->Index(f * 3), m->Index(f * 3 + 1), m->Index(f * 3 + 2)};
    if (i[0] >= n || i[1] >= n || i[2] >= n) return D3DERR_INVALIDCALL;
    const D3DXVECTOR3 face = Unit(Cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]));
    for (int c = 0; c < 3; ++c) sum[reps[i[c]]] += face * CornerAngle(p[i[c]], p[i[(c + 1) % 3]], p[i[(c + 2) % 3]]);
  }
  for (DWORD v = 0; v < n; ++v) WriteVector(*m, *normal, v, Unit(sum[reps[v]]));
  return D3D_OK;
}

// Finds for each face the directions in which the texture coordinates grow, sums them by vertex
// with corner angles as weights, then makes them perpendicular. Vertices are not grouped by point
// here, and the last two parameters are ignored.
HRESULT D3DXComputeTangent(ID3DXMesh* m, DWORD tex_stage, DWORD tangent_index, DWORD binormal_index, DWORD,
                           const DWORD*) {
  if (!m || tex_stage >= 8) return D3DERR_INVALIDCALL;
  const D3DVERTEXELEMENT9* decl = m->Declaration().data();
  const D3DVERTEXELEMENT9* tex = mesh::FindElement(decl, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(tex_stage));
  // The range test comes before the cast, since 256 would turn into 0 as a BYTE. An index of 8 or
  // more leaves that vector unwritten, but one of the two must be found.
  const D3DVERTEXELEMENT9* tangent =
      tangent_index < 8 ? mesh::FindElement(decl, D3DDECLUSAGE_TANGENT, static_cast<BYTE>(tangent_index)) : nullptr;
  const D3DVERTEXELEMENT9* binormal =
      binormal_index < 8 ? mesh::FindElement(decl, D3DDECLUSAGE_BINORMAL, static_cast<BYTE>(binormal_index)) : nullptr;
  const D3DVERTEXELEMENT9* normal = mesh::FindElement(decl, D3DDECLUSAGE_NORMAL, 0);
  const std::vector<D3DXVECTOR3> p = Positions(*m);
  if (!tex || (!tangent && !binormal) || p.empty()) return D3DERR_INVALIDCALL;
  const DWORD n = m->GetNumVertices();
  std::vector<D3DXVECTOR3> t_sum(n, D3DXVECTOR3(0, 0, 0)), b_sum(n, D3DXVECTOR3(0, 0, 0));
  for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
    const DWORD i[3] = {m->Index(f * 3), m->Index(f * 3 + 1), m->Index(f * 3 + 2)};
    if (i[0] >= n || i[1] >= n || i[2] >= n) return D3DERR_INVALIDCALL;
    const D3DXVECTOR3 uv[3] = {ReadVector(*m, *tex, i[0]), ReadVector(*m, *tex, i[1]), ReadVector(*m, *tex, i[2])};
    const D3DXVECTOR3 e1 = p[i[1]] - p[i[0]], e2 = p[i[2]] - p[i[0]];
    const float du1 = uv[1].x - uv[0].x, dv1 = uv[1].y - uv[0].y;
    const float du2 = uv[2].x - uv[0].x, dv2 = uv[2].y - uv[0].y;
    // Twice the signed area of the triangle in texture space. With coordinates (0,0), (1,0) and
    // (0,1) it is 1, so t is e1 and b is e2.
    const float det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f) continue;
    const D3DXVECTOR3 t = (e1 * dv2 - e2 * dv1) / det, b = (e2 * du1 - e1 * du2) / det;
    for (int c = 0; c < 3; ++c) {
      const float w = CornerAngle(p[i[c]], p[i[(c + 1) % 3]], p[i[(c + 2) % 3]]);
      t_sum[i[c]] += t * w;
      b_sum[i[c]] += b * w;
    }
  }
  for (DWORD v = 0; v < n; ++v) {
    D3DXVECTOR3 t = t_sum[v], b = b_sum[v];
    if (normal) {
      const D3DXVECTOR3 nv = Unit(ReadVector(*m, *normal, v));
      t = t - nv * Dot(nv, t);
      b = b - nv * Dot(nv, b);
    }
    // t must have unit length before its share is taken out of b on the next line.
    t = Unit(t);
    b = Unit(b - t * Dot(t, b));
    if (tangent) WriteVector(*m, *tangent, v, t);
    if (binormal) WriteVector(*m, *binormal, v, b);
  }
  return D3D_OK;
}

// Keeps the nearest hit among the faces of one attribute, from either side of a face. A miss is
// also D3D_OK, with hit FALSE and face, u, v and distance left alone.
HRESULT D3DXIntersectSubset(ID3DXMesh* m, DWORD attribute, const D3DXVECTOR3* ray_position,
                            const D3DXVECTOR3* ray_direction, BOOL* hit, DWORD* face, float* u, float* v,
                            float* distance, LPD3DXBUFFER* all_hits, DWORD* hit_count) {
  if (all_hits) *all_hits = nullptr;
  if (hit_count) *hit_count = 0;
  if (!m || !ray_position || !ray_direction || !hit) return D3DERR_INVALIDCALL;
  *hit = FALSE;
  const std::vector<D3DXVECTOR3> p = Positions(*m);
  if (p.empty()) return D3DERR_INVALIDCALL;
  const D3DXVECTOR3& o = *ray_position;
  const D3DXVECTOR3& d = *ray_direction;
  float best = std::numeric_limits<float>::infinity(), best_u = 0, best_v = 0;
  DWORD best_face = 0;
  const DWORD n = m->GetNumVertices();
  for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
    if (m->Attributes()[f] != attribute) continue;
    const DWORD i0 = m->Index(f * 3), i1 = m->Index(f * 3 + 1), i2 = m->Index(f * 3 + 2);
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    const D3DXVECTOR3 e1 = p[i1] - p[i0], e2 = p[i2] - p[i0];
    const D3DXVECTOR3 q = Cross(d, e2);
    const float det = Dot(e1, q);
    if (std::fabs(det) < 1e-12f) continue;
    const D3DXVECTOR3 s = o - p[i0];
    // bu and bv weight the second and third corners: the hit point is p[i0] + e1 * bu + e2 * bv.
    const float bu = Dot(s, q) / det;
    if (bu < 0.0f || bu > 1.0f) continue;
    const D3DXVECTOR3 r = Cross(s, e1);
    const float bv = Dot(d, r) / det;
    if (bv < 0.0f || bu + bv > 1.0f) continue;
    // Measured in lengths of the ray direction: if that is 2 units long, a hit 10 units away gives
    // 5.
    const float t = Dot(e2, r) / det;
    if (t < 0.0f || t >= best) continue;
    best = t, best_u = bu, best_v = bv, best_face = f;
  }
  if (best == std::numeric_limits<float>::infinity()) return D3D_OK;
  *hit = TRUE;
  if (face) *face = best_face;
  if (u) *u = best_u;
  if (v) *v = best_v;
  if (distance) *distance = best;
  if (hit_count) *hit_count = 1;
  return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* minimum,
                               D3DXVECTOR3* maximum) {
  if (!first || !minimum || !maximum || count == 0 || stride < sizeof(D3DXVECTOR3)) return D3DERR_INVALIDCALL;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(first);
  D3DXVECTOR3 lo, hi;
  std::memcpy(&lo, bytes, 12);
  // Starting from the first point and not from zero keeps the origin out of the box: x values 5
  // and 9 give 5 to 9.
  hi = lo;
  for (DWORD i = 1; i < count; ++i) {
    D3DXVECTOR3 q;
    std::memcpy(&q, bytes + static_cast<std::size_t>(i) * stride, 12);
    lo.x = std::min(lo.x, q.x), lo.y = std::min(lo.y, q.y), lo.z = std::min(lo.z, q.z);
    hi.x = std::max(hi.x, q.x), hi.y = std::max(hi.y, q.y), hi.z = std::max(hi.z, q.z);
  }
  *minimum = lo;
  *maximum = hi;
  return D3D_OK;
}
