// Drawing articulated figures on a device that records every draw with its states: what is not
// drawn, the kinds list and the blend states of each kind, states set once for a run of parts,
// vertices snapped under point filtering, the cell map's filters, the stencil references of many
// figures in one scope, the silhouette overlay, the clip rectangle and every saved state put back.
#include <cstring>
#include <limits>
#include <memory>

#include "platform/d3d9/null_backend.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_preprocess.h"
#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

using articulated::CArticulated;
using articulated::PartState;

// The states are copied with each draw because the device's own go on changing: once a pass or a
// scope has ended, the device no longer shows what a draw was made with.
struct Drawn {
  std::array<DWORD, D3DRS_COUNT> render{};
  std::array<DWORD, D3DSAMP_COUNT> sampler{};
  DWORD stage1_colour_op = 0;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT vertices = 0;
  UINT primitives = 0;
  float x0 = 0;  // the first vertex
  D3DCOLOR colour0 = 0;
};

// Stands where a graphics backend would and passes both calls on to NullBackend, so the device
// behaves as without it. The tests read the draws in the order they were made and empty the list
// themselves when they need a fresh count.
class DrawRecorder final : public d3d9::NullBackend {
 public:
  HRESULT Clear(d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override {
    // The flags are a bit mask, so a clear of depth and stencil together counts as well; clears
    // that leave the stencil alone do not.
    if ((flags & D3DCLEAR_STENCIL) != 0) ++stencil_clears;
    return NullBackend::Clear(state, count, rects, flags, color, z, stencil);
  }
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    Drawn d;
    d.render = state.render;
    d.sampler = state.sampler[0];
    d.stage1_colour_op = state.stage[1][D3DTSS_COLOROP];
    d.type = call.type;
    d.vertices = call.vertex_count;
    d.primitives = call.primitive_count;
    std::memcpy(&d.x0, call.vertices, sizeof(float));
    // The colour is read 16 bytes into the first vertex, behind the room of four 4-byte floats. A
    // change of the vertex layout has to be followed here.
    std::memcpy(&d.colour0, call.vertices + 16, sizeof(D3DCOLOR));
    draws.push_back(d);
    return NullBackend::Draw(state, call);
  }
  std::vector<Drawn> draws;
  int stencil_clears = 0;
};

class ArticulatedDrawTest : public SsEnv {
 protected:
  // The fixture creates its device itself in SetUp, on the recorder.
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    SsEnv::SetUp();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    auto backend = std::make_unique<DrawRecorder>();
    // The pointer is taken before the backend is moved into the device, which owns it from then
    // on. It is good only as long as that device lives.
    recorder_ = backend.get();
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    device_ = app_->device;

    // Parts in drawing order: "first" and "second" mix, "glow" add, "shade" mul.
    const Texts parts = {Part("first", 0, -1), Part("second", 1, -1), Part("glow", 2, -1, "", "add"),
                         Part("shade", 3, -1, "", "mul")};
    // The PRIO keys 0 to 3 fix the order of the draw list, and the tests rely on it: drawList[0]
    // is "first", drawList[2] is "glow", and the colour draws come out in the same order.
    WriteProject("fig", {{"body", Pack("body", parts,
                                       {Anime("STAND", {PartAnime("first", {Attr("PRIO", {Key(0, "0")})}),
                                                        PartAnime("second", {Attr("PRIO", {Key(0, "1")})}),
                                                        PartAnime("glow", {Attr("PRIO", {Key(0, "2")})}),
                                                        PartAnime("shade", {Attr("PRIO", {Key(0, "3")})})})})}});
    figure_ = CArticulated::Create("fig");
    ASSERT_TRUE(figure_);
    figure_->Advance(0.0);
    figure_->screenX = 100.3f, figure_->screenY = 100.0f, figure_->screenZ = 0.5f;
    // The position is set field by field, so the figure is marked by hand to have its transform
    // worked out again at the next draw. The flag also shows whether a draw updated the figure.
    figure_->transformDirty = true;
    // The caller's states: linear filters, alpha testing above the reference.
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  }
  void Release() override { figure_.reset(); }

  // The draws of the colour pass: those with colour writes on.
  std::vector<Drawn> ColourDraws() const {
    // The depth pass draws with a write mask of 0, so the mask alone tells the passes apart. The
    // order of the draws is kept.
    std::vector<Drawn> out;
    for (const Drawn& d : recorder_->draws)
      if (d.render[D3DRS_COLORWRITEENABLE] != 0) out.push_back(d);
    return out;
  }
  // Each call opens a scope of its own around one figure, and the states are put back when it
  // returns. An empty kinds list draws every kind.
  void DrawAll(const std::vector<int>& kinds, int alpha_ref = 0) {
    articulated::CRenderPreprocess scope(nullptr, alpha_ref);
    figure_->Draw(scope, kinds);
  }

  DrawRecorder* recorder_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  std::shared_ptr<CArticulated> figure_;
};

