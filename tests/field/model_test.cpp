/*
 * Exercises CModel, the object it takes from a file and that object's subsets by recording draw
 * calls. The fixture installs a set-up callback that runs while a model loads and gives each
 * subset a category, a layer and flags from a small table, along with a draw function that notes
 * the call; tests then compare the recorded order with the expected one. Models without animation
 * placed from the same file name share one object and its subsets, so a test that needs different
 * subsets uses a second name. The callback, the registry and the global clock are static and
 * outlive a single model.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device/mesh/d3dx_mesh.h"
#include "field/model_test_support.h"

namespace {

using fieldtest::drawn_t;

// A unit box with three materials over its faces (four faces each), in a frame with a child.
const char* const kBox =
    "material m0 1 1 1 1\nmaterial m1 1 0 0 1\nmaterial m2 0 1 0 1\n"
    "frame top\n  box b -1 -1 -1 1 1 1 material m0 m1 m2\n  frame child 0 3 0\n"
    "    box c -0.5 -0.5 -0.5 0.5 0.5 0.5 material m0\n  end\nend\n";

// What the test set-up gives each material: category, layer and flags.
struct subset_spec_t {
  int category, layer;
  std::uint32_t flags;
};

// Runs for each subset while a model loads; context is the table handed to Place or Load. The
// remainder lets a table with one entry serve any material number, but the table must not be
// empty.
int SetUpFromSpecs(CModel*, D3DXFRAME*, D3DMesh*, SModelSubset* s, void* context) {
  const auto& specs = *static_cast<std::vector<subset_spec_t>*>(context);
  const subset_spec_t& spec = specs[static_cast<std::size_t>(s->material) % specs.size()];
  s->category = spec.category;
  s->layer = spec.layer;
  s->flags = spec.flags;
  s->draw = fieldtest::ModelTest::Record;
  return 0;
}

class ModelDrawTest : public fieldtest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    CModel::setup_callback = SetUpFromSpecs;
  }
  std::vector<subset_spec_t> specs_{{1, 0, 0x1}, {1, 2, 0x1}, {4, 1, 0x2}};
};

TEST_F(ModelDrawTest, NewModelIsDrawnAndAdvancedAndFreezesWithoutTheAdvanceFlag) {
  Preload(kBox, "mesh/box.x");
  CModel* m = Place("mesh/box.x", 0, 0, 10, &specs_);
  EXPECT_EQ(m->flags, 0x3);
  EXPECT_DOUBLE_EQ(m->speed, 1.0);
  EXPECT_EQ(CModel::Registry().back(), m);
  CModel::AdvanceAll(0.5, nullptr);
  EXPECT_DOUBLE_EQ(m->time, 0.5);
  // Without this bit AdvanceAll passes the model by and its time stays at 0.5, yet it is still
  // drawn.
  m->flags &= ~kModelAdvanced;
  CModel::AdvanceAll(0.5, nullptr);
  EXPECT_DOUBLE_EQ(m->time, 0.5);
  CModel::DrawCategory(1, kModelAllLayers, 0xFFFFFFFF, nullptr);
  EXPECT_FALSE(drawn().empty());
}

TEST_F(ModelDrawTest, GlobalClockGoingBackwardsGivesNoStepAndJumpsTheTime) {
  Preload(kBox, "mesh/box.x");
  CModel* m = Place("mesh/box.x", 0, 0, 10, &specs_);
  m->flags |= kModelGlobalClock;
  // Speed 3 and a step of 0.1 would give 0.3; with the global clock flag the time is set to the
  // clock's 2.0 instead.
  m->speed = 3.0;
  CModel::global_clock = 2.0;
  m->AdvanceTime(0.1, nullptr);
  EXPECT_DOUBLE_EQ(m->time, 2.0);
  const double clock = m->object->clock;
  CModel::global_clock = 1.0;
  // The time follows the clock back to 1, but the object's own clock gets no negative step and
  // keeps its value.
  m->AdvanceTime(0.1, nullptr);
  EXPECT_DOUBLE_EQ(m->time, 1.0);
  EXPECT_DOUBLE_EQ(m->object->clock, clock);
  CModel::global_clock = 0;
}

TEST_F(ModelDrawTest, DrawsTheSubsetsOfTheCategoryLayerAndMask) {
  Preload(kBox, "mesh/box.x");
  CModel* m = Place("mesh/box.x", 0, 0, 10, &specs_);
  struct case_t {
    int category, layer;
    std::uint32_t mask;
    std::vector<int> materials;  // the materials drawn, in order (the box's, then the child's)
  };
  // The first case visits the box's subset 0 and the child's subset 0, both on layer 0, and then
  // the box's subset 1 on layer 2. A subset is drawn if its flags share at least one bit with the
  // mask, and a call that matches nothing still returns D3D_OK.
  const case_t cases[] = {
      {1, kModelAllLayers, 0xFFFFFFFF, {0, 0, 1}},  // layer 0 (box, child), then layer 2
      {1, 0, 0x1, {0, 0}},
      {1, 2, 0x1, {1}},
      {1, 1, 0x1, {}},
      {4, kModelAllLayers, 0x2, {2}},
      {4, kModelAllLayers, 0x1, {}},         // no shared bit
      {7, kModelAllLayers, 0xFFFFFFFF, {}},  // no subset of that category: maximum -1
  };
  for (const case_t& c : cases) {
    drawn().clear();
    EXPECT_EQ(m->Draw(c.category, c.layer, c.mask, nullptr), D3D_OK);
    std::vector<int> got;
    for (const drawn_t& d : drawn()) got.push_back(d.material);
    EXPECT_EQ(got, c.materials) << "category " << c.category << " layer " << c.layer << " mask " << c.mask;
  }
}

TEST_F(ModelDrawTest, AllLayersDrawLayerByLayerAcrossModels) {
  Preload(kBox, "mesh/box.x");
  CModel* a = Place("mesh/box.x", -2, 0, 10, &specs_);
  CModel* b = Place("mesh/box.x", 2, 0, 10, &specs_);
  CModel::DrawCategory(1, kModelAllLayers, 0x1, nullptr);
  std::vector<std::pair<CModel*, int>> got;
  for (const drawn_t& d : drawn()) got.emplace_back(d.model, d.layer);
  // The layer loop is outside the model loop: both models finish layer 0, with two subsets each,
  // before either starts on layer 2.
  const std::vector<std::pair<CModel*, int>> want{{a, 0}, {a, 0}, {b, 0}, {b, 0}, {a, 2}, {b, 2}};
  EXPECT_EQ(got, want);
}

TEST_F(ModelDrawTest, LayerMaximaFollowTheModelsAlive) {
  Preload(kBox, "mesh/box.x");
  std::vector<subset_spec_t> high{{1, 0, 0x1}, {1, 6, 0x1}, {4, 1, 0x2}};
  CModel* low = Place("mesh/box.x", 0, 0, 10, &specs_);
  EXPECT_EQ(CModel::TopLayer(1), 2);
  EXPECT_EQ(CModel::TopLayer(4), 1);
  EXPECT_EQ(CModel::TopLayer(5), -1);
  // A second file name gives an object of its own. Under box.x this model would share the subsets
  // already set up for low, and layer 6 would not appear.
  Preload(kBox, "mesh/box2.x");
  CModel* top = Place("mesh/box2.x", 0, 0, 10, &high);
  EXPECT_EQ(CModel::TopLayer(1), 6);
  Drop(top);
  // Dropping the model that held layer 6 brings the maximum back to 2; with no model left it is
  // -1.
  EXPECT_EQ(CModel::TopLayer(1), 2);
  Drop(low);
  EXPECT_EQ(CModel::TopLayer(1), -1);
}

TEST_F(ModelDrawTest, SortedBatchDrawsFarthestFirstAndKeepsTheCollectionOrderOfEqualDepths) {
  Preload("material m 1 1 1 1\nbox b -0.5 -0.5 -0.5 0.5 0.5 0.5 material m\n", "mesh/cube.x");
  std::vector<subset_spec_t> one{{1, 0, 0x1}};
  CModel* near_one = Place("mesh/cube.x", 0, 0, 5, &one);
  // x -1 and x 1 are mirror places at z 9, so both have the same depth and the order of placing
  // decides between them. The near one, placed first, must come out last.
  CModel* far_one = Place("mesh/cube.x", -1, 0, 9, &one);
  CModel* far_two = Place("mesh/cube.x", 1, 0, 9, &one);
  CModel::DrawCategorySorted(0, 1, kModelAllLayers, 0x1, nullptr);
  std::vector<CModel*> got;
  for (const drawn_t& d : drawn()) got.push_back(d.model);
  EXPECT_EQ(got, (std::vector<CModel*>{far_one, far_two, near_one}));
}

TEST_F(ModelDrawTest, VisibilityEndsBehindTheNearPlaneAndBeyondTheFogEnd) {
  Preload("material m 1 1 1 1\nbox b -0.5 -0.5 -0.5 0.5 0.5 0.5 material m\n", "mesh/cube.x");
  std::vector<subset_spec_t> one{{1, 0, 0x1}};
  struct case_t {
    float z;
    bool fog;
    float fog_end;
    bool visible;
  };
  // The cube reaches 0.5 each way from z. At 0.2 it spans -0.3 to 0.7 and still counts; at 30 it
  // starts at 29.5, beyond a fog end of 20 but short of 40.
  const case_t cases[] = {
      {10, false, 0, true},   {-5, false, 0, false}, {0.2f, false, 0, true},  // touching the near plane
      {150, false, 0, false}, {30, true, 20, false}, {30, true, 40, true},
  };
  CModel* m = Place("mesh/cube.x", 0, 0, 10, &one);
  for (const case_t& c : cases) {
    D3DXMatrixTranslation(&m->world, 0, 0, c.z);
    app_.device->SetRenderState(D3DRS_FOGENABLE, c.fog);
    DWORD bits;
    std::memcpy(&bits, &c.fog_end, 4);
    app_.device->SetRenderState(D3DRS_FOGEND, bits);
    EXPECT_EQ(m->IsVisible(), c.visible) << "z " << c.z << " fog end " << c.fog_end;
    drawn().clear();
    m->Draw(1, kModelAllLayers, 0x1, nullptr);
    EXPECT_EQ(drawn().size(), c.visible ? 1u : 0u);
  }
}

TEST_F(ModelDrawTest, MirroredModelSwapsClockwiseCullingWhileItDraws) {
  Preload("material m 1 1 1 1\nbox b -0.5 -0.5 -0.5 0.5 0.5 0.5 material m\n", "mesh/cube.x");
  std::vector<subset_spec_t> one{{1, 0, 0x1}};
  CModel* m = Place("mesh/cube.x", 0, 0, 10, &one);
  m->flags |= kModelMirrored;
  // The draw callback is a plain function pointer, so its lambda cannot capture. A static carries
  // the result out, and the device is reached through Instance for the same reason.
  static DWORD seen;
  m->EnumFrames(
      [](CModel*, D3DXFRAME*, D3DMesh*, SModelSubset* s, void*) {
        if (s)
          s->draw = [](CModel*, D3DXFRAME*, D3DMesh*, SModelSubset*, void*) {
            D3DApplication::Instance()->device->GetRenderState(D3DRS_CULLMODE, &seen);
            return 1;
          };
        return 1;
      },
      nullptr);
  const std::pair<DWORD, DWORD> cases[] = {
      {D3DCULL_CW, D3DCULL_CCW}, {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_NONE, D3DCULL_NONE}};
  for (const auto& [before, during] : cases) {
    app_.device->SetRenderState(D3DRS_CULLMODE, before);
    // 0 is not a D3DCULL value, so a callback that did not run cannot pass for a match.
    seen = 0;
    m->Draw(1, kModelAllLayers, 0x1, nullptr);
    EXPECT_EQ(seen, during);
    DWORD after = 0;
    app_.device->GetRenderState(D3DRS_CULLMODE, &after);
    EXPECT_EQ(after, before);
  }
}

TEST_F(ModelDrawTest, VisitorSkippingAFrameStillWalksItsSiblingsAndChildren) {
  Preload(kBox, "mesh/box.x");
  CModel* m = Place("mesh/box.x", 0, 0, 10, &specs_);
  struct visit_t {
    std::vector<std::string> frames;
    int containers = 0, subsets = 0;
  } visit;
  // The visitor is called with a frame alone, with a container, or with a subset. Returning -1 for
  // top leaves out top's own container but not its child frames, so only the child's box is
  // counted.
  const int result = m->EnumFrames(
      [](CModel*, D3DXFRAME* f, D3DMesh* c, SModelSubset* s, void* v) {
        auto* seen = static_cast<visit_t*>(v);
        if (s) return ++seen->subsets, 1;
        if (c) return ++seen->containers, 1;
        seen->frames.emplace_back(f->Name ? f->Name : "");
        return std::string(f->Name ? f->Name : "") == "top" ? -1 : 2;
      },
      &visit);
  EXPECT_EQ(result, 1);
  ASSERT_GE(visit.frames.size(), 2u);
  EXPECT_NE(std::find(visit.frames.begin(), visit.frames.end(), "child"), visit.frames.end());
  EXPECT_EQ(visit.containers, 1);  // the child's box only
  EXPECT_EQ(visit.subsets, 1);     // its one material
}

TEST_F(ModelDrawTest, SharedObjectKeepsOneRecordAndIndexListsAreTheMaterialsVertices) {
  D3DObject* o = Preload(kBox, "mesh/box.x");
  CModel* a = Place("mesh/box.x", 0, 0, 10, &specs_);
  CModel* b = Place("mesh/box.x", 0, 0, 20, &specs_);
  EXPECT_EQ(a->object, o);
  EXPECT_EQ(b->object, o);
  SModelObjectInfo* info = a->Info();
  ASSERT_NE(info, nullptr);
  // The child frame sits at y 3 and its box has a half-height of 0.5, so the top is 3.5. The big
  // box gives -1, and the centre is (3.5 - 1) / 2 = 1.25.
  EXPECT_NEAR(info->maximum.y, 3.5f, 1e-5f);  // the child box, 3 above
  EXPECT_NEAR(info->minimum.y, -1.0f, 1e-5f);
  EXPECT_NEAR(info->centre.y, 1.25f, 1e-5f);
  // The big box: every quad has its own four corners, so a material's four faces (two quads) use
  // eight vertices.
  D3DMesh* c = static_cast<D3DMesh*>(o->Root()->pMeshContainer);
  if (!c) c = static_cast<D3DMesh*>(o->Root()->pFrameFirstChild->pMeshContainer);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->subsets, nullptr);
  for (DWORD i = 0; i < c->NumMaterials; ++i) {
    EXPECT_EQ(c->subsets[i].indices.size(), 8u);
    EXPECT_TRUE(std::is_sorted(c->subsets[i].indices.begin(), c->subsets[i].indices.end()));
  }
  EXPECT_EQ(c->subset_uses, 1);
}

// A figure made of an object that another figure already placed and advanced (whose root holds that
// figure's drawing world) starts from the matrix it is given, or from none: a shared object, one
// duplicated on request and one duplicated because it is animated alike.
TEST_F(ModelDrawTest, ASecondFigureStartsFromItsOwnMatrixNotTheFirstFiguresWorld) {
  // The two position keys move top from y 0 to y 1, which gives the object an animation
  // controller; kBox alone has none.
  const std::string animated = std::string(kBox) + "key RUN top position 0 0 0 0\nkey RUN top position 4800 0 1 0\n";
  struct case_t {
    const char* name;
    const char* source;
    bool duplicate;
  };
  const case_t cases[] = {
      {"mesh/shared.x", kBox, false},
      {"mesh/duplicated.x", kBox, true},
      {"mesh/animated.x", animated.c_str(), false},
  };
  D3DXMATRIX identity, given;
  D3DXMatrixIdentity(&identity);
  D3DXMatrixScaling(&given, 2, 2, 2);
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    D3DObject* o = Preload(c.source, c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Controller() != nullptr, c.source != kBox);
    CModel* first = Place(c.name, 5, 0, 10, &specs_);
    if (first->object != o) {
      // An animated object goes to each figure as a copy: the first figure's copy is the one the
      // second finds, as when the first figure loaded the file.
      std::erase(objects_, o);
      // Taken off the fixture's list before the release, so that the list no longer holds a
      // pointer whose reference is gone.
      o->Release();
    }
    CModel::AdvanceAll(0.1, nullptr);
    // A precondition, not the result: the root must hold the first figure's world by now, or the
    // loads below would have nothing wrong to pick up.
    ASSERT_EQ(std::memcmp(&first->object->root_transform, &first->world, sizeof(D3DXMATRIX)), 0);
    const D3DXMATRIX* const matrices[] = {nullptr, &given};
    for (const D3DXMATRIX* matrix : matrices) {
      auto* second = new CModel;
      models_.push_back(second);
      ASSERT_EQ(second->Load(c.name, &specs_, matrix, c.duplicate), D3D_OK) << log_;
      // Sharing happens in the first case only: asking for a duplicate or having a controller each
      // gives the second figure an object of its own.
      EXPECT_EQ(second->object == first->object, !c.duplicate && c.source == kBox);
      const D3DXMATRIX& want = matrix ? *matrix : identity;
      EXPECT_EQ(std::memcmp(&second->adjustment, &want, sizeof(D3DXMATRIX)), 0) << (matrix ? "given" : "none");
    }
  }
}

TEST_F(ModelDrawTest, TheRecordsBoxHoldsTheTurnedVerticesNotTheTurnedCornersOfTheirBox) {
  // Four vertices of a unit cube (every other corner), turned 45 degrees about y and then x: the
  // box of the turned vertices starts at y = 0, that of the turned cube at y = -0.5.
  D3DObject* o =
      Preload("material m 1 1 1 1\nframe top\n  grid g 0 0 1 1 1 heights 0 1 1 0 material m\nend\n", "mesh/turned.x");
  D3DXMATRIX about_y, about_x;
  D3DXMatrixRotationY(&about_y, D3DX_PI / 4);
  D3DXMatrixRotationX(&about_x, D3DX_PI / 4);
  // Set before Place, because loading the model is what builds the record with the box.
  o->SetLocalMatrix(o->Root(), about_y * about_x);
  std::vector<subset_spec_t> one{{1, 0, 0x1}};
  CModel* m = Place("mesh/turned.x", 0, 0, 10, &one);
  SModelObjectInfo* info = m->Info();
  ASSERT_NE(info, nullptr);
  // The grid's vertices are (0,0,0), (1,1,0), (0,1,1) and (1,0,1). The second ends at y 0.7071 +
  // 0.5 = 1.2071 and the fourth at x 1.4142, y 0. The cube corner (0,0,1) would reach y -0.5, but
  // no vertex lies there.
  EXPECT_NEAR(info->minimum.y, 0.0f, 1e-5f);
  EXPECT_NEAR(info->minimum.z, 0.0f, 1e-5f);
  EXPECT_NEAR(info->maximum.x, 1.41421356f, 1e-5f);
  EXPECT_NEAR(info->maximum.y, 1.20710678f, 1e-5f);
}

TEST_F(ModelDrawTest, MeshWithLongIndicesFailsTheLoadWithALoggedLine) {
  D3DObject* o = Preload("material m 1 1 1 1\nbox b -1 -1 -1 1 1 1 material m\n", "mesh/long.x");
  D3DMesh* c = static_cast<D3DMesh*>(o->Root()->pMeshContainer);
  if (!c) c = static_cast<D3DMesh*>(o->Root()->pFrameFirstChild->pMeshContainer);
  ASSERT_NE(c, nullptr);
  IDirect3DDevice9* device = nullptr;
  c->Mesh()->GetDevice(&device);
  ID3DXMesh* wide = nullptr;
  ASSERT_EQ(c->Mesh()->CloneMesh(D3DXMESH_32BIT, c->Mesh()->Declaration().data(), device, &wide), D3D_OK);
  // GetDevice added a reference, which is given back here. The container's reference to the
  // short-index mesh is dropped next, and the container then owns the clone.
  device->Release();
  c->Mesh()->Release();
  c->MeshData.pMesh = wide;
  auto* m = new CModel;
  EXPECT_LT(m->Load("mesh/long.x", &specs_, nullptr, false), 0);
  EXPECT_EQ(m->object, nullptr);
  EXPECT_NE(log_.find("32-bit"), std::string::npos) << log_;
  EXPECT_EQ(o->info, nullptr);
  m->Release();
}

TEST_F(ModelDrawTest, BoundingBoxOfFramesTakesTheirWorlds) {
  D3DObject* o = Preload(kBox, "mesh/box.x");
  Place("mesh/box.x", 0, 0, 10, &specs_);
  o->root_transform = *D3DXMatrixTranslation(&o->root_transform, 5, 0, 0);
  // Carries root_transform down into the frames' world matrices, which the bounding box uses; x -1
  // to 1 then becomes 4 to 6.
  o->UpdateFrames();
  D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  EXPECT_EQ(ComputeBoundingBoxMesh(o, o->Root(), &lo, &hi), D3D_OK);
  EXPECT_NEAR(lo.x, 4.0f, 1e-5f);
  EXPECT_NEAR(hi.x, 6.0f, 1e-5f);
  EXPECT_NEAR(hi.y, 3.5f, 1e-5f);
}

}  // namespace
