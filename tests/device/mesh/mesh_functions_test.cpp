// The mesh object and the D3DX mesh calls: clones, adjacency, normals, tangents, ray hits, boxes,
// drawing subsets and surviving a device reset.
#include "device/mesh/d3dx_declarator.h"
#include "device/mesh/d3dx_mesh_geometry.h"
#include "device/mesh/mesh_test_support.h"

namespace {

using mesh_test::MeshTest;

D3DVERTEXELEMENT9 El(WORD offset, BYTE type, BYTE usage, BYTE index = 0) {
  return D3DVERTEXELEMENT9{0, offset, type, 0, usage, index};
}

TEST_F(MeshTest, CloneAddingElementsKeepsPositionsAndNormals) {
  ASSERT_EQ(Load(mesh_test::MakeX(mesh_test::kCubeSource)), D3D_OK) << log_;
  // Colour and a second coordinate set added; the old elements move to new offsets.
  const D3DVERTEXELEMENT9 decl[] = {
      El(0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),      El(4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
      El(16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),      El(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD),
      El(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1), D3DDECL_END()};
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(mesh_->CloneMesh(D3DXMESH_MANAGED | D3DXMESH_32BIT, decl, device_, &clone), D3D_OK);
  EXPECT_EQ(clone->GetNumBytesPerVertex(), 44u);
  EXPECT_EQ(clone->GetFVF(), 0u);  // no FVF puts the colour first
  EXPECT_NE(clone->GetOptions() & D3DXMESH_32BIT, 0u);
  for (DWORD v = 0; v < mesh_->GetNumVertices(); ++v) {
    const std::uint8_t* a = mesh_->VertexData() + v * mesh_->GetNumBytesPerVertex();
    const std::uint8_t* b = clone->VertexData() + v * 44;
    EXPECT_EQ(std::memcmp(a, b + 4, 24), 0) << v;  // position and normal
    std::uint32_t colour;
    float tex1[2];
    std::memcpy(&colour, b, 4);
    std::memcpy(tex1, b + 36, 8);
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(tex1[0], 0.0f);
    EXPECT_EQ(tex1[1], 0.0f);
  }
  for (DWORD i = 0; i < 36; ++i) EXPECT_EQ(clone->Index(i), mesh_->Index(i));
  DWORD ranges = 0;
  clone->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 2u);
  clone->Release();
  // By FVF: the same elements, in FVF order.
  ASSERT_EQ(mesh_->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2, device_,
                                &clone),
            D3D_OK);
  EXPECT_EQ(clone->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2);
  EXPECT_EQ(std::memcmp(clone->VertexData(), mesh_->VertexData(), 24), 0);
  clone->Release();
}

TEST_F(MeshTest, AdjacencyJoinsSplitVerticesAtEqualPositions) {
  // Two triangles over one edge, each with its own copies of the edge's end points.
  const auto bytes =
      mesh_test::Text("Mesh m { 6; 0;0;0;, 0;0;1;, 1;0;1;, 0;0;0;, 1;0;1;, 1;0;0;; 2; 3;0,1,2;, 3;3,4,5;; }\n");
  ASSERT_EQ(Load(bytes), D3D_OK) << log_;
  DWORD adj[6];
  ASSERT_EQ(mesh_->GenerateAdjacency(0.0f, adj), D3D_OK);
  EXPECT_EQ(adj[2], 1u);  // edge 2-0 of face 0
  EXPECT_EQ(adj[3], 0u);  // edge 0-1 of face 1
  const DWORD open[] = {0, 1, 4, 5};
  for (DWORD i : open) EXPECT_EQ(adj[i], 0xFFFFFFFFu) << i;
  // Points a little apart meet only within epsilon.
  const auto apart =
      mesh_test::Text("Mesh m { 6; 0;0;0;, 0;0;1;, 1;0;1;, 0;0;0.001;, 1;0;1;, 1;0;0;; 2; 3;0,1,2;, 3;3,4,5;; }\n");
  ASSERT_EQ(Load(apart), D3D_OK) << log_;
  ASSERT_EQ(mesh_->GenerateAdjacency(0.0f, adj), D3D_OK);
  EXPECT_EQ(adj[2], 0xFFFFFFFFu);
  ASSERT_EQ(mesh_->GenerateAdjacency(0.01f, adj), D3D_OK);
  EXPECT_EQ(adj[2], 1u);
}