// A figure that is skipped must keep its dirty flag: were it cleared without an update, the figure
// would come back into view with an old transform.
TEST_F(ArticulatedDrawTest, HiddenTransparentInvisibleOrOutOfDepthFiguresAreNeitherUpdatedNorDrawn) {
  struct Case {
    const char* what;
    float opacity;
    std::uint32_t colour;
    bool visible;
    float z;  // the screen depth of a figure placed in 2D
  };
  // NaN compares false with both planes, so a test for "below 0 or above 1" would let it through;
  // the depth has to be found inside the range to count.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"opacity 0", 0.0f, 0xFFFFFFFFu, true, 0.5f},
                        {"colour alpha 0", 1.0f, 0x00FFFFFFu, true, 0.5f},
                        {"not visible", 1.0f, 0xFFFFFFFFu, false, 0.5f},
                        {"in front of the near plane", 1.0f, 0xFFFFFFFFu, true, -0.01f},
                        {"behind the far plane", 1.0f, 0xFFFFFFFFu, true, 1.01f},
                        {"at no depth", 1.0f, 0xFFFFFFFFu, true, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    figure_->parts.opacity = c.opacity;
    figure_->SetColor(c.colour);
    figure_->parts.visible = c.visible;
    figure_->screenZ = c.z;
    figure_->transformDirty = true;
    DrawAll({});
    // The list needs no clearing between these cases, since a single draw in any of them is
    // already a failure.
    EXPECT_TRUE(recorder_->draws.empty());
    EXPECT_TRUE(figure_->transformDirty) << "not updated";
  }
  // Both planes belong to the range: a depth of exactly 0 or 1 is still drawn, and the update
  // clears the flag.
  for (const float z : {0.0f, 1.0f}) {
    SCOPED_TRACE(z);
    figure_->parts.opacity = 1.0f;
    figure_->SetColor(0xFFFFFFFFu);
    figure_->parts.visible = true;
    figure_->screenZ = z;
    figure_->transformDirty = true;
    recorder_->draws.clear();
    DrawAll({});
    EXPECT_FALSE(recorder_->draws.empty());
    EXPECT_FALSE(figure_->transformDirty);
  }
}

