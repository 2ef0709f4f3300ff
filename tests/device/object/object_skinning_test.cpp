// Skinning of loaded models, on the main thread and on the workers; duplicates keeping their own
// poses; vertex colours set by SetAlpha; adding and finding vertex elements.
#include <cmath>

#include "device/object/object_test_support.h"

namespace {

using namespace object_test;

// Checks skinning from the bare blend of bone matrices up to whole animated models, along with the
// vertex colours and vertex layouts that the skinned copies depend on. A skinned container keeps
// its loaded mesh at rest, and SkinMeshContainer writes the posed vertices to the mesh that
// DrawingMesh returns. With SkinningDeferralDepth raised, Update queues that work until
// RunObjectWorkers is called. The worker switch and the depth are shared by all objects, so tests
// change them freely and the fixture's TearDown puts them back.
class ObjectSkinningTest : public ObjectTest {};

// A box whose vertices all follow bone "a", but for the first, held half by "a" and half by "b".
std::string TwoBoneBox() {
  // After three leading zeros, a skin line holds pairs of vertex number and weight: here vertex 0
  // with 0.5.
  std::string s = "frame a 0 0 0\nend\nframe b 0 0 0\nend\nbox m 1 0 0 2 1 1\nskin a 0 0 0 0 0.5";
  // A box has 24 vertices, four to a face, so 1 to 23 go to "a" with full weight.
  for (int v = 1; v < 24; ++v) s += " " + std::to_string(v) + " 1";
  return s + "\nskin b 0 0 0 0 0.5\n";
}

TEST(SkinInfoTest, BlendsPositionsAndNormalsByWeight) {
  // Bone 0 stays, bone 1 turns a quarter about z and lifts by 2; vertex 2 has no bone.
  std::vector<ID3DXSkinInfo::Bone> bones(2);
  bones[0].name = "still";
  bones[1].name = "turned";
  D3DXMatrixIdentity(&bones[0].offset);
  D3DXMatrixIdentity(&bones[1].offset);
  // Vertex 1 is in both bones with weights that add up to 1, which also makes the greatest number
  // of influences on one vertex 2.
  bones[0].vertices = {0, 1};
  bones[0].weights = {1, 0.5f};
  bones[1].vertices = {1, 3, 7};  // 7 is past the vertices: dropped
  bones[1].weights = {0.5f, 1, 1};
  ID3DXSkinInfo* skin = nullptr;
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  ASSERT_TRUE(d3d9::DeclarationFromFvf(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, decl));
  ASSERT_EQ(D3DXCreateSkinInfo(4, decl, bones, &skin), D3D_OK);
  EXPECT_EQ(skin->GetNumBones(), 2u);
  EXPECT_STREQ(skin->GetBoneName(1), "turned");
  EXPECT_EQ(skin->GetBoneName(2), nullptr);
  EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
  EXPECT_EQ(skin->GetMaxVertexInfluences(), 2u);
  EXPECT_LT(skin->SetFVF(D3DFVF_NORMAL), 0);  // no position to skin

  // Has to match the declaration made above, position, normal, then colour, because the skinning
  // reads and writes raw bytes at that layout's offsets.
  struct Vertex {
    D3DXVECTOR3 p, n;
    D3DCOLOR c;
  };
  const Vertex in[4] = {
      {{1, 0, 0}, {1, 0, 0}, 1}, {{1, 0, 0}, {1, 0, 0}, 2}, {{5, 5, 5}, {0, 0, 1}, 3}, {{0, 1, 0}, {0, 1, 0}, 4}};
  // Starts zeroed, so a colour still 0 afterwards shows that skinning left it alone, while the
  // inputs hold 1 to 4.
  Vertex out[4] = {};
  D3DXMATRIX m[2], turn, lift;
  D3DXMatrixIdentity(&m[0]);
  // Row vectors apply the left matrix first: turn, then lift. Swapped, the lift would be turned as
  // well and vertex 3 would not land at (-1, 2, 0).
  m[1] = *D3DXMatrixRotationZ(&turn, D3DX_PI / 2) * *D3DXMatrixTranslation(&lift, 0, 2, 0);
  ASSERT_EQ(skin->UpdateSkinnedMesh(m, nullptr, in, out), D3D_OK);
  // Vertex 1 blends (1, 0, 0) with (0, 3, 0) into (0.5, 1.5, 0). Its normal blends to (0.5, 0.5,
  // 0), of length 0.707, and must be scaled back to length 1, so both parts become the root of a
  // half. Normals turn but take no lift.
  const float h = std::sqrt(0.5f);
  const struct {
    D3DXVECTOR3 p, n;
  } want[4] = {{{1, 0, 0}, {1, 0, 0}}, {{0.5f, 1.5f, 0}, {h, h, 0}}, {{5, 5, 5}, {0, 0, 1}}, {{-1, 2, 0}, {-1, 0, 0}}};
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    ExpectNear(out[v].p, want[v].p);
    ExpectNear(out[v].n, want[v].n);
    EXPECT_EQ(out[v].c, 0u);  // other elements are the caller's
  }
  // Without a normal in the layout only positions move.
  ASSERT_EQ(skin->SetFVF(D3DFVF_XYZ), D3D_OK);
  // Bare positions, 12 bytes apart, as the new layout says; the expected places are the same as
  // before.
  D3DXVECTOR3 points[4] = {{1, 0, 0}, {1, 0, 0}, {5, 5, 5}, {0, 1, 0}}, moved[4];
  ASSERT_EQ(skin->UpdateSkinnedMesh(m, nullptr, points, moved), D3D_OK);
  for (int v = 0; v < 4; ++v) ExpectNear(moved[v], want[v].p);
  skin->Release();
}

