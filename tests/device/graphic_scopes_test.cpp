// The scoped state savers over the null device.
#include <gtest/gtest.h>

#include <stdexcept>

#include "device/d3d/graphic_scopes.h"
#include "platform/d3d9/null_backend.h"

namespace {

using namespace sorvane::graphic;

class GraphicScopesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    d_ = app_.device;
  }
  DWORD Render(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    d_->GetRenderState(s, &v);
    return v;
  }
  DWORD Sampler(D3DSAMPLERSTATETYPE s) {
    DWORD v = 0;
    d_->GetSamplerState(0, s, &v);
    return v;
  }
  D3DApplication app_;
  IDirect3DDevice9* d_ = nullptr;
};

TEST_F(GraphicScopesTest, NestedScopesRestoreTheOuterValueLast) {
  d_->SetRenderState(D3DRS_ALPHAREF, 1);
  {
    render_state_scope_t outer(D3DRS_ALPHAREF, 2);
    {
      render_state_scope_t inner(D3DRS_ALPHAREF, 3);
      EXPECT_EQ(Render(D3DRS_ALPHAREF), 3u);
    }
    EXPECT_EQ(Render(D3DRS_ALPHAREF), 2u);
  }
  EXPECT_EQ(Render(D3DRS_ALPHAREF), 1u);
}

TEST_F(GraphicScopesTest, LeavingThroughAnExceptionRestoresEverything) {
  d_->SetFVF(0x142);
  try {
    scope_2d_t scope;
    filter_scope_t filter(D3DTEXF_LINEAR);
    EXPECT_EQ(Render(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    DWORD fvf = 0;
    d_->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x44u);
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Render(D3DRS_SRCBLEND), D3DBLEND_ONE);
  EXPECT_EQ(Render(D3DRS_DESTBLEND), D3DBLEND_ZERO);
  EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(Render(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), D3DTEXF_POINT);
  EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), D3DTEXF_POINT);
  DWORD fvf = 0;
  d_->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x142u);
}

TEST_F(GraphicScopesTest, BlendSetCaptureApplyAndWorldScope) {
  raw_blend_ex_t captured;
  ASSERT_TRUE(captured.capture());
  EXPECT_EQ(captured.src, D3DBLEND_ONE);
  {
    blend_scope_t blend(default_blend_ex);
    raw_blend_ex_t now;
    now.capture();
    EXPECT_EQ(now, default_blend_ex);
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 2.0f;
    world_scope_t world(m);
    D3DMATRIX got{};
    d_->GetTransform(D3DTS_WORLD, &got);
    EXPECT_EQ(got._11, 2.0f);
  }
  raw_blend_ex_t after;
  after.capture();
  EXPECT_EQ(after, captured);
  D3DMATRIX got{};
  d_->GetTransform(D3DTS_WORLD, &got);
  EXPECT_EQ(got._11, 1.0f);
}

}  // namespace
