// Planes leave out the draw of a texture region that is wholly transparent, and only when the
// states in force make transparent texels change nothing; a texture written later is read anew.
#include <cmath>
#include <cstring>
#include <functional>

#include "device/plane/d3d_plane.h"
#include "device/texture_test_support.h"

namespace texture_test {
namespace {

constexpr int kSide = 64;
// Opaque only in the columns [24, 40) and the last column; everything else has alpha 0.
Rgba Band(int x, int) {
  // Both kinds of texel share one colour and differ in alpha alone, so a transparent texel still
  // adds light wherever alpha is not used. The opaque last column is there for wrapped reads at
  // the left edge.
  return (x >= 24 && x < 40) || x == kSide - 1 ? Rgba{200, 100, 50, 255} : Rgba{200, 100, 50, 0};
}

// Each test starts with one plane whose 64 × 64 texture holds the band picture, and steers it
// through the device states and the cut region.
class PlaneTransparentTest : public TextureEnv {
 protected:
  void SetUp() override {
    TextureEnv::SetUp();
    plane_ = new D3DPlane();
    ASSERT_EQ(plane_->CreateTexture(kSide, kSide, D3DFMT_A8R8G8B8), D3D_OK);
    const auto band = MakePixels(kSide, kSide, Band);
    // A null rectangle means the whole level; rows are 64 × 4 = 256 bytes apart.
    ASSERT_EQ(plane_->texture->texture->UpdateFromRGBA(0, nullptr, band.data(), kSide * 4), D3D_OK);
  }
  void TearDown() override {
    plane_->Release();
    TextureEnv::TearDown();
  }
  // Draws the plane cut to the columns [left, right) and counts the draws that reached the device.
  std::uint64_t DrawsOf(int left, int right, bool set_blend = true) {
    // CutStrip takes a width, not a right edge: columns [44, 54) are passed as 44 and 10.
    EXPECT_EQ(plane_->CutStrip(left, 0, right - left, kSide), D3D_OK);
    app_->device->Backend().ResetStats();
    // Draw reports success even when it leaves the draw out, so the device's counter is what tells
    // the two apart.
    EXPECT_EQ(plane_->Draw(set_blend), D3D_OK);
    return app_->device->Backend().Stats().draws;
  }
  IDirect3DDevice9* dev() { return app_->device; }
  D3DPlane* plane_ = nullptr;
};

TEST_F(PlaneTransparentTest, TransparentRegionIsNotDrawnButItsStatesAreSet) {
  // Columns 44 to 53 lie clear of the opaque columns 39 and 63, so a filter reaching one texel
  // further still finds alpha 0.
  EXPECT_EQ(DrawsOf(44, 54), 0u);
  DWORD value = 0;
  // Code that draws after the plane may rely on the format and texture it sets, so both must be in
  // place although nothing was drawn.
  dev()->GetFVF(&value);
  EXPECT_EQ(value, 324u);
  IDirect3DBaseTexture9* bound = nullptr;
  dev()->GetTexture(0, &bound);
  EXPECT_EQ(bound, plane_->texture->texture.get());
  // GetTexture adds a reference for the caller, which has to be given back.
  if (bound) bound->Release();
  EXPECT_EQ(DrawsOf(16, 32), 1u);  // holds opaque texels
  EXPECT_EQ(DrawsOf(40, 54), 1u);  // a filter may reach the opaque column 39
  // The left edge: wrapping reads the opaque last column, clamping does not, a border reads its colour.
  EXPECT_EQ(DrawsOf(0, 16), 1u);
  dev()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  EXPECT_EQ(DrawsOf(0, 16), 0u);
  dev()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
  // The border colour is opaque black here, so reads beyond the edge count; the later white one
  // has alpha 0 and changes nothing.
  dev()->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF000000u);
  EXPECT_EQ(DrawsOf(0, 16), 1u);
  dev()->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00FFFFFFu);
  EXPECT_EQ(DrawsOf(0, 16), 0u);
}