TEST_F(ObjectSkinningTest, HalfWeightedVertexBetweenTwoBonesOneTurned) {
  // Keeps the skinning on this thread, so the result can be read right after the call.
  SetObjectWorkersEnabled(false);
  D3DObject* o = Load(TwoBoneBox());
  ASSERT_TRUE(o);
  D3DMesh* c = FirstContainer(o);
  ASSERT_TRUE(c && c->Skin());
  DWORD shared = 0;
  float weight = 0;
  // Bone 1 is "b", which holds a single vertex. Asking the skin for its number avoids relying on
  // the loaded mesh keeping the source's vertex order.
  ASSERT_EQ(c->Skin()->GetNumBoneInfluences(1), 1u);
  ASSERT_EQ(c->Skin()->GetBoneInfluence(1, &shared, &weight), D3D_OK);
  const D3DXVECTOR3 rest = Position(c->Mesh(), shared);
  ExpectNear(rest, D3DXVECTOR3(1, 0, 0));

  D3DXMATRIX turn, lift;
  o->SetLocalMatrix(FindFrame(o->Root(), "b"), *D3DXMatrixRotationZ(&turn, D3DX_PI / 2));
  D3DXMatrixTranslation(&lift, 0, 0, 3);
  o->SetLocalMatrix(FindFrame(o->Root(), "a"), lift);
  o->UpdateFrames();
  ASSERT_EQ(SkinMeshContainer(o, c), D3D_OK);
  ID3DXMesh* skinned = o->DrawingMesh(c);
  // The posed vertices must go to a mesh of their own, since the loaded one supplies the rest pose
  // for the next skinning.
  ASSERT_NE(skinned, c->Mesh());
  // Half of (1, 0, 3) moved by "a" and half of (0, 1, 0) turned by "b".
  ExpectNear(Position(skinned, shared), D3DXVECTOR3(0.5f, 0.5f, 1.5f));
  // Every other vertex follows "a" alone; the loaded mesh is left as it was.
  for (DWORD v = 0; v < skinned->GetNumVertices(); ++v) {
    if (v == shared) continue;
    ExpectNear(Position(skinned, v), Position(c->Mesh(), v) + D3DXVECTOR3(0, 0, 3));
  }
  ExpectNear(Position(c->Mesh(), shared), rest);
  // The world of a skinned container is the identity: its vertices are placed already.
  ASSERT_EQ(SetMeshContainerWorld(o, FindFrame(o->Root(), "a"), c), D3D_OK);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&app_.world));
}

