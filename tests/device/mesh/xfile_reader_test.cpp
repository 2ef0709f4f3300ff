// The X-file reader: the same mesh from the text, binary and compressed forms; polygons, split
// vertices, index size; and broken files that must fail with one log line.
#include <cstring>

#include "device/mesh/mesh_test_support.h"

namespace {

using mesh_test::MeshTest;

// Makes a file of exactly these bytes, without the header that mesh_test::Text puts in front, so
// that the header itself can be wrong.
std::vector<std::uint8_t> BytesOf(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Each of the six sides keeps its own four corners, because the normals differ between sides: 6 *
// 4 = 24 vertices and 6 * 2 = 12 triangles, whatever the form of the file.
TEST_F(MeshTest, CubeLoadsAlikeInEveryForm) {
  for (meshgen::XForm form :
       {meshgen::XForm::kText, meshgen::XForm::kBinary, meshgen::XForm::kTextZip, meshgen::XForm::kBinaryZip}) {
    SCOPED_TRACE(static_cast<int>(form));
    ASSERT_EQ(Load(mesh_test::MakeX(mesh_test::kCubeSource, form)), D3D_OK) << log_;
    EXPECT_EQ(mesh_->GetNumVertices(), 24u);
    EXPECT_EQ(mesh_->GetNumFaces(), 12u);
    EXPECT_EQ(mesh_->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(mesh_->GetOptions() & D3DXMESH_32BIT, 0u);
    ASSERT_EQ(material_count_, 2u);
    const auto* mats = static_cast<D3DXMATERIAL*>(materials_->GetBufferPointer());
    EXPECT_EQ(mats[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(mats[0].MatD3D.Ambient.r, 1.0f);  // ambient is the diffuse colour
    EXPECT_EQ(mats[0].MatD3D.Power, 8.0f);
    EXPECT_EQ(mats[0].pTextureFilename, nullptr);
    ASSERT_NE(mats[1].pTextureFilename, nullptr);
    EXPECT_STREQ(mats[1].pTextureFilename, "cube.png");
    // The call is given no capacity: n goes in as 0 and comes back as the number of ranges, so the
    // array must have room for all of them.
    D3DXATTRIBUTERANGE table[4];
    DWORD n = 0;
    ASSERT_EQ(mesh_->GetAttributeTable(table, &n), D3D_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 6u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 6u);
    EXPECT_EQ(table[1].FaceCount, 6u);
    // The vertex ranges follow each other without a gap or an overlap, so no vertex is shared by
    // the two materials.
    EXPECT_EQ(table[0].VertexStart + table[0].VertexCount, table[1].VertexStart);
    // Every vertex carries the normal of its side: the three corners of a face agree.
    for (DWORD f = 0; f < 12; ++f) {
      const D3DXVECTOR3 a = Element(mesh_->Index(f * 3), D3DDECLUSAGE_NORMAL);
      const D3DXVECTOR3 b = Element(mesh_->Index(f * 3 + 2), D3DDECLUSAGE_NORMAL);
      EXPECT_EQ(a, b);
      EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 1.0f);
    }
    // The adjacency joins every edge of the closed cube.
    const auto* adj = static_cast<DWORD*>(adjacency_->GetBufferPointer());
    // 12 faces with 3 edges each give 36 entries, and 0xFFFFFFFF marks an edge without a
    // neighbour. Sides meet here although they share no vertices, so the join must go by position.
    for (DWORD i = 0; i < 36; ++i) EXPECT_NE(adj[i], 0xFFFFFFFFu) << i;
    EXPECT_TRUE(log_.empty()) << log_;
  }
}

TEST_F(MeshTest, PolygonsAreFannedAndPositionsSplitByNormal) {
  // One quad and one triangle sharing the edge 1-2; the quad's corners name normal 0, the
  // triangle's normal 1: the shared positions become two vertices each.
  const auto bytes = mesh_test::Text(
      "Mesh m {\n 5; 0;0;0;, 0;0;1;, 1;0;1;, 1;0;0;, 2;0;1;;\n"
      " 2; 4;0,1,2,3;, 3;3,2,4;;\n"
      " MeshNormals { 2; 0;1;0;, 0;0;1;; 2; 4;0,0,0,0;, 3;1,1,1;; }\n}\n");
  ASSERT_EQ(Load(bytes), D3D_OK) << log_;
  EXPECT_EQ(mesh_->GetNumFaces(), 3u);
  // The quad makes four vertices from positions 0 to 3 with normal 0. The triangle makes three
  // more from 3, 2 and 4 with normal 1, so 2 and 3 occur twice: 4 + 3 = 7.
  EXPECT_EQ(mesh_->GetNumVertices(), 7u);
  EXPECT_EQ(material_count_, 0u);
  DWORD n = 0;
  mesh_->GetAttributeTable(nullptr, &n);
  // A mesh without materials still has one attribute range, which covers its faces.
  EXPECT_EQ(n, 1u);
  // The fan keeps the polygon's winding: (0, 1, 2) and (0, 2, 3).
  EXPECT_EQ(Element(mesh_->Index(0), D3DDECLUSAGE_POSITION), D3DXVECTOR3(0, 0, 0));
  // Indices 3 to 5 are the second triangle of the fan, so 4 and 5 are the quad's corners 2 and 3.
  EXPECT_EQ(Element(mesh_->Index(4), D3DDECLUSAGE_POSITION), D3DXVECTOR3(1, 0, 1));
  EXPECT_EQ(Element(mesh_->Index(5), D3DDECLUSAGE_POSITION), D3DXVECTOR3(1, 0, 0));
  // Index 6 is the first corner of the third face, the file's triangle, which names normal 1.
  EXPECT_EQ(Element(mesh_->Index(6), D3DDECLUSAGE_NORMAL), D3DXVECTOR3(0, 0, 1));
}

// The file gives its faces the materials 1, 0, 1. Sorting puts face 1 first, then faces 0 and 2 in
// their old order; if those two were swapped, index 3 would be at (0, 10, 1) and not at (0, 10,
// 0).
TEST_F(MeshTest, FacesAreSortedByMaterialStably) {
  const auto bytes = mesh_test::Text(
      "Material A { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
      "Frame F { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,10,0,1;; }\n"
      "Mesh m { 4; 0;0;0;, 0;0;1;, 1;0;1;, 1;0;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;\n"
      " MeshMaterialList { 2; 3; 1, 0, 1;; { A } Material B { 0;0;0;1;; 0; 0;0;0;; 0;0;0;; } }\n"
      " MeshVertexColors { 1; 2; 1.0; 0.0; 0.0; 0.5;; } } }\n");
  ASSERT_EQ(Load(bytes), D3D_OK) << log_;
  ASSERT_EQ(material_count_, 2u);
  const DWORD expect[3] = {0, 1, 1};
  for (DWORD f = 0; f < 3; ++f) EXPECT_EQ(mesh_->Attributes()[f], expect[f]);
  // Face 0 of material 1 was the file's first face; the frame lifted everything by 10.
  EXPECT_EQ(Element(mesh_->Index(3), D3DDECLUSAGE_POSITION), D3DXVECTOR3(0, 10, 0));
  EXPECT_EQ(Element(mesh_->Index(5), D3DDECLUSAGE_POSITION), D3DXVECTOR3(1, 10, 1));
  // Colours: the one given, white for the others.
  EXPECT_EQ(mesh_->GetFVF(), D3DFVF_XYZ | D3DFVF_DIFFUSE);
  for (DWORD v = 0; v < mesh_->GetNumVertices(); ++v) {
    std::uint32_t colour;
    // A vertex is 16 bytes here: 12 of position, then the 4 of the colour.
    std::memcpy(&colour, mesh_->VertexData() + v * 16 + 12, 4);
    const bool third = Element(v, D3DDECLUSAGE_POSITION) == D3DXVECTOR3(1, 10, 1);
    // The file colours vertex 2 alone, red with alpha 0.5: 0.5 * 255 = 127.5 rounds up to 0x80,
    // giving 0x80FF0000.
    EXPECT_EQ(colour, third ? 0x80FF0000u : 0xFFFFFFFFu) << v;
  }
}

// 265 * 265 = 70225 vertices are more than 16 bits can number, while the second grid's 201 * 201 =
// 40401 fit. The highest index must be 70224; cut to 16 bits it could not pass 65535.
TEST_F(MeshTest, ManyVerticesGetThirtyTwoBitIndices) {
  ASSERT_EQ(Load(mesh_test::MakeX("grid g 0 0 1 264 264\n")), D3D_OK) << log_;
  EXPECT_EQ(mesh_->GetNumVertices(), 265u * 265u);
  EXPECT_NE(mesh_->GetOptions() & D3DXMESH_32BIT, 0u);
  DWORD highest = 0;
  for (DWORD i = 0; i < mesh_->GetNumFaces() * 3; ++i) highest = std::max(highest, mesh_->Index(i));
  EXPECT_EQ(highest, mesh_->GetNumVertices() - 1);
  ASSERT_EQ(Load(mesh_test::MakeX("grid g 0 0 1 200 200\n")), D3D_OK) << log_;
  EXPECT_EQ(mesh_->GetOptions() & D3DXMESH_32BIT, 0u);
}

TEST_F(MeshTest, BrokenFilesFailWithOneLogLine) {
  // The mesh is left open on purpose: alone it is the truncated text, and the other cases add
  // their own blocks and the closing brace.
  const std::string quad = "Mesh m { 4; 0;0;0;, 0;0;1;, 1;0;1;, 1;0;0;; 1; 4;0,1,2,3;;";
  std::string deep;
  // 70 nested frames go past the limit of 64. They are all closed again below, so depth is the one
  // thing wrong with this text.
  for (int i = 0; i < 70; ++i) deep += "Frame f" + std::to_string(i) + " {\n";
  deep += quad + " }";
  for (int i = 0; i < 70; ++i) deep += "}\n";
  const std::vector<std::uint8_t> cube = mesh_test::MakeX(mesh_test::kCubeSource, meshgen::XForm::kBinary);
  const std::vector<std::uint8_t> zipped = mesh_test::MakeX(mesh_test::kCubeSource, meshgen::XForm::kBinaryZip);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Each reason is a part of the expected log line. Indices fail from the count itself on, so 3 is
  // already bad for three vertices. 1e39 is above the largest float, about 3.4e38, and a grid of
  // 600 by 600 cells has 601 * 601 = 361201 vertices.
  const Case cases[] = {
      {"no header", BytesOf("xof"), "not an X file"},
      {"unknown form", BytesOf("xof 0303abc 0032"), "unknown format"},
      {"truncated text", mesh_test::Text(quad), "ends inside"},
      {"truncated binary", std::vector<std::uint8_t>(cube.begin(), cube.begin() + cube.size() / 2), "data"},
      {"truncated compressed", std::vector<std::uint8_t>(zipped.begin(), zipped.end() - 10), "compressed"},
      {"negative count", mesh_test::Text("Mesh m { -4; 0;0;0;; 1; 3;0,0,0;; }"), "negative"},
      {"count past the data", mesh_test::Text("Mesh m { 400; 0;0;0;, 0;0;1;, 1;0;1;; 1; 3;0,1,2;; }"),
       "count larger than the data left"},
      {"face index past the vertices", mesh_test::Text("Mesh m { 3; 0;0;0;, 0;0;1;, 1;0;1;; 1; 3;0,1,3;; }"),
       "index 3 past the count 3"},
      {"normal index past the normals", mesh_test::Text(quad + " MeshNormals { 1; 0;1;0;; 1; 4;0,0,0,1;; } }"),
       "index 1 past the count 1"},
      {"material index past the list",
       mesh_test::Text(quad + " MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
       "material index 1 past the list"},
      {"reference to nothing", mesh_test::Text(quad + " MeshMaterialList { 1; 1; 0;; { Nowhere } } }"),
       "reference to nothing"},
      {"nesting too deep", mesh_test::Text(deep), "nested deeper than 64"},
      {"face of two corners", mesh_test::Text("Mesh m { 3; 0;0;0;, 0;0;1;, 1;0;1;; 1; 2;0,1;; }"), "three corners"},
      {"a vertex beyond the float range", mesh_test::Text("Mesh m { 3; 0;0;0;, 0;0;1e39;, 1;0;1;; 1; 3;0,1,2;; }"),
       "a number beyond the float range"},
      {"a compressed file of 361,201 vertices", mesh_test::MakeX("grid g 0 0 1 600 600\n", meshgen::XForm::kBinaryZip),
       "361201 vertices, more than the 262144 a mesh may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The listener keeps appending to log_, so it is emptied here to make the count of newlines
    // below belong to this case alone.
    log_.clear();
    EXPECT_TRUE(FAILED(Load(c.bytes)));
    EXPECT_EQ(mesh_, nullptr);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), 1) << log_;
    EXPECT_NE(log_.find("test.x"), std::string::npos) << log_;
    EXPECT_NE(log_.find(c.reason), std::string::npos) << log_;
  }
}

TEST_F(MeshTest, BinaryListCountPastTheBytesFails) {
  std::vector<std::uint8_t> bytes = mesh_test::MakeX("plane p 0 0 1 1 0\n", meshgen::XForm::kBinary);
  // The first float list's count (the vertices) made huge.
  for (std::size_t i = 16; i + 6 <= bytes.size(); i += 2) {
    // The search starts behind the 16-byte header and looks for the token 7, low byte first, which
    // is followed by a 32-bit count. The bytes FF FF FF 0F make that count 0x0FFFFFFF; at 4 bytes
    // a float this is 0x3FFFFFFC bytes, which does not wrap in 32 bits, so the size must be
    // compared with the data left.
    if (bytes[i] == 7 && bytes[i + 1] == 0) {
      bytes[i + 2] = bytes[i + 3] = bytes[i + 4] = 0xFF;
      bytes[i + 5] = 0x0F;
      break;
    }
  }
  EXPECT_TRUE(FAILED(Load(bytes)));
  EXPECT_NE(log_.find("list count larger than the data left"), std::string::npos) << log_;
}

TEST_F(MeshTest, HierarchyReachesTheAllocator) {
  // Stands in for a program's allocator: it notes what the loader asks for and builds plain frames
  // and containers, which its Destroy methods take apart again.
  struct Recorder : ID3DXAllocateHierarchy {
    std::vector<std::string> frames, containers;
    std::size_t bones = 0, sets = 0;
    DWORD ticks = 0;
    HRESULT CreateFrame(const char* name, D3DXFRAME** frame) override {
      // The name becomes a std::string, so it must not be null; the unnamed root comes as an empty
      // string. It is not stored in the frame, so DestroyFrame has no name to free.
      frames.push_back(name);
      *frame = new D3DXFRAME{};
      return D3D_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL*, const void*, DWORD,
                                const DWORD*, const XSkinWeights* skin, D3DXMESHCONTAINER** c) override {
      containers.push_back(name);
      // A mesh without skin weights comes with a null skin.
      if (skin) bones += skin->bones.size();
      *c = new D3DXMESHCONTAINER{};
      (*c)->MeshData = *data;
      // The container keeps a copy of the mesh pointer and so takes its own reference, which
      // DestroyMeshContainer gives back.
      data->pMesh->AddRef();
      return D3D_OK;
    }
    HRESULT DestroyFrame(D3DXFRAME* f) override {
      delete f;
      return D3D_OK;
    }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* c) override {
      c->MeshData.pMesh->Release();
      delete c;
      return D3D_OK;
    }
    HRESULT AddAnimationSets(const std::vector<xfile::AnimationSet>& s, DWORD t) override {
      // Assigned, not added up: the count is that of the latest call. Both walk keys below belong
      // to one set.
      sets = s.size();
      ticks = t;
      return D3D_OK;
    }
  } recorder;
  const auto bytes = mesh_test::MakeX(
      "ticks 30\nframe body 0 1 0\nbox torso -1 -1 -1 1 1 1\nskin arm 0 0 0 0 1.0 1 0.5\n"
      "frame arm 1 0 0\nend\nend\nkey walk arm rotation 0 1 0 0 0\nkey walk arm position 10 0 1 0\n",
      meshgen::XForm::kBinaryZip);
  D3DXFRAME* root = nullptr;
  ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()), D3DXMESH_MANAGED,
                                               device_, &recorder, &root, "walk.x"),
            D3D_OK)
      << log_;
  // Parents are created before their children, under a root without a name that stands above the
  // frames of the file.
  EXPECT_EQ(recorder.frames, (std::vector<std::string>{"", "body", "arm"}));
  EXPECT_EQ(recorder.containers, (std::vector<std::string>{"torso"}));
  EXPECT_EQ(recorder.bones, 1u);
  EXPECT_EQ(recorder.sets, 1u);
  EXPECT_EQ(recorder.ticks, 30u);
  ASSERT_NE(root->pFrameFirstChild, nullptr);
  // The frame body was placed at (0, 1, 0), and _42 holds the y part of a translation.
  EXPECT_EQ(root->pFrameFirstChild->TransformationMatrix._42, 1.0f);
  EXPECT_NE(root->pFrameFirstChild->pMeshContainer, nullptr);
  // Frees the tree through the recorder's own Destroy methods, so the recorder must still be alive
  // here.
  D3DXFrameDestroy(root, &recorder);
}

}  // namespace
