// The drawing of field subsets on a device that draws nothing: scroll matrices, animation frames,
// the fade of a "@trans" wall on the sight ray, and the states a material sets while its subset draws
// and puts back after.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "device/mesh/vertex_element.h"
#include "field/field_draw_support.h"
#include "field/field_material_draw.h"
#include "field/field_model_draw.h"

namespace {

using fieldtest::event_t;
using fieldtest::Events;

// The matrix is in the row-vector layout of Direct3D texture transforms for two coordinates, so
// the offset stands in the third row, in _31 and _32.
TEST(ScrollMatrixTest, StageZeroTranslatesLaterStagesScaleAndTurn) {
  struct case_t {
    int stage;
    float u, v;
    double time;
    bool animated;
    float sx, sy, du, dv;
  };
  // The offset is speed times time with the whole part dropped: 0.25 * 3 = 0.75, and -0.5 * 3 =
  // -1.5 leaves -0.5, not 0.5. Stage 0 ignores `animated`; later stages are scaled by 0.98 with it
  // and by 0.6 and 0.5 without.
  const case_t cases[] = {
      {0, 0.25f, -0.5f, 3.0, false, 1, 1, 0.75f, -0.5f},  // fractional parts toward zero
      {0, 0.1f, 0.2f, 0.5, true, 1, 1, 0.05f, 0.1f},          {1, 0.25f, -0.5f, 3.0, false, 0.6f, 0.5f, 0.75f, -0.5f},
      {1, 0.25f, 0.5f, 1.0, true, 0.98f, 0.98f, 0.25f, 0.5f}, {2, 0, 0, 0.0, false, 0.6f, 0.5f, 0, 0},
  };
  for (const case_t& c : cases) {
    const D3DXMATRIX m = MakeScrollMatrix(c.stage, c.u, c.v, c.time, c.animated);
    // The turn is a fixed angle in radians, about 3.6 degrees, the same for each later stage and
    // at any time.
    const float turn = c.stage > 0 ? 0.0628319f : 0.0f;
    // The scale applies before the turn: sx multiplies the whole first row and sy the whole second
    // one.
    EXPECT_NEAR(m._11, c.sx * std::cos(turn), 1e-6) << c.stage;
    EXPECT_NEAR(m._12, c.sx * std::sin(turn), 1e-6) << c.stage;
    EXPECT_NEAR(m._21, -c.sy * std::sin(turn), 1e-6) << c.stage;
    EXPECT_NEAR(m._22, c.sy * std::cos(turn), 1e-6) << c.stage;
    EXPECT_NEAR(m._31, c.du, 1e-6) << c.stage;
    EXPECT_NEAR(m._32, c.dv, 1e-6) << c.stage;
    EXPECT_FLOAT_EQ(m._33, 1.0f);
  }
}

TEST(AnimationFrameTest, FrameOfTheMomentAndFrameZeroWithoutAPeriod) {
  struct case_t {
    std::size_t count;
    double time;
    float period;
    std::size_t frame;
  };
  // The frame is the fraction of the period times the count, rounded down: 0.26 * 4 = 1.04 gives
  // 1, and 1.3 wraps to 0.3 * 4 = 1.2, again 1. A negative, huge or NaN time gives 0. So does a
  // count of 0, where 0 is no valid index.
  const case_t cases[] = {
      {4, 0.0, 1.0f, 0},  {4, 0.26, 1.0f, 1},  {4, 0.99, 1.0f, 3},         {4, 1.3, 1.0f, 1},  // wraps
      {4, 5.0, 0.0f, 0},                                                                       // no period: frame 0
      {4, -1.0, 1.0f, 0}, {4, 1e300, 1.0f, 0}, {4, std::nan(""), 1.0f, 0}, {0, 1.0, 1.0f, 0},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(AnimationFrameAt(c.count, c.time, c.period), c.frame) << c.count << " " << c.time << " " << c.period;
}

// Checks drawing in two ways: through the states recorded with each draw event, and through what
// the device holds when the drawing is over.
class MaterialDrawTest : public fieldtest::FieldDrawTest {
 protected:
  // The device draws of the subsets of that category, in order.
  static std::vector<event_t> DrawsOf(int category) {
    std::vector<event_t> out;
    // -1 stands for "inside no subset". A subset event opens a category and a hook event closes
    // it, so draws made by a stage hook are not credited to the subset before it.
    int current = -1;
    for (const event_t& e : Events()) {
      if (e.kind == event_t::kSubset) current = e.value;
      if (e.kind == event_t::kHook) current = -1;
      if (e.kind == event_t::kDraw && current == category) out.push_back(e);
    }
    return out;
  }
  // Reads the device as it is now, unlike the render values in an event, which belong to the
  // moment of that draw.
  static DWORD State(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    D3DApplication::Instance()->device->GetRenderState(s, &v);
    return v;
  }
};

// A wall across the sight ray from the look-at point (0, 0, 0) to the eye (0, 10, −20).
constexpr const char* kWall =
    "material g 0.6 0.6 0.6 1\n"
    "material w 1 1 1 1\n"
    "plane ground -10 -10 10 10 0 material g\n"
    "box wall -3 0 -11 3 10 -9 material w\n";

// The ray passes z = -10 at height 5 and x = 0, in the middle of the box, so the wall hides the
// look-at point from the eye.
TEST_F(MaterialDrawTest, ATransWallOnTheSightRayFadesAndComesBack) {
  CFieldMap* map = LoadMap(kWall, "mesh/wall.x", "@material wall @trans 4 102");
  SModelSubset* wall = SubsetNamed(map, "wall");
  ASSERT_NE(wall, nullptr);
  auto* ext = dynamic_cast<SFieldMaterialExtend*>(wall->extend.get());
  ASSERT_NE(ext, nullptr);
  // The category to come back to after the fade, checked before the first advance can change it.
  ASSERT_EQ(wall->category, kBlendCopy);
  auto vertex_alpha = [&] {
    D3DXFRAME* f = map->model->object->Root();
    D3DMesh* c = nullptr;
    // The callback captures nothing and hands its find out through the void pointer, which
    // receives the address of `c`.
    map->model->EnumFrames(
        [](CModel*, D3DXFRAME*, D3DMesh* container, SModelSubset* s, void* out) {
          if (container && s && std::string(container->Name) == "wall") *static_cast<D3DMesh**>(out) = container;
          return 1;
        },
        &c);
    (void)f;
    ID3DXMesh* mesh = c->Mesh();
    const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
    // A D3DCOLOR lies in memory as blue, green, red, alpha, so the alpha is the byte at offset 3
    // of the element. The subset's first index picks a vertex that is surely the wall's.
    return mesh
        ->VertexData()[static_cast<std::size_t>(wall->indices.front()) * mesh->GetNumBytesPerVertex() + e->Offset + 3];
  };
  // Down to the level 0.4 in (1 − 0.4) / 2 = 0.3 s, drawn as "alpha" meanwhile.
  const float expected[] = {0.8f, 0.6f, 0.4f, 0.4f};
  // Each step takes off 2 * 0.1 = 0.2 until the level is reached. The fourth step shows that the
  // value stops at 0.4 and that the wall stays in the blended category while it rests there.
  for (float alpha : expected) {
    CModel::AdvanceAll(0.1, nullptr);
    EXPECT_NEAR(ext->trans_alpha, alpha, 1e-5);
    EXPECT_EQ(wall->category, kBlendAlpha);
  }
  // The level as a byte: 0.4 * 255 = 102, the number given in the material text.
  EXPECT_EQ(vertex_alpha(), 102);
  // Seen from the other side the ray is clear: back to 1 and its own category.
  D3D_SetViewMatrix(D3DXVECTOR3(0, 10, 20), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
  // The way back runs at the same rate: 0.4 + 2 * 0.2 = 0.8. A second such step would reach 1.2
  // and is held at 1, and only then does the wall return to its own category.
  CModel::AdvanceAll(0.2, nullptr);
  EXPECT_NEAR(ext->trans_alpha, 0.8f, 1e-5);
  EXPECT_EQ(wall->category, kBlendAlpha);
  CModel::AdvanceAll(0.2, nullptr);
  EXPECT_FLOAT_EQ(ext->trans_alpha, 1.0f);
  EXPECT_EQ(wall->category, kBlendCopy);
  EXPECT_EQ(vertex_alpha(), 255);
}

TEST_F(MaterialDrawTest, AFadedCopyWallLaysItsDepthFirstThenBlends) {
  CFieldMap* map = LoadMap(kWall, "mesh/fade.x", "@material wall @trans");
  RecordSubsets(map);
  // One step is enough to begin the fade, which moves the wall into the blended category that is
  // searched below.
  CModel::AdvanceAll(0.1, nullptr);
  // Drops what was recorded so far, so that the first event found belongs to this drawing.
  Events().clear();
  DrawFieldModel(map);
  // The wall, fading, draws in "alpha": its depth alone (ZERO / ONE), then blended without depth writes.
  const std::vector<event_t> draws = DrawsOf(kBlendAlpha);
  ASSERT_GE(draws.size(), 2u);
  // ZERO and ONE keep the target's colours as they are, while the depth is still written. The
  // blended draws after it are then tested against the wall's own depth and need not write any.
  EXPECT_EQ(draws[0].render[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(draws[0].render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(draws[0].render[D3DRS_ZWRITEENABLE], 1u);
  for (std::size_t i = 1; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].render[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA)) << i;
    EXPECT_EQ(draws[i].render[D3DRS_ZWRITEENABLE], 0u) << i;
  }
}

TEST_F(MaterialDrawTest, MaterialStatesHoldWhileTheSubsetDrawsAndGoAfter) {
  struct case_t {
    const char* text;
    std::function<void(const event_t&)> during;
  };
  // The depth bias is a float handed over as the bits of a DWORD. A @zbias of 2 becomes -2 /
  // 65536, negative and so toward the viewer.
  const DWORD bias = std::bit_cast<DWORD>(-2.0f / 65536.0f);
  // Each row's check runs on the ground's first draw. The wall in the same model has no entry and
  // serves afterwards as the witness that nothing leaked.
  const case_t cases[] = {
      {"@material ground @zbias 2", [&](const event_t& e) { EXPECT_EQ(e.render[D3DRS_DEPTHBIAS], bias) << "zbias"; }},
      {"@material ground @fog_disable @light_disable",
       [](const event_t& e) {
         EXPECT_EQ(e.render[D3DRS_FOGENABLE], 0u);
         EXPECT_EQ(e.render[D3DRS_LIGHTING], 0u);
       }},
      {"@material ground @scroll 2 0.1 0.2",
       [](const event_t& e) {
         EXPECT_EQ(e.stage[0][D3DTSS_TEXTURETRANSFORMFLAGS], static_cast<DWORD>(D3DTTFF_COUNT2));
         EXPECT_EQ(e.stage[1][D3DTSS_TEXTURETRANSFORMFLAGS], static_cast<DWORD>(D3DTTFF_COUNT2));
         // Both layers read coordinate set 0; they differ only by their texture matrices.
         EXPECT_EQ(e.stage[1][D3DTSS_TEXCOORDINDEX], 0u);
         EXPECT_EQ(e.stage[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE2X));
         EXPECT_EQ(e.stage[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
       }},
      {"@material ground @cull none",
       [](const event_t& e) { EXPECT_EQ(e.render[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_NONE)); }},
      {"@material ground @zenable false @zwrite false",
       [](const event_t& e) {
         EXPECT_EQ(e.render[D3DRS_ZENABLE], 0u);
         EXPECT_EQ(e.render[D3DRS_ZWRITEENABLE], 0u);
       }},
  };
  int n = 0;
  for (const case_t& c : cases) {
    ResetState();
    for (CFieldMap* m : maps_) m->Release();
    // The pointers have just been given up, so the list is emptied before LoadMap is called for
    // the next case.
    maps_.clear();
    const std::string path = "mesh/states" + std::to_string(n++) + ".x";
    CFieldMap* map = LoadMap(kWall, path.c_str(), c.text);
    RecordSubsets(map);
    // Fog and lighting start switched on, so that a row that disables them shows a change and the
    // checks after it show that they came back.
    app_->device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    app_->device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(1000.0f));
    app_->device->SetRenderState(D3DRS_LIGHTING, TRUE);
    Events().clear();
    DrawFieldModel(map);
    const std::vector<event_t> draws = DrawsOf(kBlendCopy);
    ASSERT_FALSE(draws.empty()) << c.text;
    // The ground comes first in the text and is drawn first; the wall's draw is the last of the
    // category.
    c.during(draws.front());
    // The wall of the same category draws after the ground without any of it.
    EXPECT_EQ(draws.back().render[D3DRS_DEPTHBIAS], 0u) << c.text;
    EXPECT_EQ(draws.back().render[D3DRS_FOGENABLE], 1u) << c.text;
    EXPECT_EQ(draws.back().stage[0][D3DTSS_TEXTURETRANSFORMFLAGS], 0u) << c.text;
    EXPECT_EQ(draws.back().stage[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE)) << c.text;
    EXPECT_EQ(draws.back().render[D3DRS_ZENABLE], 1u) << c.text;
    // From here the device itself is asked: the states must also be back once the whole model is
    // drawn, not just for the next subset.
    EXPECT_EQ(State(D3DRS_DEPTHBIAS), 0u) << c.text;
    EXPECT_EQ(State(D3DRS_LIGHTING), 1u) << c.text;
  }
}

// The wall held by one bone: the fade is written into the object's skinned copy, the mesh it draws.
TEST_F(MaterialDrawTest, ASkinnedTransWallFadesInTheMeshItDraws) {
  // The pairs after the three offsets are vertex and weight: vertices 0 to 23, the 24 corners of
  // the box with four to a side, each held fully by the one bone.
  const std::string source = std::string(kWall) +
                             "frame bone 0 0 0\n"
                             "end\n"
                             "skin bone 0 0 0 0 1 1 1 2 1 3 1 4 1 5 1 6 1 7 1 8 1 9 1 10 1 11 1 12 1 13 1 14 1 15 1 16 "
                             "1 17 1 18 1 19 1 20 1 21 1 22 1 23 1\n";
  CFieldMap* map = LoadMap(source, "mesh/skinned_wall.x", "@material wall @trans 4 102");
  SModelSubset* wall = SubsetNamed(map, "wall");
  ASSERT_NE(wall, nullptr);
  D3DMesh* c = nullptr;
  map->model->EnumFrames(
      [](CModel*, D3DXFRAME*, D3DMesh* container, SModelSubset* s, void* out) {
        if (container && s && std::string(container->Name) == "wall") *static_cast<D3DMesh**>(out) = container;
        return 1;
      },
      &c);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->Skin(), nullptr);
  // Three steps of 0.1 s reach the level 0.4 and the fourth stays there, so the alpha is settled
  // at 102 when it is read.
  for (int i = 0; i < 4; ++i) CModel::AdvanceAll(0.1, nullptr);
  ID3DXMesh* drawn = map->model->object->DrawingMesh(c);
  // The two meshes must differ, or the check below could not tell a fade written to the drawn copy
  // from one written to the source mesh.
  ASSERT_NE(drawn, c->Mesh());
  const D3DVERTEXELEMENT9* e = mesh::FindElement(drawn->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
  ASSERT_NE(e, nullptr);
  // Goes through all indices of the subset, since a fade written to only some vertices would show
  // as a gradient.
  for (std::uint16_t v : wall->indices)
    EXPECT_EQ(drawn->VertexData()[static_cast<std::size_t>(v) * drawn->GetNumBytesPerVertex() + e->Offset + 3], 102)
        << v;
}

TEST_F(MaterialDrawTest, NormalLightTurnsTheSubsetsNormalsTowardTheLight) {
  CFieldMap* map = LoadMap(kWall, "mesh/light.x", "@material wall @normal_light");
  SModelSubset* wall = SubsetNamed(map, "wall");
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // The light shines straight down, so the direction toward it is (0, 1, 0) and the y of the
  // normals must become 1, on the sides of the box too.
  light.Direction = {0, -1, 0};
  app_->device->SetLight(0, &light);
  app_->device->LightEnable(0, TRUE);
  app_->device->SetRenderState(D3DRS_LIGHTING, TRUE);
  // The normals are rewritten by the drawing itself; no advance of the models comes before it.
  DrawFieldModel(map);
  D3DMesh* c = nullptr;
  map->model->EnumFrames(
      [](CModel*, D3DXFRAME*, D3DMesh* container, SModelSubset* s, void* out) {
        if (container && s && std::string(container->Name) == "wall") *static_cast<D3DMesh**>(out) = container;
        return 1;
      },
      &c);
  ASSERT_NE(c, nullptr);
  ID3DXMesh* mesh = c->Mesh();
  const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_NORMAL, 0);
  ASSERT_NE(e, nullptr);
  for (std::uint16_t v : wall->indices) {
    // ReadElement gets room for four floats, although only the y of the normal is looked at.
    float f[4];
    mesh::ReadElement(mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex() + e->Offset,
                      e->Type, f);
    EXPECT_FLOAT_EQ(f[1], 1.0f) << v;
  }
  // The subset keeps the same 1.0 in its own words, stored as the bits of a float.
  EXPECT_EQ(wall->words[1], std::bit_cast<std::uint32_t>(1.0f));
}

}  // namespace