TEST_F(ArticulatedDrawTest, TheKindsListChoosesThePartsAndEachKindItsBlend) {
  // Kind 1 takes the mix parts and 4 the mul part. With "glow" left out, "shade" moves up to index
  // 2 of the colour draws; with all kinds drawn below, index 2 is "glow".
  DrawAll({1, 4});
  auto colour = ColourDraws();
  ASSERT_EQ(colour.size(), 3u) << "first, second and shade; glow (add) is left out";
  EXPECT_EQ(colour[0].render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(colour[0].stage1_colour_op, static_cast<DWORD>(D3DTOP_DISABLE));
  // Multiply: the destination times the source colour, stage 1 fading toward white.
  EXPECT_EQ(colour[2].render[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(colour[2].render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_SRCCOLOR));
  EXPECT_EQ(colour[2].render[D3DRS_SEPARATEALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(colour[2].stage1_colour_op, static_cast<DWORD>(D3DTOP_BLENDCURRENTALPHA));
  EXPECT_EQ(colour[2].render[D3DRS_TEXTUREFACTOR], 0xFFFFFFFFu);
  for (const Drawn& d : colour) {
    // The colour pass leaves the depth test off and draws only where the stencil equals the
    // reference, which the depth pass has marked before it. The passes therefore cannot change
    // places.
    EXPECT_EQ(d.render[D3DRS_STENCILFUNC], static_cast<DWORD>(D3DCMP_EQUAL));
    EXPECT_EQ(d.render[D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
  }

  recorder_->draws.clear();
  DrawAll({});
  colour = ColourDraws();
  ASSERT_EQ(colour.size(), 4u);
  EXPECT_EQ(colour[2].render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE)) << "add";
  EXPECT_EQ(colour[2].render[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // The depth pass: last to first, no colour, a strict depth test that marks the stencil.
  ASSERT_EQ(recorder_->draws.size(), 8u);
  // Draws 0 to 3 are the depth pass and 4 to 7 the colour pass. "shade", the last part, opens the
  // first and closes the second, hence the comparison of draws 0 and 7.
  const Drawn& depth = recorder_->draws[0];
  EXPECT_EQ(depth.render[D3DRS_COLORWRITEENABLE], 0u);
  EXPECT_EQ(depth.render[D3DRS_ZFUNC], static_cast<DWORD>(D3DCMP_LESS));
  EXPECT_EQ(depth.render[D3DRS_STENCILPASS], static_cast<DWORD>(D3DSTENCILOP_REPLACE));
  EXPECT_EQ(depth.x0, recorder_->draws[7].x0) << "the depth pass starts with the last part";
}

TEST_F(ArticulatedDrawTest, AnAlphaReferenceDrawsEachDepthPartTwice) {
  DrawAll({1}, 128);
  // first and second, each twice in the depth pass, then once each in the colour pass.
  ASSERT_EQ(recorder_->draws.size(), 6u);
  // The two depth draws share the reference but split the pixels between them: alpha 129 and up
  // passes the first and writes depth, 128 and below passes the second and writes none. No pixel
  // passes both.
  EXPECT_EQ(recorder_->draws[0].render[D3DRS_ALPHAREF], 128u);
  EXPECT_EQ(recorder_->draws[0].render[D3DRS_ALPHAFUNC], static_cast<DWORD>(D3DCMP_GREATER));
  EXPECT_EQ(recorder_->draws[0].render[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(recorder_->draws[1].render[D3DRS_ALPHAFUNC], static_cast<DWORD>(D3DCMP_LESSEQUAL));
  EXPECT_EQ(recorder_->draws[1].render[D3DRS_ZWRITEENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(ColourDraws().size(), 2u);
}

TEST_F(ArticulatedDrawTest, ARunOfOneKindSetsItsBlendOnce) {
  // DrawPart is called here without Draw, so the update that Draw would make comes first. Its last
  // argument picks the pass: 2 is the colour pass, 1 the depth pass.
  figure_->Update();
  articulated::CRenderPreprocess scope(nullptr, 0);
  auto& list = figure_->parts.drawList;
  ASSERT_EQ(list.size(), 4u);
  figure_->DrawPart(scope, {}, *list[0], 2);
  // A value no mix part sets is slipped in behind the scope's back. If the next mix part set its
  // blend again, the recorded draw would show INVSRCALPHA instead of ZERO.
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  figure_->DrawPart(scope, {}, *list[1], 2);
  EXPECT_EQ(recorder_->draws.back().render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ZERO))
      << "the second mix part left the blend states alone";
  // The step from mix to add ends the run, so the blend states are set anew and the slipped-in
  // value is gone.
  figure_->DrawPart(scope, {}, *list[2], 2);
  EXPECT_EQ(recorder_->draws.back().render[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
}

TEST_F(ArticulatedDrawTest, PointFilteringSnapsTheVerticesToPixelCentres) {
  figure_->Update();
  PartState& part = *figure_->parts.drawList[0];
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // The scope looks at the caller's filter when it is built, so the sampler state has to be set
  // before this line.
  articulated::CRenderPreprocess point(nullptr, 0);
  EXPECT_TRUE(point.pointFiltering);
  part.vertices[0].x = 10.3f;
  part.vertices[1].x = 10.6f;
  part.vertices[2].y = 7.5f;
  figure_->DrawPart(point, {}, part, 2);
  EXPECT_FLOAT_EQ(part.vertices[0].x, 10.3f) << "only the depth pass snaps";
  figure_->DrawPart(point, {}, part, 1);
  // The results fit rounding to the nearest whole number and taking off 0.5: 10.3 gives 10 and
  // 9.5, 10.6 gives 11 and 10.5. 7.5 gives 8 and is back at 7.5, so a snapped vertex stays put
  // when it is snapped again.
  EXPECT_FLOAT_EQ(part.vertices[0].x, 9.5f);
  EXPECT_FLOAT_EQ(part.vertices[1].x, 10.5f);
  EXPECT_FLOAT_EQ(part.vertices[2].y, 7.5f);
  // The snapping changes the part's own vertices, and the draw is made from the changed ones.
  EXPECT_FLOAT_EQ(recorder_->draws.back().x0, 9.5f);
}

TEST_F(ArticulatedDrawTest, TheCellMapsFiltersOverrideOnlyWithLinear) {
  figure_->Update();
  PartState& part = *figure_->parts.drawList[0];
  // A reference into the figure's project, so the settings changed in the loop reach the next
  // DrawPart.
  SsCellMap& map = *figure_->project->cellList[0];
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  struct Case {
    bool override_settings;
    SsFilterMode mode;
    DWORD filter;
  };
  const Case cases[] = {{true, SsFilterMode::kNearest, D3DTEXF_POINT},
                        {true, SsFilterMode::kLinear, D3DTEXF_LINEAR},
                        {false, SsFilterMode::kLinear, D3DTEXF_POINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    map.overrideTexSettings = c.override_settings;
    map.filterMode = c.mode;
    // A new scope for each case puts back the filters of the case before, so that the caller's
    // point filter is in force again for the third one.
    articulated::CRenderPreprocess scope(nullptr, 0);
    figure_->DrawPart(scope, {}, part, 2);
    EXPECT_EQ(recorder_->draws.back().sampler[D3DSAMP_MAGFILTER], c.filter);
    EXPECT_EQ(recorder_->draws.back().sampler[D3DSAMP_MINFILTER], c.filter);
    EXPECT_EQ(recorder_->draws.back().sampler[D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_CLAMP));
  }
}

TEST_F(ArticulatedDrawTest, ManyFiguresInOneSceneScopeClearTheStencilWhenTheReferenceWraps) {
  articulated::ClipRect clip = articulated::clip_rect_from_bounds(50, 50, 150, 150);
  articulated::detail::CRenderPreprocess3D scope(nullptr, 0, clip);
  std::vector<DWORD> refs;
  // One figure drawn 256 times stands for 256 figures, as each Draw takes the next reference. The
  // list is emptied each time so that draws[0] is that figure's first draw.
  for (int i = 0; i < 256; ++i) {
    recorder_->draws.clear();
    figure_->Draw(scope, {1});
    ASSERT_FALSE(recorder_->draws.empty());
    refs.push_back(recorder_->draws[0].render[D3DRS_STENCILREF]);
  }
  // Eight stencil bits hold 255 at most. Draw 255 uses that value and draw 256 starts again at 1,
  // which needs a clear, or it would match the marks of the first figure. The other clear of the
  // two is not for the wrap.
  EXPECT_EQ(recorder_->stencil_clears, 2);
  EXPECT_EQ(refs[0], 1u);
  EXPECT_EQ(refs[254], 255u);
  EXPECT_EQ(refs[255], 1u);
  EXPECT_EQ(recorder_->draws[0].render[D3DRS_STENCILENABLE], static_cast<DWORD>(TRUE));
}

TEST_F(ArticulatedDrawTest, ASilhouetteDrawsOneOverlayInsteadOfTheParts) {
  figure_->parts.silhouetteColor = 0x80102030u;
  articulated::ViewCapture view;
  articulated::capture_view(view);
  {
    articulated::CExternalTransformRenderPreprocess3D scope(view, {60.0f, 70.0f, 140.0f, 130.0f}, 0);
    figure_->Draw(scope, {});
  }
  const auto colour = ColourDraws();
  ASSERT_EQ(colour.size(), 1u);
  EXPECT_EQ(colour[0].type, D3DPT_TRIANGLEFAN);
  // A fan of two triangles is one rectangle, drawn once for the whole figure.
  EXPECT_EQ(colour[0].primitives, 2u);
  EXPECT_EQ(colour[0].colour0, 0x80102030u) << "alpha byte 128";
  // The bound 60 is widened by 2 to a clip edge of 58, and 58 - 0.5 is 57.5.
  EXPECT_FLOAT_EQ(colour[0].x0, 57.5f) << "the clip rectangle's left - 0.5";
  // Four depth draws, one for each part, and the single overlay.
  EXPECT_EQ(recorder_->draws.size(), 5u) << "the depth pass still marks the parts";
}

TEST_F(ArticulatedDrawTest, AFigureOnTheGroundFollowsTheScreenMatrixsGeneration) {
  using articulated::CRenderPreprocess;
  figure_->parts.groundHeight = 0.0f;
  D3D_SetViewMatrix({0, 5, -10}, {0, 0, 0}, {0, 1, 0});
  // The screen matrices are worked out from the view, so this has to follow each change of it and
  // come before the draw.
  D3D_UpdateScreenMatrices();
  DrawAll({});
  const int seen = CRenderPreprocess::ProjectionGeneration();
  EXPECT_NE(seen, 0);
  // The figure keeps the generation it was last projected with. A difference from the current one
  // tells it that the camera has moved, even when nothing of its own has changed.
  EXPECT_EQ(figure_->parts.projectionGeneration, seen);
  DrawAll({});
  EXPECT_EQ(CRenderPreprocess::ProjectionGeneration(), seen) << "the same screen matrix";
  D3D_SetViewMatrix({0, 6, -10}, {0, 0, 0}, {0, 1, 0});
  D3D_UpdateScreenMatrices();
  DrawAll({});
  EXPECT_NE(CRenderPreprocess::ProjectionGeneration(), seen);
  EXPECT_EQ(figure_->parts.projectionGeneration, CRenderPreprocess::ProjectionGeneration());
}

TEST(ArticulatedClipRect, BoundsAreTruncatedAndWidenedInsideTheScreen) {
  struct Case {
    float l, t, r, b;
    int left, top, right, bottom;
  };
  // The fraction is dropped first, then each side moves out by 2 and is held to the screen: 10.7
  // gives 10 and 8, 100.9 gives 100 and 102. In the second case 1 - 2 is held at 0 and 719 + 2 at
  // 720.
  const Case cases[] = {{10.7f, 5.2f, 100.9f, 50.1f, 8, 3, 102, 52}, {-5.0f, 1.0f, 2000.0f, 719.5f, 0, 0, 1280, 720}};
  for (const Case& c : cases) {
    const articulated::ClipRect clip = articulated::clip_rect_from_bounds(c.l, c.t, c.r, c.b);
    EXPECT_EQ(clip.left, c.left);
    EXPECT_EQ(clip.top, c.top);
    EXPECT_EQ(clip.right, c.right);
    EXPECT_EQ(clip.bottom, c.bottom);
    EXPECT_TRUE(clip.valid);
  }
}

TEST_F(ArticulatedDrawTest, EverySavedStateIsBackAfterTheScope) {
  // Unusual values, so that a scope putting back defaults instead of what it found would be
  // noticed.
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  device_->SetRenderState(D3DRS_STENCILREF, 7);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
  device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678u);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  // This must be a copy; a reference, as used for the state afterwards, would compare the device
  // with itself.
  const d3d9::DeviceState before = device_->State();
  {
    articulated::ViewCapture view;
    articulated::capture_view(view);
    articulated::CExternalTransformRenderPreprocess3D scope(view, {0.0f, 0.0f, 300.0f, 300.0f}, 247);
    figure_->Draw(scope, {});
    // The second draw takes the overlay's path, so its states have to be put back by the same
    // scope too.
    figure_->parts.silhouetteColor = 0xFF000000u;
    figure_->Draw(scope, {});
  }
  const d3d9::DeviceState& after = device_->State();
  for (DWORD i = 0; i < D3DRS_COUNT; ++i) EXPECT_EQ(after.render[i], before.render[i]) << "render state " << i;
  EXPECT_EQ(after.sampler[0], before.sampler[0]);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(after.stage[s], before.stage[s]) << "stage " << s;
  EXPECT_EQ(after.fvf, before.fvf);
  EXPECT_EQ(after.textures[0].get(), before.textures[0].get());
  // Makes sure that the states did not match merely because nothing was drawn.
  EXPECT_GT(recorder_->draws.size(), 8u);
}

}  // namespace
}  // namespace ss_test
