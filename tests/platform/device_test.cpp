// The drawing device over the null backend: states, objects, draws and resets, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"
#include "platform/d3d9/vertex_layout.h"
#include "platform/device_state_cases.h"

namespace {

// Gives each test its own device with a 64 by 64 back buffer and a depth-stencil surface. Range
// checks in the tests are built on that size, for example a viewport reaching 70 or a source
// rectangle reaching 65.
class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_.BackBufferWidth = params_.BackBufferHeight = 64;
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.EnableAutoDepthStencil = TRUE;
    params_.AutoDepthStencilFormat = D3DFMT_D24S8;
    // A failure here skips the test body but still runs TearDown, which is why that checks for
    // null.
    ASSERT_EQ(IDirect3DDevice9::Create(d3d9::MakeNullBackend(), params_, &dev_), D3D_OK);
  }
  void TearDown() override {
    // Also null when a test has released the device itself. Created objects add no reference to
    // the device, so the count must reach zero even if one of them is still alive.
    if (dev_) {
      EXPECT_EQ(dev_->Release(), 0u);
    }
  }
  // Returns the backend's own counters by reference, so a later call sees the draws made in
  // between.
  const d3d9::BackendStats& Stats() { return dev_->Backend().Stats(); }

  // Kept after creation so that a test can copy it, change a size and pass it to Reset.
  D3DPRESENT_PARAMETERS params_{};
  IDirect3DDevice9* dev_ = nullptr;
};

TEST_F(NullDeviceTest, GetReturnsWhatSetStored) { device_cases::ExpectGetReturnsSet(dev_); }

TEST_F(NullDeviceTest, StartsWithDirect3DDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  const Case cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},
                        {D3DRS_CULLMODE, D3DCULL_CCW},
                        {D3DRS_SRCBLEND, D3DBLEND_ONE},
                        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                        {D3DRS_LIGHTING, TRUE},
                        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
                        {D3DRS_COLORWRITEENABLE, 0xF},
                        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
                        {D3DRS_FOGEND, device_cases::Bits(1.0f)},
                        {D3DRS_BLENDOP, D3DBLENDOP_ADD}};
  for (const Case& c : cases) {
    DWORD v = 0;
    dev_->GetRenderState(c.state, &v);
    EXPECT_EQ(v, c.value) << c.state;
  }
  DWORD v = 0;
  // Stage 0 starts by modulating and the next stage starts disabled, so a fresh device textures
  // with one stage. The coordinate index of a stage starts as its own number, hence 2 for stage 2.
  dev_->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, D3DTOP_MODULATE);
  dev_->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, D3DTOP_DISABLE);
  dev_->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &v);
  EXPECT_EQ(v, 2u);
  dev_->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, D3DTEXF_POINT);
  D3DVIEWPORT9 vp;
  dev_->GetViewport(&vp);
  // The initial viewport covers the whole back buffer.
  EXPECT_EQ(vp.Width, 64u);
  EXPECT_EQ(vp.MaxZ, 1.0f);
  D3DCAPS9 caps;
  dev_->GetDeviceCaps(&caps);
  EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST, 0u);
  EXPECT_EQ(caps.MaxActiveLights, 8u);
}

