// Depth surfaces of the device layer through the gl backend: a depth surface made with
// CreateDepthSurface, bound beside a texture render target of another size than the back buffer,
// decides which of two overlapping quads is seen; released, it leaves the device.
#include "device/d3d/d3d_surface.h"
#include "render/texture_render_support.h"

namespace texture_test {
namespace {

using DepthSurfaceTest = GlTextureEnv;

struct DepthVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

// A pre-transformed quad over the pixels [left, right) × [top, bottom) at depth z.
void DrawQuadAt(IDirect3DDevice9* dev, float left, float top, float right, float bottom, float z, D3DCOLOR color) {
  const DepthVertex v[4] = {
      {left, top, z, 1, color}, {right, top, z, 1, color}, {left, bottom, z, 1, color}, {right, bottom, z, 1, color}};
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(DepthVertex)), D3D_OK);
}

TEST_F(DepthSurfaceTest, ShadowDepthSurfaceDecidesWhatATextureTargetShows) {
  constexpr int kSide = 32;  // the shadow map's side, not the back buffer's
  D3DTexture* map = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&map, kSide, kSide, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  D3DSurface* depth = nullptr;
  ASSERT_EQ(CreateDepthSurface(kSide, kSide, D3DFMT_UNKNOWN, &depth), D3D_OK);
  depth->SetShadowDepthName();
  EXPECT_EQ(depth->name, "SHADOWDEPTH");
  EXPECT_EQ(depth->format, D3DFMT_D24S8);  // the device's own depth format

  IDirect3DSurface9* kept_depth = nullptr;
  ASSERT_EQ(dev_->GetDepthStencilSurface(&kept_depth), D3D_OK);
  ASSERT_EQ(D3D_SetRenderTarget(map->texture), D3D_OK);
  ASSERT_EQ(dev_->SetDepthStencilSurface(depth->surface), D3D_OK);
  const D3DVIEWPORT9 whole{0, 0, kSide, kSide, 0.0f, 1.0f};
  ASSERT_EQ(dev_->SetViewport(&whole), D3D_OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFFu, 1.0f, 0), D3D_OK);
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // Near red over the left 3/4, then far green over the right 3/4: the overlap stays red.
  DrawQuadAt(dev_, 0, 0, 24, kSide, 0.25f, 0xFFFF0000u);
  DrawQuadAt(dev_, 8, 0, kSide, kSide, 0.75f, 0xFF00FF00u);
  // Blue between them along the top rows: hidden by the red, in front of the green.
  DrawQuadAt(dev_, 0, 0, kSide, 4, 0.5f, 0xFF0000FFu);

  ASSERT_EQ(dev_->SetDepthStencilSurface(kept_depth), D3D_OK);
  kept_depth->Release();
  ASSERT_EQ(D3D_SetRenderTarget(nullptr), D3D_OK);
  dev_->SetRenderState(D3DRS_ZENABLE, FALSE);

  const auto px = ReadTexture(map->texture);
  EXPECT_EQ(PixelAt(px, kSide, 4, 16), (Rgba{255, 0, 0, 255}));   // near only
  EXPECT_EQ(PixelAt(px, kSide, 16, 16), (Rgba{255, 0, 0, 255}));  // both: the near one wins
  EXPECT_EQ(PixelAt(px, kSide, 28, 16), (Rgba{0, 255, 0, 255}));  // far only
  EXPECT_EQ(PixelAt(px, kSide, 4, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(px, kSide, 28, 1), (Rgba{0, 0, 255, 255}));

  // Released, the surface leaves the list and the device's default pool.
  const UINT objects = dev_->DefaultPoolObjects();
  depth->Release();
  EXPECT_EQ(SurfaceCount(), 0u);
  EXPECT_EQ(dev_->DefaultPoolObjects(), objects - 1);
  map->Release();
}

}  // namespace
}  // namespace texture_test
