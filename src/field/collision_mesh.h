// The walk-collision mesh: a separate X mesh that only carries walking. A vertical body (position,
// radius, height) stands on its upward faces, cannot leave it across its open border (the outline),
// slides along that border and around its corners, and falls freely where no floor is under it.
// Loaded meshes are counted and kept in one list; the last one loaded is the current mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/mesh/d3dx_mesh.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

// The unit normal of a face and the horizontal perpendicular of each edge e (from vertex e to vertex
// e + 1), pointing into faces wound clockwise seen from above.
struct CollisionFaceInfo {
  D3DXVECTOR3 normal;
  D3DXVECTOR3 perpendicular[3];
};

// What a vertex on the outline knows of its incoming and outgoing open edges (all zero elsewhere).
struct CollisionPointInfo {
  // Outgoing perpendicular · reversed incoming direction: below 0 at a corner the body slides
  // around, above 0 at one it stops in.
  float corner = 0;
  float incoming_angle = 0;  // angle of the incoming perpendicular, [0, 2π)
  float outgoing_angle = 0;
  D3DXVECTOR3 incoming_reversed{0, 0, 0};  // horizontal unit direction back along the incoming edge
  D3DXVECTOR3 outgoing{0, 0, 0};           // horizontal unit direction of the outgoing edge
  // Previous and next outline vertex (−1 for none); 32-bit so that any vertex number fits.
  std::int32_t previous = -1;
  std::int32_t next = -1;
  std::int32_t outgoing_face = -1;
  std::int32_t has_incoming = 0;
  std::int32_t edge = -1;
  D3DXVECTOR3 incoming_perpendicular{0, 0, 0};
  D3DXVECTOR3 outgoing_perpendicular{0, 0, 0};
};

// The moving body, plain data of its owner, valid only with the mesh it was placed on.
struct CollisionBody {
  D3DXVECTOR3 position{0, 0, 0};
  // The position the last step resolved; while airborne, the floor point under the body.
  D3DXVECTOR3 settled{0, 0, 0};
  float radius = 0;
  float height = 0;
  std::int32_t face = -1;
  std::int32_t reserved[3] = {-1, -1, -1};
  std::int32_t hit_face = -1;  // face and edge of the last outline hit
  std::int32_t hit_edge = -1;
  // Bit 0: airborne (not attached to the mesh, tested for landing); bits 1 and 2 cleared by every
  // placement and step.
  std::uint8_t flags = 0;
};

static_assert(sizeof(CollisionFaceInfo) == 48);
// The body is kept whole in the 60 bytes its owners reserve for it.
static_assert(sizeof(CollisionBody) == 60);

constexpr std::uint8_t kCollisionAirborne = 0x01;

struct CollisionMesh {
  std::int32_t ref_count = 1;
  std::string name;
  std::vector<D3DXATTRIBUTERANGE> attributes;
  std::vector<D3DXMATERIAL> materials;  // texture names are not kept
  std::vector<std::uint16_t> indices;   // three per face
  // Three per face: the face across each edge; a value not below the face count is an open edge.
  std::vector<std::uint32_t> adjacency;
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR3> normals;
  // For every vertex the lowest vertex at the same point (split vertices are one outline point).
  std::vector<std::uint32_t> points;
  // One word a face: bit (f mod 8) of word f ÷ 8 marks face f visited, the same bit of the second,
  // third and fourth byte its edges 0, 1 and 2.
  std::vector<std::uint32_t> marks;
  std::vector<D3DXVECTOR3> centroids;
  std::vector<D3DXVECTOR3> box_centres;
  std::vector<float> reach;  // half the x–z diagonal of the face's box
  std::vector<CollisionFaceInfo> face_info;
  std::vector<D3DXPLANE> planes;
  std::vector<std::int32_t> material_ids;
  std::vector<CollisionPointInfo> point_info;
  std::vector<std::vector<std::uint16_t>> floor_faces;  // per material
  std::vector<std::vector<std::uint16_t>> all_faces;    // per material
  float best_distance = 0;
  // Kept for the mesh's owner; nothing here fills them.
  D3DTexture* texture = nullptr;
  std::int32_t extent[2] = {64, 64};
  std::vector<std::uint8_t> auxiliary;

  std::uint32_t FaceCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
  const D3DXVECTOR3& Corner(std::uint32_t face, int k) const { return positions[indices[face * 3 + k]]; }
  bool IsFloor(std::uint32_t face) const;
  bool IsOpen(std::uint32_t face, int edge) const { return adjacency[face * 3 + edge] >= FaceCount(); }
  // Face and edge visited marks of the searches.
  void ClearMarks();
  bool FaceMarked(std::uint32_t face) const { return (marks[face / 8] >> (face % 8)) & 1u; }
  void MarkFace(std::uint32_t face) { marks[face / 8] |= 1u << (face % 8); }
  bool EdgeMarked(std::uint32_t face, int edge) const { return (marks[face / 8] >> (face % 8 + 8 * (edge + 1))) & 1u; }
  void MarkEdge(std::uint32_t face, int edge) { marks[face / 8] |= 1u << (face % 8 + 8 * (edge + 1)); }
};

// Reads the X file at `path` into a new mesh, names it after the path and makes it current.
// E_OUTOFMEMORY, E_FAIL (no file) or the failing call's error, each logged.
HRESULT Collision_Load(const std::string& path, CollisionMesh** mesh);
// The same for the bytes of an X file already read; `name` names the mesh.
HRESULT collision_load_memory(const void* data, std::size_t size, const std::string& name, CollisionMesh** mesh);
// Null releases every mesh, newest first. Otherwise one reference; the last destroys the mesh, and
// when it was current the newest remaining one becomes current.
void Collision_Release(CollisionMesh* mesh);
CollisionMesh* Collision_Current();

// Puts the body on the mesh (null: the current one) at or near the point: its face, or −1 when the
// point is near no floor or border.
int Collision_Place(CollisionMesh* mesh, CollisionBody* body, const D3DXVECTOR3& point);
// Moves the body (null mesh: the current one) in steps of 0.9 × its radius: the face it ends on.
int Collision_Move(CollisionMesh* mesh, CollisionBody* body, const D3DXVECTOR3& move);

// How a move of `length` is stepped: `count` steps of `stride` (0.9 × radius), as many as fit in
// what is left after length mod stride, then one step of `rest`; one step of the whole length when
// the radius is 0 or less, or the length is no finite number.
struct collision_steps_t {
  long count = 0;
  float stride = 0;
  float rest = 0;
};
collision_steps_t collision_steps(float length, float radius);

// Fills the collision data from a loaded mesh and its materials; the build's faults are logged.
HRESULT SetCollisionFromMesh(CollisionMesh* target, ID3DXMesh* mesh, const D3DXMATERIAL* materials,
                             DWORD material_count);
// Per-face data and the per-material face lists; the outline's point data.
HRESULT CreateFaceInfo(CollisionMesh* target);
HRESULT CreatePointInfo(CollisionMesh* target);
