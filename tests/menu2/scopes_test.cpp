// The toolkit's draw-state scope and clip scope over the null device.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "menu2/scope/clip_scope.h"
#include "menu2/scope/draw_state_scope.h"
#include "menu2_fixture.h"

namespace {

using menu2_test::Menu2Env;

// Every render state the draw-state scope touches, with the value it sets.
const std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> kScopeStates = {
    {D3DRS_CULLMODE, 3},
    {D3DRS_LIGHTING, 0},
    {D3DRS_ZENABLE, 1},
    {D3DRS_ZWRITEENABLE, 0},
    {D3DRS_ZFUNC, 8},
    {D3DRS_SRCBLEND, 5},
    {D3DRS_DESTBLEND, 6},
    {D3DRS_BLENDOP, 1},
    {D3DRS_ALPHABLENDENABLE, 1},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_ALPHAFUNC, 7},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_SCISSORTESTENABLE, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_STENCILFUNC, 8},
    {D3DRS_STENCILFAIL, 1},
    {D3DRS_STENCILZFAIL, 1},
    {D3DRS_STENCILPASS, 1},
};

// Tests here bracket a scope with a pair of helpers: SetOddStates before it, ExpectOddStates after
// it. A state the scope changes but fails to put back then shows up as a mismatch.
class ScopesTest : public Menu2Env {
 protected:
  // Puts every state the scope touches at a value it does not set, so a restore is visible.
  void SetOddStates() {
    // Each state gets its table value plus one: D3DRS_CULLMODE goes from 3 to 4, D3DRS_LIGHTING
    // from 0 to 1. The two stencil masks of 0xFFFFFFFF wrap round to 0, which still differs from
    // what the scope sets.
    for (const auto& [state, value] : kScopeStates) d_->SetRenderState(state, value == 1 ? 2 : value + 1);
    d_->SetSamplerState(0, D3DSAMP_ADDRESSU, 3);
    // Address V differs from address U, so a restore that swapped the two would be noticed.
    d_->SetSamplerState(0, D3DSAMP_ADDRESSV, 4);
    d_->SetSamplerState(0, D3DSAMP_MINFILTER, 3);
    d_->SetSamplerState(0, D3DSAMP_MAGFILTER, 3);
    d_->SetFVF(0x142);
  }
  // Works out the expected values with the same expression as SetOddStates, so the two must be
  // changed together.
  void ExpectOddStates() {
    for (const auto& [state, value] : kScopeStates) EXPECT_EQ(Render(state), value == 1 ? 2 : value + 1) << state;
    EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), 3u);
    EXPECT_EQ(Sampler(D3DSAMP_ADDRESSV), 4u);
    EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), 3u);
    EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), 3u);
    DWORD fvf = 0;
    d_->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x142u);
  }
};

TEST_F(ScopesTest, DrawStateScopeSetsTheToolkitStateAndPutsEverythingBack) {
  SetOddStates();
  IDirect3DVertexBuffer9* vb = nullptr;
  // The buffer is bound with a nonzero offset and stride, so both the unbinding inside the scope
  // and the full rebinding after it can be seen.
  ASSERT_EQ(d_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb), D3D_OK);
  d_->SetStreamSource(0, vb, 4, 16);
  TextureLoadDivisor = 2;
  // Both filter modes run on a single setup, so the second pass also starts from whatever the
  // first one restored.
  for (bool linear : {false, true}) {
    {
      menu2::draw_state_scope_t scope(linear);
      for (const auto& [state, value] : kScopeStates) EXPECT_EQ(Render(state), value) << state;
      EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), 1u);
      EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), linear ? 2u : 1u);
      EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), linear ? 2u : 1u);
      IDirect3DVertexBuffer9* bound = nullptr;
      UINT offset = 9, stride = 9;
      d_->GetStreamSource(0, &bound, &offset, &stride);
      EXPECT_EQ(bound, nullptr);
      EXPECT_EQ(TextureLoadDivisor, 1);
    }
    ExpectOddStates();
    IDirect3DVertexBuffer9* bound = nullptr;
    UINT offset = 0, stride = 0;
    d_->GetStreamSource(0, &bound, &offset, &stride);
    EXPECT_EQ(bound, vb);
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(stride, 16u);
    // GetStreamSource adds a reference to the buffer it returns, which has to be given back here.
    if (bound) bound->Release();
    EXPECT_EQ(TextureLoadDivisor, 2);
  }
  d_->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
  // The divisor is a global that outlives the test, so it is left at the value 1 for the tests
  // that follow.
  TextureLoadDivisor = 1;
}

// Unwinding runs the scope's destructor before the handler is entered. D3DRS_ZFUNC goes from 9 to
// the scope's 8, then to the draw's 4, and must end at 9 again.
TEST_F(ScopesTest, LeavingThroughAnExceptionRestoresEveryState) {
  SetOddStates();
  try {
    menu2::draw_state_scope_t scope(true);
    d_->SetRenderState(D3DRS_ZFUNC, 4);  // a draw changing a state the scope saved
    throw std::runtime_error("draw failed");
  } catch (const std::runtime_error&) {
  }
  ExpectOddStates();
}