TEST_F(PlaneTransparentTest, StatesWhereTransparentTexelsStillCountDraw) {
  // set changes the states on top of plain alpha blending. With set_blend false the plane leaves
  // the blend states alone, which a case needs when it sets its own.
  struct Case {
    const char* name;
    std::function<void(IDirect3DDevice9*)> set;
    bool set_blend;
    std::uint64_t draws;
  };
  const Case cases[] = {
      {"additive blending",
       [](IDirect3DDevice9* d) {
         // Source and destination are both taken whole, so a texel with alpha 0 still adds its
         // 200, 100, 50.
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
       },
       false, 1},
      {"no blending", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }, false, 1},
      {"depth written",
       [](IDirect3DDevice9* d) {
         // A pixel that blends to nothing still writes its depth, which would hide what is drawn
         // behind it later.
         d->SetRenderState(D3DRS_ZENABLE, TRUE);
         d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
       },
       true, 1},
      {"stencil written",
       [](IDirect3DDevice9* d) {
         // The stencil value is raised for each pixel that passes, whatever its alpha.
         d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
       },
       true, 1},
      {"alpha from the vertices",
       [](IDirect3DDevice9* d) {
         // The stage takes its alpha from the vertex colour, so the texture's alpha 0 no longer
         // decides anything.
         d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
       },
       true, 1},
      {"complemented texture alpha",
       [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT); },
       true, 1},
      {"a second stage", [](IDirect3DDevice9* d) { d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE); }, true,
       1},
      {"mip levels sampled", [](IDirect3DDevice9* d) { d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR); },
       true, 0},  // one level only: nothing else to read
      {"alpha test drops alpha 0, no blending",
       [](IDirect3DDevice9* d) {
         // 0 >= 1 fails, so the pixel is dropped before depth or colour is written; the draw can
         // be left out even with blending off and depth writes on.
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
         d->SetRenderState(D3DRS_ZENABLE, TRUE);
         d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
         d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
         d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         d->SetRenderState(D3DRS_ALPHAREF, 1);
       },
       false, 0},
      {"alpha test that keeps alpha 0",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
         d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
         d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         // 0 >= 0 passes, so with blending off the texel's colour overwrites the target.
         d->SetRenderState(D3DRS_ALPHAREF, 0);
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DPRESENT_PARAMETERS pp = app_->device->PresentParameters();
    // Must come before the blend states and the case's own, or one case's settings would leak into
    // the next.
    ASSERT_EQ(app_->Reset(&pp), D3D_OK);  // every state back to its initial value
    dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // With these factors a source alpha of 0 leaves the target as it was, the ground on which a
    // draw may be skipped.
    dev()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    c.set(dev());
    EXPECT_EQ(DrawsOf(44, 54, c.set_blend), c.draws);
  }
}

TEST_F(PlaneTransparentTest, TextureWrittenLaterIsReadAnew) {
  // This first draw has the region judged transparent; a result kept from it would be wrong after
  // the write below.
  EXPECT_EQ(DrawsOf(44, 54), 0u);
  const std::uint8_t dot[4] = {255, 255, 255, 255};
  // Right and bottom are exclusive, so this is the single texel (50, 10), inside the columns
  // drawn.
  const RECT at{50, 10, 51, 11};
  ASSERT_EQ(plane_->texture->texture->UpdateFromRGBA(0, &at, dot, 4), D3D_OK);
  EXPECT_EQ(DrawsOf(44, 54), 1u);
  // Cleared by a lock and unlock, as a caller writing texels directly does.
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(plane_->texture->texture->LockRect(0, &locked, &at, 0), D3D_OK);
  EXPECT_EQ(DrawsOf(44, 54), 1u) << "a locked level is never taken as transparent";
  // pBits points at the first texel of the locked rectangle, so these four bytes are exactly the
  // dot written above.
  std::memset(locked.pBits, 0, 4);
  ASSERT_EQ(plane_->texture->texture->UnlockRect(0), D3D_OK);
  EXPECT_EQ(DrawsOf(44, 54), 0u);
}

TEST_F(PlaneTransparentTest, CoordinatesFarOutsideTheTextureAreDrawn) {
  struct TVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
  };
  // The huge values and NaN cannot be turned into a texel range, as converting them to int is
  // undefined in C++. 1.5 can, but from 0.7 the span covers texels 44.8 to 96 and, wrapped,
  // crosses the opaque column 63.
  for (const float far : {1e30f, -1e30f, std::nanf(""), 1.5f}) {
    SCOPED_TRACE(far);
    const TVertex q[4] = {{0, 0, 0, 1, ~0u, 0.7f, 0},
                          {8, 0, 0, 1, ~0u, far, 0},
                          {0, 8, 0, 1, ~0u, 0.7f, 0.5f},
                          {8, 8, 0, 1, ~0u, far, 0.5f}};
    // Replaces the vertices only; the plane keeps its band texture.
    ASSERT_EQ(plane_->CreateVB(D3DPT_TRIANGLESTRIP, 0, D3DPlane::kFvfTVertex, q, 4), D3D_OK);
    app_->device->Backend().ResetStats();
    EXPECT_EQ(plane_->Draw(true), D3D_OK);
    EXPECT_EQ(app_->device->Backend().Stats().draws, 1u);
  }
}

// The device can fill a render target without a lock or an update call, so its texels cannot be
// judged beforehand.
TEST_F(PlaneTransparentTest, RenderTargetTextureIsAlwaysDrawn) {
  D3DPlane* target = new D3DPlane();
  ASSERT_EQ(target->CreateTexture(16, 16, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET), D3D_OK);
  app_->device->Backend().ResetStats();
  EXPECT_EQ(target->Draw(true), D3D_OK);
  EXPECT_EQ(app_->device->Backend().Stats().draws, 1u);
  // This plane is the test's own, not the fixture's, so it is released here.
  target->Release();
}

}  // namespace
}  // namespace texture_test
