// The scoped state savers over the null device.
#include <gtest/gtest.h>

#include <stdexcept>

#include "device/d3d/graphic_scopes.h"
#include "device/d3d/round_shadow_draw.h"
#include "platform/d3d9/null_backend.h"

namespace {

using namespace sorvane::graphic;

// Each test gets its own application and null device, so it starts from the Direct3D default
// states, which several tests expect to find again. The scopes take no device argument, so the
// device has to exist before one is built.
class GraphicScopesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    // A failed assertion here makes GoogleTest skip the test body, so no test runs with a null d_.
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
  // Borrowed from app_ without taking a reference, so the fixture must not release it.
  IDirect3DDevice9* d_ = nullptr;
};

// Each scope saves the value it finds: outer saves 1 and inner saves 2. C++ destroys them in
// reverse order, so the state goes 3, 2, 1.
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
  // Differs from the 0x44 that the 2D scope sets, so the last check can tell a restored format
  // from one left behind.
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
    // Unwinding runs both destructors before the handler is entered, filter first and then the 2D
    // scope.
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  // The test never set these states, so the expected values are the device's defaults: blend one
  // and zero, blending off, lighting on, point filters.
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
  // Taken before any scope exists, this is the reference that the state after the block is
  // compared with.
  raw_blend_ex_t captured;
  ASSERT_TRUE(captured.capture());
  EXPECT_EQ(captured.src, D3DBLEND_ONE);
  {
    blend_scope_t blend(default_blend_ex);
    raw_blend_ex_t now;
    now.capture();
    EXPECT_EQ(now, default_blend_ex);
    D3DMATRIX m{};
    // The default world matrix is the identity, so 2 on the diagonal shows that the scope's matrix
    // is in place, and 1 afterwards that the old one is back.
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

TEST_F(GraphicScopesTest, StreamAndIndexScopesPutBackTheBuffersTheyFound) {
  IDirect3DVertexBuffer9 *outer_vb = nullptr, *inner_vb = nullptr;
  IDirect3DIndexBuffer9 *outer_ib = nullptr, *inner_ib = nullptr;
  ASSERT_EQ(d_->CreateVertexBuffer(96, 0, 0x142, D3DPOOL_MANAGED, &outer_vb, nullptr), D3D_OK);
  ASSERT_EQ(d_->CreateVertexBuffer(96, 0, 0x142, D3DPOOL_MANAGED, &inner_vb, nullptr), D3D_OK);
  ASSERT_EQ(d_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &outer_ib, nullptr), D3D_OK);
  ASSERT_EQ(d_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &inner_ib, nullptr), D3D_OK);
  // The offset is not zero, so a scope that put back the buffer and stride but forgot the offset
  // would fail below.
  d_->SetStreamSource(0, outer_vb, 24, 24);
  d_->SetIndices(outer_ib);
  outer_vb->Release();  // the device's binding keeps them alive
  outer_ib->Release();
  // Read after the test dropped its own references. Later counts must equal this one, which shows
  // both a reference lost and one leaked by a scope.
  const ULONG bound = outer_vb->RefCount();
  {
    stream_scope_t stream(inner_vb, 0, 28);
    indices_scope_t indices(inner_ib);
    IDirect3DVertexBuffer9* vb = nullptr;
    UINT offset = 1, stride = 1;
    d_->GetStreamSource(0, &vb, &offset, &stride);
    EXPECT_EQ(vb, inner_vb);
    EXPECT_EQ(stride, 28u);
    // GetStreamSource adds a reference for the caller. It has to go back before the outer buffer's
    // count is compared or the buffers are freed.
    vb->Release();
    // Unbound, the outer buffer lives on by the scope's reference.
    EXPECT_EQ(outer_vb->RefCount(), bound);
  }
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  UINT offset = 0, stride = 0;
  d_->GetStreamSource(0, &vb, &offset, &stride);
  d_->GetIndices(&ib);
  EXPECT_EQ(vb, outer_vb);
  EXPECT_EQ(offset, 24u);
  EXPECT_EQ(stride, 24u);
  EXPECT_EQ(ib, outer_ib);
  // The references from the two getters must go first, or the count below would be one too high.
  vb->Release();
  ib->Release();
  EXPECT_EQ(outer_vb->RefCount(), bound);  // the scopes gave back the references they took
  {
    // Null buffers are accepted too, and the outer binding must still return when the scopes end.
    stream_scope_t empty(nullptr, 0, 0);
    indices_scope_t none(nullptr);
  }
  d_->GetStreamSource(0, &vb, &offset, &stride);
  EXPECT_EQ(vb, outer_vb);
  vb->Release();
  // Unbinding drops the last references to the outer buffers, so their pointers must not be used
  // from here on. The inner buffers still have the reference from their creation, released next.
  d_->SetStreamSource(0, nullptr, 0, 0);
  d_->SetIndices(nullptr);
  inner_vb->Release();
  inner_ib->Release();
}

TEST_F(GraphicScopesTest, DrawStateScopeSetsThe2DStatesAndRestoresThem) {
  // Each state gets a value other than the one the scope sets, so both the change and the return
  // are visible. Lighting and alpha blending need no call, as their defaults, on and off, already
  // differ.
  d_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  d_->SetRenderState(D3DRS_FOGENABLE, TRUE);
  d_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  d_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  {
    draw_state_scope_t scope;
    EXPECT_EQ(Render(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(Render(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(Render(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(Render(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  }
  EXPECT_EQ(Render(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
  EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Render(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Render(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
  EXPECT_EQ(Render(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(Render(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
}

TEST_F(GraphicScopesTest, TheShadowBatchDrawsOneIndexedListAndLeavesTheStatesAsTheyWere) {
  using namespace sorvane::core::ROUND_SHADOW;
  install_round_shadow_drawer();
  d_->SetFVF(0x44);
  d_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  shadow_t batch("no such picture");
  // Four corners of a unit square at y = 0, with texture coordinates that follow x and z.
  const vertex_t square[4] = {{0, 0, 0, 0x80FFFFFF, 0, 0},
                              {1, 0, 0, 0x80FFFFFF, 1, 0},
                              {0, 0, 1, 0x80FFFFFF, 0, 1},
                              {1, 0, 1, 0x80FFFFFF, 1, 1}};
  // Two triangles, 0-2-1 and 3-1-2, share the edge between corners 1 and 2.
  const std::uint16_t indices[6] = {0, 2, 1, 3, 1, 2};
  ASSERT_TRUE(batch.append(square, indices));
  // Reset right before the draw, so the counts are those of the draw alone: one call with 6 / 3 =
  // 2 triangles.
  d_->Backend().ResetStats();
  batch.draw();
  EXPECT_EQ(d_->Backend().Stats().draws, 1u);
  EXPECT_EQ(d_->Backend().Stats().primitives, 2u);
  DWORD fvf = 0;
  d_->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x44u);
  EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
  // Pairs with the install above, so that the drawer does not stay installed for later tests.
  uninstall_round_shadow_drawer();
}

}  // namespace