TEST_F(ScopesTest, TheEndRestoresInTheReverseOrderOfSaving) {
  SetOddStates();
  try {
    menu2::draw_state_scope_t scope(false);
    // Dropping the changes made by the constructor leaves only those of the restore in the record.
    backend_->changes.clear();
    throw std::runtime_error("leave early");
  } catch (const std::runtime_error&) {
  }
  // The last changes are the render states backwards, after the four sampler states (magnification,
  // minification, address V, address U).
  std::vector<std::uint32_t> expected(4, d3d9::kDirtySamplers);
  // With 21 table entries and four sampler entries, the expected tail is 25 changes long.
  for (auto it = kScopeStates.rbegin(); it != kScopeStates.rend(); ++it)
    expected.push_back(d3d9::RenderStateGroup(it->first));
  const auto& changes = backend_->changes;
  // The restore may record more changes ahead of this tail, so only the end is compared. This must
  // stay an ASSERT, because a shorter list would put the iterator below before its beginning.
  ASSERT_GE(changes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint32_t>(changes.end() - static_cast<std::ptrdiff_t>(expected.size()), changes.end()),
            expected);
}

// Each scope saves what it finds when it is built: the outer one saves 7, the inner one 9. Both
// set 0, and leaving them in turn brings back 9 and then 7.
TEST_F(ScopesTest, NestedScopesRestoreTheOuterValueLast) {
  d_->SetRenderState(D3DRS_ALPHAREF, 7);
  {
    menu2::draw_state_scope_t outer(false);
    d_->SetRenderState(D3DRS_ALPHAREF, 9);
    {
      menu2::draw_state_scope_t inner(false);
      EXPECT_EQ(Render(D3DRS_ALPHAREF), 0u);
    }
    EXPECT_EQ(Render(D3DRS_ALPHAREF), 9u);
  }
  EXPECT_EQ(Render(D3DRS_ALPHAREF), 7u);
}

// The one value that is not put back as found: a saved 0 returns as 1.
TEST_F(ScopesTest, ASavedZeroDivisorComesBackAsOne) {
  TextureLoadDivisor = 0;
  { menu2::draw_state_scope_t scope(false); }
  EXPECT_EQ(TextureLoadDivisor, 1);
}

TEST_F(ScopesTest, ClipUsesTheScissorWhenTheDeviceHasIt) {
  // The capability bit is set before the scope is built, so that the scope takes the scissor path.
  app_->raster_caps |= D3DPRASTERCAPS_SCISSORTEST;
  RECT before{1, 2, 3, 4};
  d_->SetScissorRect(&before);
  {
    menu2::clip_scope_t clip;
    EXPECT_TRUE(clip.SetClip(RECT{10, 20, 110, 70}));
    EXPECT_TRUE(clip.ScissorActive());
    EXPECT_FALSE(clip.ViewportActive());
    RECT r{};
    d_->GetScissorRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 70);
    EXPECT_EQ(Render(D3DRS_SCISSORTESTENABLE), 1u);
  }
  RECT r{};
  d_->GetScissorRect(&r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(Render(D3DRS_SCISSORTESTENABLE), 0u);
}

// Without the capability bit the rectangle becomes a viewport: width 110 - 10 = 100 and height 70
// - 20 = 50. The scissor test has to stay off throughout.
TEST_F(ScopesTest, WithoutScissorTheViewportClipsAndComesBack) {
  app_->raster_caps &= ~D3DPRASTERCAPS_SCISSORTEST;
  D3DVIEWPORT9 before{};
  d_->GetViewport(&before);
  {
    menu2::clip_scope_t clip;
    EXPECT_TRUE(clip.SetClip(RECT{10, 20, 110, 70}));
    EXPECT_TRUE(clip.ViewportActive());
    D3DVIEWPORT9 vp{};
    d_->GetViewport(&vp);
    EXPECT_EQ(vp.X, 10u);
    EXPECT_EQ(vp.Y, 20u);
    EXPECT_EQ(vp.Width, 100u);
    EXPECT_EQ(vp.Height, 50u);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1000.0f);
    EXPECT_EQ(Render(D3DRS_SCISSORTESTENABLE), 0u);
  }
  D3DVIEWPORT9 after{};
  d_->GetViewport(&after);
  EXPECT_EQ(after.Width, before.Width);
  EXPECT_EQ(after.Height, before.Height);
  EXPECT_EQ(after.MaxZ, before.MaxZ);
}

// Each edge is limited by itself: left -5 and top -1 rise to 0, right 2000 falls to 1280 and
// bottom 900 to 720.
TEST(ClipRect, IsClampedIntoTheClientArea) {
  const RECT r = menu2::ClampClipRect(RECT{-5, -1, 2000, 900}, 1280, 720);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
}

}  // namespace