TEST_F(NullDeviceTest, RefusesOutOfRangeArguments) {
  DWORD v = 0;
  EXPECT_EQ(dev_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(D3DRS_COUNT), 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->GetSamplerState(kMaxSamplers, D3DSAMP_MINFILTER, &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->SetTextureStageState(kMaxTextureStages, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
  // Starts inside the target but ends at 60 + 10 = 70, past the width of 64.
  const D3DVIEWPORT9 outside{60, 0, 10, 10, 0, 1};
  EXPECT_EQ(dev_->SetViewport(&outside), D3DERR_INVALIDCALL);
  // This query has to come before the loop below, because enabling a light that was never set
  // creates it with default values and light 5 would then exist.
  D3DLIGHT9 l;
  EXPECT_EQ(dev_->GetLight(5, &l), D3DERR_INVALIDCALL);  // never set
  for (DWORD i = 0; i < 8; ++i) ASSERT_EQ(dev_->LightEnable(i, TRUE), D3D_OK);
  EXPECT_EQ(dev_->LightEnable(8, TRUE), D3DERR_INVALIDCALL);  // a ninth active light
  EXPECT_EQ(dev_->GetLight(3, &l), D3D_OK);                   // enabled unset light got the default
  EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(l.Direction.z, 1.0f);
}

TEST_F(NullDeviceTest, FvfLayoutsOfTheGame) {
  // Expected byte offsets within one vertex; -1 means the format has no such component.
  struct Case {
    DWORD fvf;
    UINT stride;
    bool pretransformed;
    int diffuse, specular, tex0;
  };
  // Components follow one another without gaps. For 0x144 the four position floats take 16 bytes,
  // the colour 4 and the texture coordinates 8: offsets 16 and 20, stride 28. In the last row
  // position and normal take 12 bytes each, so the colour starts at 24.
  const Case cases[] = {{0x42, 16, false, 12, -1, -1},
                        {0x44, 20, true, 16, -1, -1},
                        {0x142, 24, false, 12, -1, 16},
                        {0x144, 28, true, 16, -1, 20},
                        {0x1C4, 32, true, 16, 20, 24},
                        {0x244, 36, true, 16, -1, 20},
                        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, false, -1, -1, 24},
                        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36, false, 24, -1, 28}};
  for (const Case& c : cases) {
    const d3d9::VertexLayout l = d3d9::LayoutOfFvf(c.fvf);
    EXPECT_EQ(l.stride, c.stride) << std::hex << c.fvf;
    EXPECT_EQ(l.pretransformed, c.pretransformed) << std::hex << c.fvf;
    EXPECT_EQ(l.diffuse.offset, c.diffuse) << std::hex << c.fvf;
    EXPECT_EQ(l.specular.offset, c.specular) << std::hex << c.fvf;
    EXPECT_EQ(l.tex[0].offset, c.tex0) << std::hex << c.fvf;
  }
  // A stride of zero is how the layout reports that a format cannot be drawn.
  EXPECT_EQ(d3d9::LayoutOfFvf(D3DFVF_DIFFUSE).stride, 0u);  // no position: unusable
}

TEST_F(NullDeviceTest, DrawsAreCountedAndCheckedAgainstTheirData) {
  // Matches format 0x44 from the layout test: 16 bytes of position and a colour at offset 16, 20
  // bytes in all.
  struct V {
    float x, y, z, rhw;
    D3DCOLOR c;
  } quad[4] = {};
  dev_->SetFVF(0x44);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 8), D3DERR_INVALIDCALL);  // stride too small
  // With four vertices the valid indices are 0 to 3, so the 4 in bad must be refused.
  const WORD good[6] = {0, 1, 2, 2, 1, 3}, bad[3] = {0, 1, 4};
  EXPECT_EQ(dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, good, D3DFMT_INDEX16, quad, sizeof(V)), D3D_OK);
  EXPECT_EQ(dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, bad, D3DFMT_INDEX16, quad, sizeof(V)),
            D3DERR_INVALIDCALL);
  // With no vertex format set there is no way to read the data, so the draw is refused although
  // the pointer and stride are fine.
  dev_->SetFVF(0);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3DERR_INVALIDCALL);
  // Refused draws must not count: two succeeded so far, with two triangles each.
  EXPECT_EQ(Stats().draws, 2u);
  EXPECT_EQ(Stats().primitives, 4u);

  // Buffers: the draw must stay inside the vertex buffer, indices inside the vertices.
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // Holds exactly four vertices, 80 bytes, so any draw that begins later than vertex 0 and needs
  // four runs over the end.
  ASSERT_EQ(dev_->CreateVertexBuffer(sizeof quad, 0, 0x44, D3DPOOL_MANAGED, &vb), D3D_OK);
  ASSERT_EQ(dev_->CreateIndexBuffer(sizeof good, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  void* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  std::memcpy(p, good, sizeof good);
  ib->Unlock();
  dev_->SetFVF(0x44);
  dev_->SetStreamSource(0, vb, 0, sizeof(V));
  dev_->SetIndices(ib);
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // A strip of two triangles reads four vertices; starting at 1 it would need vertex 4.
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);  // index 3+1
  // A draw from user memory drops the stream binding, as Direct3D does.
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  // Starts as the old binding, so the null below must have been written by GetStreamSource.
  IDirect3DVertexBuffer9* bound = vb;
  UINT offset = 1, stride = 1;
  dev_->GetStreamSource(0, &bound, &offset, &stride);
  EXPECT_EQ(bound, nullptr);
  // The vertex buffer's binding already went with the draw above. The index buffer is unbound
  // here, so both Releases below drop the last reference.
  dev_->SetIndices(nullptr);
  EXPECT_EQ(vb->Release(), 0u);
  EXPECT_EQ(ib->Release(), 0u);
}