TEST_F(MeshTest, NormalsAndTangentsOfAFlatGrid) {
  ASSERT_EQ(Load(mesh_test::MakeX("grid g -2 -2 1 4 4\n")), D3D_OK) << log_;
  const D3DVERTEXELEMENT9 decl[] = {
      El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),  El(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      El(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), El(32, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),
      El(44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL), D3DDECL_END()};
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(mesh_->CloneMesh(D3DXMESH_MANAGED, decl, device_, &clone), D3D_OK);
  mesh_->Release();
  mesh_ = clone;
  const auto* adj = static_cast<const DWORD*>(adjacency_->GetBufferPointer());
  ASSERT_EQ(D3DXComputeNormals(mesh_, adj), D3D_OK);
  ASSERT_EQ(D3DXComputeTangent(mesh_, 0, 0, 0, 1, adj), D3D_OK);
  for (DWORD v = 0; v < mesh_->GetNumVertices(); ++v) {
    const D3DXVECTOR3 n = Element(v, D3DDECLUSAGE_NORMAL), t = Element(v, D3DDECLUSAGE_TANGENT);
    const D3DXVECTOR3 b = Element(v, D3DDECLUSAGE_BINORMAL);
    EXPECT_NEAR(n.x, 0, 1e-6);
    EXPECT_NEAR(n.y, 1, 1e-6);
    EXPECT_NEAR(n.z, 0, 1e-6);
    EXPECT_NEAR(t.x, 1, 1e-6);  // u runs along +x
    EXPECT_NEAR(t.y, 0, 1e-6);
    EXPECT_NEAR(b.z, 1, 1e-6);  // v along +z
  }
}

TEST_F(MeshTest, NormalsWeighCornerAngles) {
  // A roof ridge: one face of the left slope, two of the right slope meeting the ridge at vertex 1.
  // Corner-angle weights make the ridge normal lean equally to both sides.
  const auto bytes = mesh_test::Text(
      "Mesh m { 5; -1;0;0;, 0;1;0;, 0;1;1;, 1;0;0;, 1;0;1;;"
      " 3; 3;0,2,1;, 3;1,4,3;, 3;1,2,4;; MeshNormals { 1; 0;0;0;; 3; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; } }\n");
  ASSERT_EQ(Load(bytes), D3D_OK) << log_;
  ASSERT_EQ(D3DXComputeNormals(mesh_, static_cast<const DWORD*>(adjacency_->GetBufferPointer())), D3D_OK);
  for (DWORD v = 0; v < mesh_->GetNumVertices(); ++v) {
    if (Element(v, D3DDECLUSAGE_POSITION) != D3DXVECTOR3(0, 1, 0)) continue;
    const D3DXVECTOR3 n = Element(v, D3DDECLUSAGE_NORMAL);
    EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-5);
    EXPECT_NEAR(n.x, 0.0f, 1e-5);  // a plain average of the three faces would lean right
    EXPECT_GT(n.y, 0.0f);
  }
}

TEST_F(MeshTest, RayHitsTheUnitQuad) {
  ASSERT_EQ(Load(mesh_test::MakeX("material m 1 1 1 1\nplane p 0 0 1 1 0 material m\n")), D3D_OK) << log_;
  EXPECT_EQ(mesh_->GetNumFaces(), 2u);  // the four-sided polygon is two triangles
  struct Case {
    D3DXVECTOR3 from, dir;
    DWORD attribute;
    BOOL hit;
    float distance;
  };
  const Case cases[] = {
      {{0.25f, 5, 0.25f}, {0, -1, 0}, 0, TRUE, 5},
      {{0.75f, 5, 0.75f}, {0, -2, 0}, 0, TRUE, 2.5f},  // distance in units of the direction
      {{0.25f, -3, 0.25f}, {0, 1, 0}, 0, TRUE, 3},     // from below: both sides count
      {{1.5f, 5, 0.25f}, {0, -1, 0}, 0, FALSE, 0},     // beside the quad
      {{0.25f, 5, 0.25f}, {0, 1, 0}, 0, FALSE, 0},     // pointing away
      {{0.25f, 5, 0.25f}, {0, -1, 0}, 1, FALSE, 0},    // another attribute
  };
  for (const Case& c : cases) {
    BOOL hit = FALSE;
    DWORD face = 99;
    float u = -1, v = -1, dist = -1;
    ASSERT_EQ(D3DXIntersectSubset(mesh_, c.attribute, &c.from, &c.dir, &hit, &face, &u, &v, &dist, nullptr, nullptr),
              D3D_OK);
    EXPECT_EQ(hit, c.hit) << c.from.x << " " << c.dir.y;
    if (!c.hit) continue;
    EXPECT_NEAR(dist, c.distance, 1e-5);
    EXPECT_LT(face, 2u);
    // u and v place the hit on the face.
    const D3DXVECTOR3 p0 = Element(mesh_->Index(face * 3), D3DDECLUSAGE_POSITION);
    const D3DXVECTOR3 p1 = Element(mesh_->Index(face * 3 + 1), D3DDECLUSAGE_POSITION);
    const D3DXVECTOR3 p2 = Element(mesh_->Index(face * 3 + 2), D3DDECLUSAGE_POSITION);
    const D3DXVECTOR3 at = p0 + (p1 - p0) * u + (p2 - p0) * v;
    EXPECT_NEAR(at.x, c.from.x, 1e-5);
    EXPECT_NEAR(at.z, c.from.z, 1e-5);
  }
}