TEST_F(ObjectSkinningTest, WalkerLegAQuarterSecondIntoRun) {
  SetObjectWorkersEnabled(false);
  D3DObject* walker = Load(WalkerSource(), "mesh\\walker.x");
  ASSERT_TRUE(walker);
  ASSERT_EQ(walker->SetAnimationByName("RUN", 0), D3D_OK);
  // Written straight into the root transform, so the test calls AdvanceTime and UpdateFrames
  // itself instead of Update.
  D3DXMatrixTranslation(&walker->root_transform, 5, 0, 0);
  D3DObject::AdvanceTime(walker, 0.25);
  walker->UpdateFrames();
  D3DMesh* thigh = nullptr;
  walker->ForEachMeshContainer(
      [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* v) {
        // Returning 1 on a match too lets the walk go on; the pointer keeps what was found.
        if (std::string(c->Name) == "thigh") *static_cast<D3DMesh**>(v) = c;
        return 1;
      },
      &thigh);
  ASSERT_TRUE(thigh);
  ASSERT_EQ(SkinMeshContainer(walker, thigh), D3D_OK);
  // 7.5 ticks in: the leg turned 20 degrees about x at the hip, the hips at 1.06.
  const float a = D3DXToRadian(20), hip = 1.06f;
  ID3DXMesh* skinned = walker->DrawingMesh(thigh);
  int checked = 0;
  for (DWORD v = 0; v < skinned->GetNumVertices(); ++v) {
    const D3DXVECTOR3 p = Position(thigh->Mesh(), v);
    if (p.y != 0) continue;  // the foot: the leg bone alone
    // Height is taken from the hip, at 1 in the rest pose, so that the turn is about the joint. A
    // foot vertex with z = 0 has y = -1 and lands at y = -0.940 + 1.06 = 0.120 and z = -0.342.
    const float y = p.y - 1, z = p.z;
    ExpectNear(Position(skinned, v),
               D3DXVECTOR3(p.x + 5, y * std::cos(a) - z * std::sin(a) + hip, y * std::sin(a) + z * std::cos(a)));
    ++checked;
  }
  // Without this the test would pass even if the filter above had skipped all the vertices.
  EXPECT_GT(checked, 0);
}

TEST_F(ObjectSkinningTest, WorkersGiveWhatTheMainThreadGives) {
  D3DObject* walker = Load(WalkerSource(), "mesh\\walker.x");
  ASSERT_TRUE(walker);
  ASSERT_EQ(walker->SetAnimationByName("RUN", 0), D3D_OK);
  std::vector<D3DObject*> copies;
  for (int i = 0; i < 32; ++i) {
    // Keep hands the reference to the fixture for release at the end.
    D3DObject* d = Keep(D3DObject::Duplicate(walker));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->RefCount(), 1u);
    d->SetPosition(D3DXVECTOR3(static_cast<float>(i), 0, 0));
    copies.push_back(d);
  }
  // While the depth is above zero, Update leaves its skinning in the queue, so jobs of all 32
  // copies are waiting when the workers start.
  SkinningDeferralDepth = 1;
  // Copy i is at time 0.02 * i, from 0 to 0.62 seconds, so the jobs differ and a mix-up between
  // copies would show.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(copies[i]->Update(0.02 * i), D3D_OK);
  EXPECT_TRUE(SkinningJobsQueued());
  SkinningDeferralDepth = 0;
  RunObjectWorkers();
  EXPECT_FALSE(SkinningJobsQueued());
  EXPECT_GE(ObjectWorkerThreads(), 2u);

  // Indexed by copy, then container, then vertex.
  std::vector<std::vector<std::vector<D3DXVECTOR3>>> by_workers;
  auto take = [](D3DObject* o) {
    std::vector<std::vector<D3DXVECTOR3>> all;
    struct Ctx {
      D3DObject* o;
      std::vector<std::vector<D3DXVECTOR3>>* all;
    } ctx{o, &all};
    o->ForEachMeshContainer(
        [](D3DObject* obj, D3DXFRAME*, D3DMesh* c, void* v) {
          // Copies the positions out, because the second skinning below changes the drawing meshes
          // they came from.
          static_cast<Ctx*>(v)->all->push_back(Positions(obj->DrawingMesh(c)));
          return 1;
        },
        &ctx);
    return all;
  };
  for (D3DObject* d : copies) by_workers.push_back(take(d));
  // From here the same containers are skinned again on this thread, from the matrices the updates
  // left. The comparison uses a tolerance of 0: both ways must give exactly equal numbers.
  SetObjectWorkersEnabled(false);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    copies[i]->ForEachMeshContainer(
        [](D3DObject* obj, D3DXFRAME*, D3DMesh* c, void*) { return SkinMeshContainer(obj, c) == D3D_OK ? 1 : 0; },
        nullptr);
    const auto main_thread = take(copies[i]);
    ASSERT_EQ(main_thread.size(), by_workers[i].size());
    for (std::size_t c = 0; c < main_thread.size(); ++c)
      for (std::size_t v = 0; v < main_thread[c].size(); ++v) ExpectNear(by_workers[i][c][v], main_thread[c][v], 0);
  }
  // Duplicates keep their own poses: two times of RUN, two positions.
  const auto first = by_workers[1], second = by_workers[9];
  ASSERT_EQ(first.size(), 2u);
  const D3DXVECTOR3 a = first[1][0], b = second[1][0];
  EXPECT_GT(std::fabs((a.y - b.y)) + std::fabs(a.z - b.z), 1e-3f);
  // Copies 1 and 9 stand at x = 1 and x = 9, hence 8; RUN at 0.02 and 0.18 seconds accounts for
  // the difference in y and z.
  EXPECT_NEAR(b.x - a.x, 8.0f, 1e-4f);
  EXPECT_NE(copies[1]->AnimationTime(), copies[9]->AnimationTime());
  // One frame pointer, found in the original, serves both copies: duplicates share the frames,
  // while the combined matrices belong to the object.
  D3DXFRAME* leg = FindFrame(walker->Root(), "leg");
  EXPECT_NE(std::memcmp(&copies[1]->CombinedMatrix(leg), &copies[9]->CombinedMatrix(leg), sizeof(D3DXMATRIX)), 0);
}

