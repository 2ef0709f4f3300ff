// Depth surfaces of the device layer over the null backend: made in the device's format or a given
// one, named, bound and read back from the device, carried across a device reset, refused with a
// clear result when the request is bad.
#include <gtest/gtest.h>

#include "device/d3d/d3d_application.h"
#include "device/d3d/d3d_surface.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Checks CreateDepthSurface and the D3DSurface records it returns against a device running on the
// null backend. SetUp builds that device with an automatic D24S8 depth buffer, and the tests then
// make, bind and reset surfaces through app_. Two counts are kept apart: SurfaceCount for live
// records, DefaultPoolObjects for the Direct3D surfaces behind them. A test has to release its
// records itself, because TearDown expects none left before app_ is destroyed.
class D3DSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
  }
  void TearDown() override { EXPECT_EQ(SurfaceCount(), 0u) << "a test left surfaces alive"; }
  D3DApplication app_;
};

TEST_F(D3DSurfaceTest, DepthSurfaceIsBoundAndKeptByTheDeviceUntilUnbound) {
  D3DSurface* depth = nullptr;
  // D3DFMT_UNKNOWN leaves the format to the device, so the surface comes out as the D24S8 given in
  // SetUp.
  ASSERT_EQ(CreateDepthSurface(512, 512, D3DFMT_UNKNOWN, &depth), D3D_OK);
  ASSERT_NE(depth->surface, nullptr);
  EXPECT_EQ(depth->surface->Desc().Format, D3DFMT_D24S8);
  EXPECT_EQ(depth->surface->Desc().Width, 512u);
  EXPECT_EQ(depth->surface->Desc().Usage, static_cast<DWORD>(D3DUSAGE_DEPTHSTENCIL));
  depth->SetShadowDepthName();
  EXPECT_EQ(depth->name, "SHADOWDEPTH");
  EXPECT_EQ(SetD3DObjectName(depth, "other"), D3D_OK);
  EXPECT_EQ(depth->name, "other");
  EXPECT_EQ(SetD3DObjectName(static_cast<D3DSurface*>(nullptr), "x"), D3DERR_INVALIDCALL);

  IDirect3DSurface9* own = nullptr;
  // The getter adds a reference, which keeps the automatic buffer alive while another is bound, so
  // it can be put back at the end.
  ASSERT_EQ(app_.device->GetDepthStencilSurface(&own), D3D_OK);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  IDirect3DSurface9* bound = nullptr;
  ASSERT_EQ(app_.device->GetDepthStencilSurface(&bound), D3D_OK);
  EXPECT_EQ(bound, depth->surface.get());
  bound->Release();
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);

  // The record goes; the device still holds the Direct3D surface it has bound.
  IDirect3DSurface9* raw = depth->surface;
  // This reference keeps raw valid once the record is gone. Its Release then returns what is left:
  // 1, the device's binding.
  raw->AddRef();
  depth->Release();
  EXPECT_EQ(SurfaceCount(), 0u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(app_.device->DefaultPoolObjects(), 1u);
  // Binding the automatic buffer again drops the last reference to the test's surface, so the
  // count falls from 1 to 0.
  ASSERT_EQ(app_.device->SetDepthStencilSurface(own), D3D_OK);
  own->Release();
  EXPECT_EQ(app_.device->DefaultPoolObjects(), 0u);
}

TEST_F(D3DSurfaceTest, GivenFormatWithoutStencilRefusesAStencilClear) {
  D3DSurface* depth = nullptr;
  ASSERT_EQ(CreateDepthSurface(64, 32, D3DFMT_D16, &depth), D3D_OK);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  // D16 has no stencil bits, so only the depth clear can succeed.
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(nullptr), D3D_OK);
  depth->Release();
}

TEST_F(D3DSurfaceTest, SurfaceIsMadeAgainAfterADeviceReset) {
  D3DSurface* depth = nullptr;
  ASSERT_EQ(CreateDepthSurface(128, 64, D3DFMT_D24X8, &depth), D3D_OK);
  depth->SetShadowDepthName();
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  // Alive through the reset: without giving up its surface the reset would fail.
  ASSERT_EQ(app_.Reset(), D3D_OK);
  // Read the surface through the record again: a pointer taken before the reset would name the old
  // one.
  ASSERT_NE(depth->surface, nullptr);
  EXPECT_EQ(depth->surface->Desc().Width, 128u);
  EXPECT_EQ(depth->surface->Desc().Height, 64u);
  EXPECT_EQ(depth->surface->Desc().Format, D3DFMT_D24X8);
  EXPECT_EQ(depth->name, "SHADOWDEPTH");
  EXPECT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  EXPECT_EQ(app_.device->SetDepthStencilSurface(nullptr), D3D_OK);
  depth->Release();
}

TEST_F(D3DSurfaceTest, BadRequestsFailWithNothingMade) {
  struct Case {
    UINT width, height;
    D3DFORMAT format;
  };
  // A zero width, a zero height and a colour format are each refused on their own.
  for (const Case& c : {Case{0, 64, D3DFMT_D24S8}, Case{64, 0, D3DFMT_UNKNOWN}, Case{64, 64, D3DFMT_A8R8G8B8}}) {
    D3DSurface* out = reinterpret_cast<D3DSurface*>(&app_);  // must be cleared
    EXPECT_EQ(CreateDepthSurface(c.width, c.height, c.format, &out), D3DERR_INVALIDCALL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SurfaceCount(), 0u);
  }
  EXPECT_EQ(CreateDepthSurface(8, 8, D3DFMT_D16, nullptr), D3DERR_INVALIDCALL);
  app_.ReleaseDevice();
  D3DSurface* out = nullptr;
  // The request itself is good, so a missing device answers E_FAIL instead of D3DERR_INVALIDCALL.
  EXPECT_EQ(CreateDepthSurface(8, 8, D3DFMT_D16, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
