/*
 * Loads small models written as text into field maps and checks what the material text makes of
 * their subsets, their vertices and the shared field state. A test preloads a mesh under a path,
 * loads it through a new map, then reads the first subset, the vertex data or the state from
 * GetFieldRenderState. That state outlives a single map: the first map clears it and the last one
 * gives up its textures and effects, so the order of loads and releases matters. The fixture
 * therefore keeps the maps alive until a test or the teardown releases them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/mesh/d3dx_mesh.h"
#include "device/mesh/vertex_element.h"
#include "field/field_map.h"
#include "field/field_material.h"
#include "field/field_test_support.h"
#include "field/material_effect.h"
#include "field/model_test_support.h"
#include "field/receiver_box.h"
#include "field/shadow_map.h"

namespace {

namespace flag = material_flag;

// A flat quad facing up at height y over x0..x1, its mesh named "p" (with normals unless `grid`).
std::string Water(float x0, float x1, float y, bool grid = false) {
  // Both forms below end in "material w", so this definition has to come first in the text
  // whichever is chosen.
  const std::string m = "material w 0.2 0.4 1 0.5\n";
  // The grid is given its extent where the plane is given its far x: for x0 = -1 and x1 = 1 the
  // grid gets 2, the plane gets 1. Four equal heights keep it flat.
  if (grid)
    return m + "grid p " + std::to_string(x0) + " -1 " + std::to_string(x1 - x0) + " 1 1 heights " + std::to_string(y) +
           " " + std::to_string(y) + " " + std::to_string(y) + " " + std::to_string(y) + " material w\n";
  return m + "plane p " + std::to_string(x0) + " -1 " + std::to_string(x1) + " 1 " + std::to_string(y) +
         " material w\n";
}

// Owns the maps of a test through maps_. Models and subsets handed to a test are borrowed from
// those maps and are not to be used after ReleaseMaps.
class FieldMapTest : public fieldtest::ModelTest {
 protected:
  // The versions are set after the base's SetUp, so nothing done there can replace them. Tests
  // that expect tangents or under-water views count on this shader level.
  void SetUp() override {
    ModelTest::SetUp();
    app_.pixel_shader_version = D3DPS_VERSION(2, 0);
    app_.vertex_shader_version = D3DVS_VERSION(2, 0);
  }
  // The maps are released before the base takes down the setting they were loaded in.
  void TearDown() override {
    for (CFieldMap* m : maps_) m->Release();
    ModelTest::TearDown();
  }
  // Loads the mesh of `path` into a new map with the material text (none when empty).
  CModel* LoadInNewMap(const char* path, const std::string& text = {}) {
    // The map enters maps_ before it loads, so it is released even when LoadModel fails and
    // returns null.
    auto* map = new CFieldMap;
    maps_.push_back(map);
    std::unique_ptr<fieldtest::MaterialReader> extension;
    // Without text the extension pointer stays null, which is how a test loads a mesh with no
    // material entry at all. The reader is destroyed on return, so it serves the load alone.
    if (!text.empty()) {
      extension = std::make_unique<fieldtest::MaterialReader>();
      // An ASSERT returns without a value and cannot stand in a function that returns a pointer,
      // so a parse error is noted here and the load still runs.
      EXPECT_TRUE(extension->ParseText(text)) << text;
    }
    return map->LoadModel(path, extension.get(), nullptr, nullptr, false);
  }
  void ReleaseMaps() {
    for (CFieldMap* m : maps_) m->Release();
    // Emptying the list keeps TearDown from releasing the same maps a second time.
    maps_.clear();
  }
  // Goes down first children only, never to siblings, and has no end test: some frame on that
  // chain must hold a mesh. The one-mesh models of these tests meet this.
  static SModelSubset& FirstSubset(CModel* m) {
    D3DXFRAME* f = m->object->Root();
    while (!f->pMeshContainer) f = f->pFrameFirstChild;
    return static_cast<D3DMesh*>(f->pMeshContainer)->subsets[0];
  }
  std::vector<CFieldMap*> maps_;
};

// The flag needs both @water and @normalmap. The third row has both and still gets no under view,
// because its second @water number is 0.
TEST_F(FieldMapTest, UnderWaterViewNeedsWaterNormalMapAndTheUnderFlag) {
  struct case_t {
    const char* text;
    bool under;
  };
  const case_t cases[] = {
      {"@material p @water", false},
      {"@material p @water @normalmap n.png", true},
      {"@material p @water 0.06 0 @normalmap n.png", false},
      {"@material p @normalmap n.png", false},
  };
  int n = 0;
  for (const case_t& c : cases) {
    // Loads of one path share the first map's object, so each case takes a path of its own.
    const std::string path = "mesh/under" + std::to_string(n++) + ".x";
    Preload(Water(-1, 1, 0), path.c_str());
    ASSERT_NE(LoadInNewMap(path.c_str(), c.text), nullptr) << log_;
    const std::uint32_t flags = GetFieldRenderState().flags;
    EXPECT_EQ((flags & flag::kWaterBelow) != 0, c.under) << c.text;
    // The same bits are expected in all four rows, also in the one without @water, so they come
    // from the first load and not from the material.
    EXPECT_EQ(flags & field_flag::kFirstLoad, 0x3b000000u) << c.text;
    // Releasing inside the loop makes the next case's map a first map again, which clears the
    // flags. Otherwise a flag from one row would still be set in the next.
    ReleaseMaps();
  }
}

TEST_F(FieldMapTest, KindsOfSubsetGetTheirCategoryFlagsAndCallbacks) {
  struct case_t {
    const char* text;
    D3DFORMAT depth;
    int category;
    std::uint32_t flags;  // of the subset, masked below
    ModelSubsetCall draw;
  };
  // With a D24S8 depth buffer @poket and @clip override "@blend add" and put the subset in
  // category 1. With D16, which has no stencil bits, category 1 stays but the special flags and
  // the clip callback are gone. @trans keeps the blend it was given.
  const case_t cases[] = {
      {"", D3DFMT_D24S8, 1, flag::kDefault, DrawFieldMaterial},
      {"@material q @blend add", D3DFMT_D24S8, 1, flag::kDefault, DrawFieldMaterial},  // another mesh's entry
      {"@material p @blend add @layer 3", D3DFMT_D24S8, kBlendAdd, flag::kDefault, DrawFieldMaterial},
      {"@material p @blend add @poket", D3DFMT_D24S8, 1, flag::kPocket | flag::kCaster | flag::kReceiver,
       DrawFieldMaterial},
      {"@material p @blend add @clip", D3DFMT_D24S8, 1, flag::kClip | flag::kCaster | flag::kReceiver,
       DrawFieldClipSubset},
      {"@material p @blend add @poket", D3DFMT_D16, 1, flag::kDefault, DrawFieldMaterial},
      {"@material p @blend add @clip", D3DFMT_D16, 1, flag::kDefault, DrawFieldMaterial},
      {"@material p @blend alpha @trans", D3DFMT_D24S8, kBlendAlpha, flag::kTrans | flag::kCaster | flag::kReceiver,
       DrawTransSubset},
  };
  int n = 0;
  for (const case_t& c : cases) {
    // Has to be set before the load: the same text gives other flags and another callback under
    // another depth format.
    app_.depth_stencil_format = c.depth;
    const std::string path = "mesh/kind" + std::to_string(n++) + ".x";
    Preload(Water(-1, 1, 0), path.c_str());
    CModel* m = LoadInNewMap(path.c_str(), c.text);
    ASSERT_NE(m, nullptr) << log_;
    const SModelSubset& s = FirstSubset(m);
    EXPECT_EQ(s.category, c.category) << c.text;
    // Only the low 16 bits are compared; whatever the load sets above them is no matter of this
    // table.
    EXPECT_EQ(s.flags & 0xFFFF, c.flags) << c.text;
    EXPECT_EQ(s.draw, c.draw) << c.text;
    // Stops the test before the cast below would read through a null pointer.
    ASSERT_NE(s.extend, nullptr);
    EXPECT_EQ(static_cast<SFieldMaterialExtend*>(s.extend.get())->draw_category, s.category);
    ReleaseMaps();
  }
}

TEST_F(FieldMapTest, TwoLoadsOfAPathShareTheFirstMapAndChangeTheFieldOnce) {
  Preload(Water(-1, 1, 2), "mesh/Pool.x");
  CModel* first = LoadInNewMap("mesh/Pool.x", "@material p @water");
  ASSERT_NE(first, nullptr);
  // The lookup ignores case, and with one map loaded the front one is the answer.
  EXPECT_EQ(CFieldMap::Find("MESH/pool.X"), maps_.front());
  FieldRenderState& state = GetFieldRenderState();
  EXPECT_NEAR(state.water_point.y, 2.0f, 1e-5f);
  // Marker values no load would produce here. Had the second load counted as new water at height
  // 2, the point's y would have moved from 7 to (7 + 2) / 2 = 4.5.
  state.flags = 0;
  state.water_point = D3DXVECTOR3(7, 7, 7);
  CModel* second = LoadInNewMap("mesh/Pool.x", "@material p @water");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->object, first->object);
  EXPECT_EQ(state.flags, 0u);
  EXPECT_EQ(state.water_point, D3DXVECTOR3(7, 7, 7));
  // A map whose model went is skipped.
  maps_.front()->model->Release();
  // The reference was just given up, so the pointer goes with it. Find then passes over this map
  // and reaches the later one of the same path.
  maps_.front()->model = nullptr;
  EXPECT_EQ(CFieldMap::Find("mesh/Pool.x"), maps_.back());
  EXPECT_EQ(CFieldMap::Find("mesh/Other.x"), nullptr);
}

TEST_F(FieldMapTest, EachNewWaterMeshMovesTheWaterHalfWay) {
  struct step_t {
    float x0, x1, y;
    float top_y, point_x;  // the field's after the load
  };
  // The quads are centred on x = 0, 4 and 8 at heights 0, 4 and 8. The first is taken as it is,
  // the second gives (0 + 4) / 2 = 2, the third (2 + 8) / 2 = 5, in x as in y. The maps stay alive
  // between steps, or the state would start over.
  const step_t steps[] = {{-1, 1, 0, 0, 0}, {3, 5, 4, 2, 2}, {7, 9, 8, 5, 5}};
  int n = 0;
  for (const step_t& s : steps) {
    const std::string path = "mesh/water" + std::to_string(n++) + ".x";
    Preload(Water(s.x0, s.x1, s.y), path.c_str());
    ASSERT_NE(LoadInNewMap(path.c_str(), "@material p @water"), nullptr);
    const FieldRenderState& state = GetFieldRenderState();
    EXPECT_NEAR(state.water_top.y, s.top_y, 1e-5f) << path;
    EXPECT_NEAR(state.water_point.y, s.top_y, 1e-5f) << path;
    EXPECT_NEAR(state.water_point.x, s.point_x, 1e-5f) << path;
    EXPECT_NEAR(state.water_normal.y, 1.0f, 1e-5f);
    // With the normal (0, 1, 0) the plane equation is y + d = 0, so d is the negated height: -5
    // after the third step.
    EXPECT_NEAR(state.water_plane.d, -s.top_y, 1e-5f) << path;
  }
}

TEST_F(FieldMapTest, WaterWithoutNormalsFacesUp) {
  // The grid form carries no normals, so the direction cannot come from the vertices and the
  // upward one has to be supplied.
  Preload(Water(-1, 1, 3, true), "mesh/flat.x");
  ASSERT_NE(LoadInNewMap("mesh/flat.x", "@material p @water"), nullptr) << log_;
  const FieldRenderState& state = GetFieldRenderState();
  EXPECT_EQ(state.water_normal, D3DXVECTOR3(0, 1, 0));
  EXPECT_NEAR(state.water_plane.b, 1.0f, 1e-6f);
  EXPECT_NEAR(state.water_plane.d, -3.0f, 1e-5f);
}

TEST_F(FieldMapTest, TheLastMapReleasesTheSharedTargetsAndTheFirstClearsTheState) {
  Preload(Water(-1, 1, 0), "mesh/pond.x");
  ASSERT_NE(LoadInNewMap("mesh/pond.x", "@material p @water"), nullptr);
  FieldRenderState& state = GetFieldRenderState();
  D3DTexture* target = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&target, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  // The state takes over the reference: the test never releases the texture itself and expects the
  // last map to do it.
  state.textures[FieldRenderState::kReflect] = target;
  state.shadow_map = std::make_unique<FieldShadowMap>();
  ASSERT_EQ(state.shadow_map->CreateTargets(16, 16), D3D_OK);
  state.effect_holder = std::make_unique<FieldMaterialEffect>();
  // Counted after both targets exist, so that the difference below is exactly what the release
  // frees.
  const std::size_t textures = TextureCount();
  ReleaseMaps();
  EXPECT_EQ(state.textures[FieldRenderState::kReflect], nullptr);
  EXPECT_EQ(state.shadow_map, nullptr);
  EXPECT_EQ(state.effect_holder, nullptr);
  EXPECT_EQ(TextureCount(), textures - 2);  // the reflection and the shadow map
  EXPECT_NE(state.flags, 0u);               // kept until the next first map
  // Constructing a map is enough to clear the state; nothing is loaded into it. It joins maps_ so
  // that TearDown releases it.
  maps_.push_back(new CFieldMap);
  EXPECT_EQ(state.flags, 0u);
  EXPECT_EQ(state.water_normal, D3DXVECTOR3(0, 0, 0));
}

TEST_F(FieldMapTest, ReceiverBoxHoldsTheOpaqueReceiversOnly) {
  Preload(
      "material w 1 1 1 1\n"
      "plane p -1 -1 1 1 0 material w\n"    // copy: counts
      "box r -3 -2 0 -2 5 1 material w\n"   // anti: counts
      "plane q 10 10 12 12 9 material w\n"  // add: drawn blended, not counted
      "plane s 0 20 1 21 -7 material w\n",  // no receiver
      "mesh/receivers.x");
  // Mesh p has no entry and so tests the default material. Meshes q and s lie far outside the
  // others, so counting either by mistake would show in the box.
  CModel* m =
      LoadInNewMap("mesh/receivers.x", "@material r @blend anti\n@material q @blend add\n@material s @receiver 0");
  ASSERT_NE(m, nullptr) << log_;
  ShadowBox box;
  SumReceiverBox(m, &box);
  // p spans x -1 to 1 and z -1 to 1 at height 0; r spans x -3 to -2, y -2 to 5 and z 0 to 1. Their
  // union runs from (-3, -2, -1) to (1, 5, 1).
  EXPECT_EQ(box.minimum, D3DXVECTOR3(-3, -2, -1));
  EXPECT_EQ(box.maximum, D3DXVECTOR3(1, 5, 1));
  // Summing again only widens what is there.
  box.Widen(D3DXVECTOR3(4, 0, 0));
  // The sum adds to what the box holds and does not reset it, so a caller that wants a fresh box
  // must pass a new one.
  SumReceiverBox(m, &box);
  EXPECT_EQ(box.maximum, D3DXVECTOR3(4, 5, 1));
}

TEST(AnimationFrameNames, CountFromTheTrailingDigitsInTheirWidth) {
  struct case_t {
    const char* name;
    int count;
    std::vector<std::string> frames;
  };
  // The digits before the extension give the first number and the least width: 099 goes to 100,
  // and 8 goes to 9 and then grows to 10. A name without such digits, or of digits alone, gets
  // numbers from 0 appended. A "%d" inside the name is plain text and must come through unchanged.
  const case_t cases[] = {
      {"water01.png", 4, {"water01.png", "water02.png", "water03.png", "water04.png"}},
      {"sand.png", 4, {"sand0.png", "sand1.png", "sand2.png", "sand3.png"}},
      {"a%dz01.png", 2, {"a%dz01.png", "a%dz02.png"}},
      {"fire8.dds", 3, {"fire8.dds", "fire9.dds", "fire10.dds"}},
      {"42.png", 2, {"420.png", "421.png"}},  // digits alone are the name
      {"glow", 2, {"glow0", "glow1"}},
      {"t099.png", 2, {"t099.png", "t100.png"}},
      // More digits than any integer holds: counted on, not refused and not a crash.
      {"x99999999999999999999.png", 2, {"x99999999999999999999.png", "x100000000000000000000.png"}},
  };
  for (const case_t& c : cases) EXPECT_EQ(AnimationFrameNames(c.name, c.count), c.frames) << c.name;
}

}  // namespace

namespace {

class FieldVertexTest : public FieldMapTest {
 protected:
  static ID3DXMesh* MeshOf(CModel* m) {
    D3DXFRAME* f = m->object->Root();
    while (!f->pMeshContainer) f = f->pFrameFirstChild;
    return static_cast<D3DMesh*>(f->pMeshContainer)->Mesh();
  }
  // A missing element reads as four zeros and raises no error. Where zeros could pass for a
  // result, a test has to ask FindElement first.
  static std::array<float, 4> Read(ID3DXMesh* mesh, DWORD v, BYTE usage, BYTE index) {
    const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), usage, index);
    std::array<float, 4> f{};
    if (e) mesh::ReadElement(mesh->VertexData() + v * mesh->GetNumBytesPerVertex() + e->Offset, e->Type, f.data());
    return f;
  }
};

TEST_F(FieldVertexTest, ShadersWidenTheVerticesWithWhiteColoursTangentsAndRepeatedSecondCoordinates) {
  Preload(Water(-1, 1, 0), "mesh/normal.x");
  ID3DXMesh* mesh = MeshOf(LoadInNewMap("mesh/normal.x", "@material p @normalmap n.png"));
  for (BYTE usage : {D3DDECLUSAGE_COLOR, D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TANGENT, D3DDECLUSAGE_BINORMAL})
    EXPECT_NE(mesh::FindElement(mesh->Declaration().data(), usage, 0), nullptr) << int(usage);
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    // The quad's text gives no colours, so these are filled in; white leaves a colour unchanged
    // when multiplied.
    EXPECT_EQ(Read(mesh, v, D3DDECLUSAGE_COLOR, 0), (std::array<float, 4>{1, 1, 1, 1}));
    const auto n = Read(mesh, v, D3DDECLUSAGE_NORMAL, 0);
    EXPECT_NEAR(n[1], 1.0f, 1e-5f);
  }

  Preload(Water(-1, 1, 0), "mesh/multi.x");
  mesh = MeshOf(LoadInNewMap("mesh/multi.x", "@material p @multi moss.png 2 3"));
  // Checked first because Read would give (0, 0) for a missing second set, which equals the scaled
  // value at a corner whose first set is (0, 0).
  ASSERT_NE(mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_TEXCOORD, 1), nullptr);
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    const auto t0 = Read(mesh, v, D3DDECLUSAGE_TEXCOORD, 0), t1 = Read(mesh, v, D3DDECLUSAGE_TEXCOORD, 1);
    // The two numbers after the file name scale u and v apart: a corner at (1, 1) gets (2, 3) in
    // the second set.
    EXPECT_FLOAT_EQ(t1[0], t0[0] * 2);
    EXPECT_FLOAT_EQ(t1[1], t0[1] * 3);
  }
  EXPECT_NE(GetFieldRenderState().flags & flag::kMulti, 0u);
}

TEST_F(FieldVertexTest, WithoutShadersTheFlexibleFormatGainsAColour) {
  // Set before the load, which picks the vertex format by it, and put back by hand at the end
  // because this fixture's SetUp does not set it.
  app_.shader_enable = false;
  Preload(Water(-1, 1, 0), "mesh/plain.x");
  ID3DXMesh* mesh = MeshOf(LoadInNewMap("mesh/plain.x", "@material p @normalmap n.png"));
  EXPECT_NE(mesh->GetFVF() & D3DFVF_DIFFUSE, 0u);
  EXPECT_EQ(mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_TANGENT, 0), nullptr);
  EXPECT_EQ(Read(mesh, 0, D3DDECLUSAGE_COLOR, 0), (std::array<float, 4>{1, 1, 1, 1}));
  // The @normalmap of the text is dropped here: without shaders the subset carries no such flag
  // and its vertices no tangent.
  EXPECT_EQ(FirstSubset(maps_.back()->model).flags & flag::kNormalMap, 0u);
  app_.shader_enable = true;
}

TEST_F(FieldVertexTest, TangentFrameTakesTheBinormalAndTheTurnedTangent) {
  struct case_t {
    D3DXVECTOR3 normal, tangent, want_tangent, want_binormal;
  };
  // The wanted tangent is the cross product of the old tangent and the normal: (1, 0, 0) x (0, 1,
  // 0) = (0, 0, 1). The binormal takes the old tangent, except in the last row, where the normal
  // lies along z and the tangent (1, 0, 0) is turned to (0, -1, 0) first.
  const case_t cases[] = {
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, -1, 0}},  // turned a quarter about z
  };
  const D3DVERTEXELEMENT9 declaration[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                           {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                           {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                           D3DDECL_END()};
  ID3DXMesh* mesh = nullptr;
  // One triangle gives three vertices, one for each case.
  ASSERT_EQ(D3DXCreateMesh(1, std::size(cases), D3DXMESH_MANAGED, declaration, app_.device, &mesh), D3D_OK);
  for (DWORD v = 0; v < std::size(cases); ++v) {
    float* at = reinterpret_cast<float*>(mesh->VertexData() + v * mesh->GetNumBytesPerVertex());
    // Offsets here are in floats: 3 is byte 12, the normal, and 6 is byte 24, the tangent. Each
    // copy moves three floats of four bytes.
    std::memcpy(at + 3, &cases[v].normal, 12);
    std::memcpy(at + 6, &cases[v].tangent, 12);
  }
  EXPECT_EQ(RebuildTangentFrame(mesh), D3D_OK);
  for (DWORD v = 0; v < std::size(cases); ++v) {
    const auto t = Read(mesh, v, D3DDECLUSAGE_TANGENT, 0), b = Read(mesh, v, D3DDECLUSAGE_BINORMAL, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(t[k], (&cases[v].want_tangent.x)[k], 1e-5f) << v;
      EXPECT_NEAR(b[k], (&cases[v].want_binormal.x)[k], 1e-5f) << v;
    }
  }
  mesh->Release();
  EXPECT_EQ(RebuildTangentFrame(nullptr), E_FAIL);
}

}  // namespace