TEST_F(ObjectSkinningTest, ReleasingAnObjectDropsItsQueuedJobs) {
  D3DObject* walker = Load(WalkerSource(), "mesh\\walker.x");
  ASSERT_TRUE(walker);
  // Not passed to Keep, since the test gives up the last reference itself.
  D3DObject* d = D3DObject::Duplicate(walker);
  ASSERT_TRUE(d);
  SkinningDeferralDepth = 1;
  ASSERT_EQ(d->Update(0.1), D3D_OK);
  EXPECT_TRUE(SkinningJobsQueued());
  EXPECT_EQ(d->Release(), 0u);
  EXPECT_FALSE(SkinningJobsQueued());
  SkinningDeferralDepth = 0;
  // Runs the workers after the object is gone; a job left in the queue would still refer to it.
  RunObjectWorkers();
}

D3DCOLOR ColorOf(ID3DXMesh* mesh, DWORD v) {
  // The mesh must have a colour element: without one the offset is -1 and the read would start
  // before the vertex.
  const int at = GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0);
  D3DCOLOR c = 0;
  std::memcpy(&c, mesh->VertexData() + v * mesh->GetNumBytesPerVertex() + at, 4);
  return c;
}

TEST_F(ObjectSkinningTest, SetAlphaAddsWhiteColoursOrScalesTheLoadedAlpha) {
  D3DObject* plain = Load("box b 0 0 0 1 1 1\n");
  ASSERT_TRUE(plain);
  D3DMesh* c = FirstContainer(plain);
  EXPECT_EQ(GetMeshVertexElementOffset(c->Mesh(), D3DDECLUSAGE_COLOR, 0), -1);
  // Taken before SetAlpha, which has to rebuild the vertices to make room for colours and must
  // carry the positions over exactly.
  const std::vector<D3DXVECTOR3> before = Positions(c->Mesh());
  ASSERT_EQ(c->SetAlpha(128), D3D_OK);
  ASSERT_GE(GetMeshVertexElementOffset(c->Mesh(), D3DDECLUSAGE_COLOR, 0), 0);
  for (DWORD v = 0; v < c->Mesh()->GetNumVertices(); ++v) EXPECT_EQ(ColorOf(c->Mesh(), v), 0x80FFFFFFu) << v;
  const std::vector<D3DXVECTOR3> after = Positions(c->Mesh());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t v = 0; v < after.size(); ++v) ExpectNear(after[v], before[v], 0);

  // Vertex 0 is red with alpha 0.5 and vertex 1 green with alpha 1; vertex 2 is given no colour.
  const std::string text =
      "xof 0303txt 0032\n"
      "Mesh m { 3; 0;0;0;, 0;0;1;, 1;0;1;; 1; 3;0,1,2;;\n"
      " MeshVertexColors { 2; 0; 1.0; 0.0; 0.0; 0.5;, 1; 0.0; 1.0; 0.0; 1.0;; } }\n";
  D3DObject* colored = nullptr;
  ASSERT_EQ(D3DObject::LoadFromMemory(&colored, text.data(), text.size(), "c.x", app_.device), D3D_OK) << log_;
  Keep(colored);
  D3DMesh* m = FirstContainer(colored);
  // Vertices are picked by colour, not number, so the test does not depend on the order the loader
  // gives them.
  DWORD red = 0;
  for (DWORD v = 0; v < 3; ++v)
    if ((ColorOf(m->Mesh(), v) & 0xFFFFFF) == 0xFF0000) red = v;
  // Alpha scales what was loaded: red's 0x80 at 128 gives 128 * 128 / 255, about 64 or 0x40. The
  // last row follows an alpha of 0 and still gets the full loaded values back, and its 300 counts
  // as 255.
  const struct {
    int alpha;
    D3DCOLOR red, green;
  } cases[] = {{128, 0x40FF0000u, 0x8000FF00u},
               {128, 0x40FF0000u, 0x8000FF00u},  // from the loaded colours, not the last ones
               {255, 0x80FF0000u, 0xFF00FF00u},
               {0, 0x00FF0000u, 0x0000FF00u},
               {300, 0x80FF0000u, 0xFF00FF00u}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.alpha);
    ASSERT_EQ(m->SetAlpha(k.alpha), D3D_OK);
    EXPECT_EQ(ColorOf(m->Mesh(), red), k.red);
    for (DWORD v = 0; v < 3; ++v) {
      if ((ColorOf(m->Mesh(), v) & 0xFFFFFF) == 0x00FF00) {
        EXPECT_EQ(ColorOf(m->Mesh(), v), k.green);
      }
    }
  }
}