// Follows one texture's count: 1 at creation, 2 once bound, 3 after GetTexture, back to 2, 3 again
// while a level surface is held, 2 when it is released, and 1 when the creator lets go. Unbinding
// then destroys it.
TEST_F(NullDeviceTest, BoundObjectsHoldAReference) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  dev_->SetTexture(0, t);
  EXPECT_EQ(t->RefCount(), 2u);
  IDirect3DTexture9* got = nullptr;
  dev_->GetTexture(0, &got);
  EXPECT_EQ(got, t);
  EXPECT_EQ(t->Release(), 2u);  // drops the Get's reference
  IDirect3DSurface9* s = nullptr;
  t->GetSurfaceLevel(0, &s);
  EXPECT_EQ(t->RefCount(), 3u);  // a level's reference is the texture's
  s->Release();
  EXPECT_EQ(t->Release(), 1u);   // the creator's; the device still holds it
  dev_->SetTexture(0, nullptr);  // last reference gone
  // The texture is gone by now. The old pointer value serves as a non-null start for the Get and
  // must not be dereferenced.
  IDirect3DTexture9* none = t;
  dev_->GetTexture(0, &none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(NullDeviceTest, TexturesKeepTheirTexelsAndLevels) {
  IDirect3DTexture9* t = nullptr;
  // Asking for 0 levels means the full chain down to 1x1. Each side halves but stops at 1, so
  // level 2 of 8x4 is 2x1.
  ASSERT_EQ(dev_->CreateTexture(8, 4, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t), D3D_OK);
  EXPECT_EQ(t->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  D3DSURFACE_DESC d;
  ASSERT_EQ(t->GetLevelDesc(2, &d), D3D_OK);
  EXPECT_EQ(d.Width, 2u);
  EXPECT_EQ(d.Height, 1u);
  EXPECT_EQ(d.Format, D3DFMT_A4R4G4B4);
  EXPECT_EQ(t->GetLevelDesc(4, &d), D3DERR_INVALIDCALL);
  const std::uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 0};
  // Right and bottom are exclusive: columns 6 and 7 of row 3, two texels. The source row passed
  // below is therefore 8 bytes.
  const RECT area{6, 3, 8, 4};
  ASSERT_EQ(t->UpdateFromRGBA(0, &area, rgba, 8), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(t->LockRect(0, &lr, &area, D3DLOCK_READONLY), D3D_OK);
  WORD px[2];
  // Locking a rectangle gives a pointer to its first texel, so the two 16-bit texels are read from
  // the start.
  std::memcpy(px, lr.pBits, 4);
  // Alpha takes the top four bits, then red, green and blue, and 255 becomes F: opaque red is F,
  // F, 0, 0.
  EXPECT_EQ(px[0], 0xFF00);                                        // opaque red
  EXPECT_EQ(px[1], 0x000F);                                        // transparent blue
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  t->UnlockRect(0);
  // One column too wide: the right edge is 9 on a texture 8 wide. The lock is released beforehand,
  // so this refusal cannot come from the texture being locked.
  const RECT outside{6, 3, 9, 4};
  EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
  t->Release();
}

TEST_F(NullDeviceTest, RenderTargetChangeResetsViewportAndScissor) {
  IDirect3DTexture9* rt = nullptr;
  // A size different from the 64 by 64 back buffer, so that a viewport or scissor left over from
  // before would show.
  ASSERT_EQ(dev_->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
  IDirect3DSurface9* s = nullptr;
  rt->GetSurfaceLevel(0, &s);
  D3DLOCKED_RECT lr;
  EXPECT_EQ(s->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);  // targets are not lockable
  ASSERT_EQ(dev_->SetRenderTarget(0, s), D3D_OK);
  D3DVIEWPORT9 vp;
  RECT sc;
  dev_->GetViewport(&vp);
  dev_->GetScissorRect(&sc);
  EXPECT_EQ(vp.Width, 16u);
  EXPECT_EQ(vp.Height, 8u);
  EXPECT_EQ(sc.right, 16);
  // Target 0 cannot be cleared; going back means setting the back buffer again, as done next.
  EXPECT_EQ(dev_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  IDirect3DSurface9* bb = nullptr;
  dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  // Puts the back buffer back, so the device no longer holds the texture's surface when the test
  // releases it.
  dev_->SetRenderTarget(0, bb);
  EXPECT_EQ(dev_->StretchRect(bb, nullptr, s, nullptr, D3DTEXF_LINEAR), D3D_OK);
  // One pixel wider than the back buffer.
  const RECT too_big{0, 0, 65, 10};
  EXPECT_EQ(dev_->StretchRect(bb, &too_big, s, nullptr, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
  bb->Release();
  s->Release();
  rt->Release();
}

TEST_F(NullDeviceTest, ResetRefusedWhileDefaultPoolObjectsLive) {
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
  IDirect3DTexture9* managed = nullptr;
  ASSERT_EQ(dev_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Puts the device in the lost state without a real loss. Until a Reset succeeds, Present must
  // fail and the cooperative level must ask for a reset.
  dev_->MarkLost();
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS p = params_;
  p.BackBufferWidth = 32;
  // Refused because the render target lives in the default pool. The refusal must leave the device
  // still waiting for a reset, so the same call can be repeated once the target is released.
  EXPECT_EQ(dev_->Reset(&p), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  rt->Release();
  ASSERT_EQ(dev_->Reset(&p), D3D_OK);  // managed objects survive a reset
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
  DWORD v = 1;
  dev_->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(FALSE));  // states back to their initial values
  D3DVIEWPORT9 vp;
  dev_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 32u);
  // Binds the managed texture after the reset to show that the device still accepts it.
  EXPECT_EQ(dev_->SetTexture(0, managed), D3D_OK);
  dev_->SetTexture(0, nullptr);
  managed->Release();
}

TEST_F(NullDeviceTest, ObjectsOutlivingTheDeviceLoseIt) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  dev_->SetTexture(0, t);
  // The device goes first, with the texture still bound. It has to drop its own reference on the
  // way, or the texture's Release at the end would not reach zero.
  EXPECT_EQ(dev_->Release(), 0u);
  // Keeps TearDown from releasing the device a second time.
  dev_ = nullptr;
  // An invalid non-null value that is never dereferenced; it shows that a failing GetDevice still
  // clears the output.
  IDirect3DDevice9* owner = reinterpret_cast<IDirect3DDevice9*>(1);
  EXPECT_EQ(t->GetDevice(&owner), D3DERR_INVALIDCALL);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(t->Release(), 0u);
}

TEST(TexelFormats, RoundTripThroughRGBA) {
  // Uses 0 and 255 because they survive any channel width, even one bit, so the results can be
  // compared exactly.
  const std::uint8_t in[4] = {255, 0, 255, 0};
  struct Case {
    D3DFORMAT format;
    std::uint8_t r, g, b, a;
  };
  // Formats without alpha read back as opaque, 255 for an input of 0. A8 has no colour channels,
  // so they come back as 0.
  const Case cases[] = {{D3DFMT_A8R8G8B8, 255, 0, 255, 0}, {D3DFMT_X8R8G8B8, 255, 0, 255, 255},
                        {D3DFMT_A4R4G4B4, 255, 0, 255, 0}, {D3DFMT_A1R5G5B5, 255, 0, 255, 0},
                        {D3DFMT_R5G6B5, 255, 0, 255, 255}, {D3DFMT_A8, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    std::uint8_t bytes[8] = {}, out[4] = {};
    d3d9::RowFromRGBA(c.format, in, bytes, 1);
    d3d9::RowToRGBA(c.format, bytes, out, 1);
    EXPECT_EQ(out[0], c.r) << c.format;
    EXPECT_EQ(out[1], c.g) << c.format;
    EXPECT_EQ(out[2], c.b) << c.format;
    EXPECT_EQ(out[3], c.a) << c.format;
  }
}

// Every texel of a row lands in the format's byte order (blue, green, red, alpha), the X format's
// alpha byte set whatever the picture's alpha.
TEST(TexelFormats, ThirtyTwoBitRowsStoreBlueGreenRedAlpha) {
  // Apart from the last alpha, the bytes all differ, so a swapped channel or a shifted texel
  // cannot go unnoticed.
  const std::uint8_t in[12] = {1, 2, 3, 4, 10, 20, 30, 40, 250, 251, 252, 0};
  const std::uint8_t argb[12] = {3, 2, 1, 4, 30, 20, 10, 40, 252, 251, 250, 0};
  const std::uint8_t xrgb[12] = {3, 2, 1, 255, 30, 20, 10, 255, 252, 251, 250, 255};
  // std::pair stores each array as a pointer to its first byte, which gives both pairs one type.
  // The length is lost that way, so the comparison below takes it from out.
  for (const auto& [format, expected] : {std::pair{D3DFMT_A8R8G8B8, argb}, std::pair{D3DFMT_X8R8G8B8, xrgb}}) {
    std::uint8_t out[12] = {};
    d3d9::RowFromRGBA(format, in, out, 3);
    EXPECT_TRUE(std::equal(out, out + 12, expected)) << format;
  }
}

}  // namespace

namespace {

TEST_F(NullDeviceTest, CubeTexturesHaveSixFacesOfLevels) {
  IDirect3DCubeTexture9* cube = nullptr;
  // Zero levels again asks for the full chain: 8, 4, 2 and 1.
  ASSERT_EQ(dev_->CreateCubeTexture(8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  EXPECT_EQ(cube->GetLevelCount(), 4u);
  EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
  IDirect3DSurface9* s = nullptr;
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &s), D3D_OK);
  EXPECT_EQ(s->Desc().Width, 4u);
  // Faces are numbered 0 to 5 with negative z last, which is why 6 is refused below.
  EXPECT_EQ(s->Face(), 5u);
  // A face surface counts on the cube itself: one reference from the creator and one from s.
  EXPECT_EQ(cube->RefCount(), 2u);
  s->Release();
  EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &s), D3DERR_INVALIDCALL);
  ASSERT_EQ(dev_->SetTexture(1, cube), D3D_OK);
  IDirect3DBaseTexture9* bound = nullptr;
  dev_->GetTexture(1, &bound);
  EXPECT_EQ(bound, cube);
  bound->Release();
  dev_->SetTexture(1, nullptr);
  EXPECT_EQ(cube->Release(), 0u);
}

}  // namespace

namespace {

// The null backend keeping the vertices and layout of the last draw.
class VertexRecorder : public d3d9::NullBackend {
 public:
  // Copies the vertex bytes so that they can be read after the draw without relying on the call's
  // pointer. The count is widened before the multiplication, so the byte size is computed as
  // std::size_t. Passing the call on keeps the base backend's handling of the draw.
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    vertices.assign(call.vertices, call.vertices + static_cast<std::size_t>(call.vertex_count) * call.stride);
    layout = call.layout;
    stride = call.stride;
    vertex_buffer = call.vertex_buffer;
    return NullBackend::Draw(state, call);
  }
  std::vector<std::uint8_t> vertices;
  // Borrowed from the last draw, with no reference held. It is null when the vertices passed to
  // the backend are not a buffer's own.
  const D3DBufferResource9* vertex_buffer = nullptr;
  d3d9::VertexLayout layout;
  UINT stride = 0;
};

TEST(DeviceStreams, ADeclarationOverTwoStreamsDrawsTheirVerticesSideBySide) {
  auto backend = std::make_unique<VertexRecorder>();
  // Taken before the device gets ownership of the backend, and usable only as long as the device
  // lives.
  VertexRecorder* recorder = backend.get();
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 16;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(IDirect3DDevice9::Create(std::move(backend), pp, &dev), D3D_OK);
  // Both elements sit at offset 0 of their own stream: three floats of position in stream 0 and
  // two of texture coordinates in stream 1. The end marker closes the list.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END(),
  };
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(dev->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  DWORD fvf = 1;
  EXPECT_FALSE(d3d9::FvfFromDeclaration(elements, &fvf)) << "no FVF describes two streams";
  // Positions in a buffer larger than needed, texture coordinates in one of exactly three.
  const float positions[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {9, 9, 9}};
  const float uvs[3][2] = {{0.5f, 0.25f}, {1, 0.25f}, {0.5f, 1}};
  const WORD indices[3] = {0, 1, 2};
  IDirect3DVertexBuffer9* stream0 = nullptr;
  IDirect3DVertexBuffer9* stream1 = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(sizeof positions, 0, 0, D3DPOOL_MANAGED, &stream0), D3D_OK);
  ASSERT_EQ(dev->CreateVertexBuffer(sizeof uvs, 0, 0, D3DPOOL_MANAGED, &stream1), D3D_OK);
  ASSERT_EQ(dev->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  // The casts to const void* give both tuples the same type, which the braced list needs because
  // the two arrays differ in shape.
  for (auto [buffer, data, size] : {std::tuple{stream0, static_cast<const void*>(positions), sizeof positions},
                                    std::tuple{stream1, static_cast<const void*>(uvs), sizeof uvs}}) {
    void* p = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, data, size);
    buffer->Unlock();
  }
  void* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  dev->SetVertexDeclaration(declaration);
  // Strides are the bytes per vertex of one stream: three floats here, two floats for stream 1
  // further down.
  dev->SetStreamSource(0, stream0, 0, 12);
  dev->SetIndices(ib);
  // The declaration reads from stream 1, so a draw without it must be refused although stream 0
  // and the indices are complete.
  EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL) << "stream 1 unbound";
  dev->SetStreamSource(1, stream1, 0, 8);
  ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
  // Joined vertices are 12 + 8 = 20 bytes, the position at 0 and the texture coordinates right
  // behind it at 12.
  EXPECT_EQ(recorder->stride, 20u);
  EXPECT_EQ(recorder->layout.position.offset, 0);
  EXPECT_EQ(recorder->layout.tex[0].offset, 12);
  // Stream 0 holds five vertices and stream 1 three, so the smaller number counts: 3 * 20 = 60
  // bytes.
  ASSERT_EQ(recorder->vertices.size(), 3u * 20u) << "as many vertices as every stream holds";
  EXPECT_EQ(recorder->vertex_buffer, nullptr) << "vertices put side by side are no buffer's own";
  float vertex[5];
  // Byte 20 is the start of the second joined vertex. It should hold position (1, 0, 0) from one
  // buffer and (1, 0.25) from the other, so elements 0, 3 and 4 cover both sources.
  std::memcpy(vertex, recorder->vertices.data() + 20, sizeof vertex);
  EXPECT_EQ(vertex[0], 1);
  EXPECT_EQ(vertex[3], 1);
  EXPECT_EQ(vertex[4], 0.25f);
  IDirect3DVertexBuffer9* bound = nullptr;
  UINT offset = 1, stride = 0;
  ASSERT_EQ(dev->GetStreamSource(1, &bound, &offset, &stride), D3D_OK);
  EXPECT_EQ(bound, stream1);
  EXPECT_EQ(stride, 8u);
  bound->Release();
  // Streams are numbered from 0, so kMaxStreams itself is the first number out of range.
  EXPECT_EQ(dev->SetStreamSource(kMaxStreams, stream1, 0, 8), D3DERR_INVALIDCALL);
  // Drops the device's references to the buffers, so the Releases that follow leave none held
  // through these bindings.
  dev->SetStreamSource(0, nullptr, 0, 0);
  dev->SetStreamSource(1, nullptr, 0, 0);
  dev->SetIndices(nullptr);
  stream0->Release();
  stream1->Release();
  ib->Release();
  declaration->Release();
  EXPECT_EQ(dev->Release(), 0u);
}

}  // namespace