TEST_F(MeshTest, BoundingBoxOfTheCube) {
  ASSERT_EQ(Load(mesh_test::MakeX(mesh_test::kCubeSource)), D3D_OK) << log_;
  void* data = nullptr;
  ASSERT_EQ(mesh_->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
  D3DXVECTOR3 lo, hi;
  ASSERT_EQ(D3DXComputeBoundingBox(static_cast<D3DXVECTOR3*>(data), mesh_->GetNumVertices(),
                                   mesh_->GetNumBytesPerVertex(), &lo, &hi),
            D3D_OK);
  mesh_->UnlockVertexBuffer();
  EXPECT_EQ(lo, D3DXVECTOR3(-1, -1, -1));
  EXPECT_EQ(hi, D3DXVECTOR3(1, 1, 1));
  EXPECT_EQ(D3DXComputeBoundingBox(static_cast<D3DXVECTOR3*>(data), 0, 12, &lo, &hi), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, DrawSubsetDrawsItsRangeAndSurvivesReset) {
  ASSERT_EQ(Load(mesh_test::MakeX(mesh_test::kCubeSource)), D3D_OK) << log_;
  device_->Backend().ResetStats();
  ASSERT_EQ(mesh_->DrawSubset(1), D3D_OK);
  EXPECT_EQ(device_->Backend().Stats().draws, 1u);
  EXPECT_EQ(device_->Backend().Stats().primitives, 6u);
  ASSERT_EQ(mesh_->DrawSubset(5), D3D_OK);  // no such attribute: nothing
  EXPECT_EQ(device_->Backend().Stats().draws, 1u);
  // The mesh's declaration is the device's now; a later SetFVF replaces it.
  IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(device_->GetVertexDeclaration(&decl), D3D_OK);
  ASSERT_NE(decl, nullptr);
  decl->Release();
  DWORD fvf = 1;
  device_->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0u);
  // A reset with the mesh alive succeeds, and the mesh still draws.
  D3DPRESENT_PARAMETERS p = device_->PresentParameters();
  ASSERT_EQ(device_->Reset(&p), D3D_OK);
  ASSERT_EQ(mesh_->DrawSubset(0), D3D_OK);
  EXPECT_EQ(device_->Backend().Stats().primitives, 12u);
  // Without a table each run of the attribute draws.
  ASSERT_EQ(mesh_->SetAttributeTable(nullptr, 0), D3D_OK);
  ASSERT_EQ(mesh_->DrawSubset(0), D3D_OK);
  EXPECT_EQ(device_->Backend().Stats().primitives, 18u);
}

// The device may keep a copy of the vertex buffer: writing the vertices through the mesh's direct
// access, which takes no lock, counts as a write of the buffer (its copy is made again); reading
// them does not.
TEST_F(MeshTest, VerticesWrittenWithoutALockCountAsAWriteOfTheBuffer) {
  ASSERT_EQ(Load(mesh_test::MakeX(mesh_test::kCubeSource)), D3D_OK) << log_;
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(mesh_->GetVertexBuffer(&vb), D3D_OK);
  const std::uint64_t before = vb->Version();
  const ID3DXMesh& read = *mesh_;
  EXPECT_EQ(read.VertexData(), vb->Data().data());
  EXPECT_EQ(vb->Version(), before);
  mesh_->VertexData()[0] ^= 1;
  EXPECT_GT(vb->Version(), before);
  vb->Release();
}

TEST(DeclaratorTest, FvfAndDeclarationConvert) {
  struct Case {
    DWORD fvf;
    UINT size;
    UINT elements;
  };
  const Case cases[] = {
      {D3DFVF_XYZ, 12, 1},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, 3},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 52, 6},
      {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, 44, 5},
      {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32, 3},
      {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 20, 3},
  };
  for (const Case& c : cases) {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(c.fvf, decl), D3D_OK) << std::hex << c.fvf;
    EXPECT_EQ(D3DXGetDeclLength(decl), c.elements) << std::hex << c.fvf;
    EXPECT_EQ(D3DXGetDeclVertexSize(decl, 0), c.size) << std::hex << c.fvf;
    EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
    DWORD back = 0;
    ASSERT_EQ(D3DXFVFFromDeclarator(decl, &back), D3D_OK) << std::hex << c.fvf;
    EXPECT_EQ(back, c.fvf);
  }
  // Elements an FVF cannot hold, or holds elsewhere, have no FVF.
  const D3DVERTEXELEMENT9 tangent[] = {El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                       El(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT), D3DDECL_END()};
  const D3DVERTEXELEMENT9 reordered[] = {El(0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                                         El(4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), D3DDECL_END()};
  const D3DVERTEXELEMENT9 skipped_set[] = {El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                           El(12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1), D3DDECL_END()};
  for (const D3DVERTEXELEMENT9* d : {tangent, reordered, skipped_set}) {
    DWORD fvf = 1;
    EXPECT_EQ(D3DXFVFFromDeclarator(d, &fvf), D3DERR_INVALIDCALL);
    EXPECT_EQ(fvf, 0u);
  }
  EXPECT_EQ(D3DXGetDeclVertexSize(tangent, 0), 24u);
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_DIFFUSE, decl), D3DERR_INVALIDCALL);  // no position
}

}  // namespace