TEST_F(ObjectSkinningTest, SkinnedCopyFollowsColoursAddedToTheSharedMesh) {
  SetObjectWorkersEnabled(false);
  D3DObject* o = Load(TwoBoneBox());
  ASSERT_TRUE(o);
  D3DMesh* c = FirstContainer(o);
  // Makes the skinned copy while the loaded mesh has no colours. SetAlpha then changes the loaded
  // mesh's layout, and the second skinning has to bring the copy into line with it.
  ASSERT_EQ(SkinMeshContainer(o, c), D3D_OK);
  ASSERT_EQ(c->SetAlpha(64), D3D_OK);
  ASSERT_EQ(SkinMeshContainer(o, c), D3D_OK);
  ID3DXMesh* skinned = o->DrawingMesh(c);
  ASSERT_GE(GetMeshVertexElementOffset(skinned, D3DDECLUSAGE_COLOR, 0), 0);
  EXPECT_EQ(ColorOf(skinned, 3), 0x40FFFFFFu);
}

TEST_F(ObjectSkinningTest, AddVertexElementAppendsOnceAtTheEnd) {
  // The array has room well past the end marker, which moves back as elements are added in place.
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                               {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                               D3DDECL_END()};
  // The rows add to one declaration that starts at 24 bytes. A colour takes 4 bytes at offset 24,
  // then two floats take 8 at 28. The normal is already there, so the size stays 36, its offset
  // 12, and the FLOAT4 asked for is ignored.
  const struct {
    BYTE usage, index, type;
    int size, offset;  // vertex size after the call, offset of the element
  } cases[] = {
      {D3DDECLUSAGE_COLOR, 0, D3DDECLTYPE_D3DCOLOR, 28, 24}, {D3DDECLUSAGE_TEXCOORD, 0, D3DDECLTYPE_FLOAT2, 36, 28},
      {D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT4, 36, 12},  {D3DDECLUSAGE_TEXCOORD, 1, D3DDECLTYPE_FLOAT4, 52, 36},
      {D3DDECLUSAGE_TANGENT, 0, D3DDECLTYPE_FLOAT3, 64, 52},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.usage) * 10 + k.index);
    EXPECT_EQ(AddVertexElement(decl, k.usage, k.index, k.type), k.size);
    EXPECT_EQ(GetVertexElementOffset(decl, k.usage, k.index), k.offset);
  }
  // Two elements at the start and four added; the repeated normal and the end marker do not count.
  EXPECT_EQ(d3d9::DeclLength(decl), 6);
  // The element form keeps usage, index and type but not the offset it was given.
  const D3DVERTEXELEMENT9 binormal{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0};
  // The given offset of 2 is replaced by the old end, 64, and the 12 bytes of three floats make
  // 76.
  EXPECT_EQ(AddVertexElement(decl, binormal), 76);
  EXPECT_EQ(GetVertexElementOffset(decl, D3DDECLUSAGE_BINORMAL, 0), 64);
  EXPECT_EQ(GetVertexElementOffset(decl, D3DDECLUSAGE_BLENDWEIGHT, 0), -1);
  EXPECT_EQ(GetVertexElementOffset(nullptr, D3DDECLUSAGE_POSITION, 0), -1);
  EXPECT_EQ(GetMeshVertexElementOffset(nullptr, D3DDECLUSAGE_POSITION, 0), -1);
}

}  // namespace
