// D3DApplication over the null backend: reset listeners, the kept viewport and matrices, helpers, depth
// surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/d3d/d3d_surface.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Each test gets its own application with a 320 by 180 back buffer and an automatic D24S8 depth
// surface. Later checks rest on these values, such as the screen centre at 160, 90.
class D3DApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // A fatal failure here keeps the test body from running, so the tests can use app_.device
    // without checking it.
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
  }
  D3DApplication app_;
};

// Listeners are plain functions, so they record their calls in this global. It outlives a single
// reset and must be cleared before each sequence that is compared.
std::vector<std::string> g_calls;

// Builds one entry from the letter, the phase, ok and the user text: "A11x" is listener A in phase
// 1, ok, with user data "x". The user pointer must be a C string and not null; ListenerB ignores
// its own, so it can be registered with nullptr.
void ListenerA(int phase, BOOL ok, void* user) {
  g_calls.push_back("A" + std::to_string(phase) + std::to_string(ok) + static_cast<const char*>(user));
}
void ListenerB(int phase, BOOL ok, void*) { g_calls.push_back("B" + std::to_string(phase) + std::to_string(ok)); }

TEST_F(D3DApplicationTest, ResetCallsListenersInOrderBeforeAndAfter) {
  g_calls.clear();
  // Writable arrays, because user data is passed as a non-const void*. Their two addresses also
  // tell the two registrations of ListenerA apart.
  char x[] = "x", y[] = "y";
  app_.AddDeviceResetListener(ListenerA, x);
  app_.AddDeviceResetListener(ListenerB, nullptr);
  app_.AddDeviceResetListener(ListenerA, y);
  ASSERT_EQ(app_.Reset(), D3D_OK);
  // Phase 0 comes before the reset with ok 0, phase 1 after it with the outcome. Both phases run
  // in the order of registration.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A00x", "B00", "A00y", "A11x", "B11", "A11y"}));

  // Removal matches the function together with its user data and returns how many went. ListenerA
  // with y stays registered, as the next sequence shows.
  EXPECT_EQ(app_.RemoveDeviceResetListener(ListenerA, x), 1);
  EXPECT_EQ(app_.RemoveDeviceResetListener(ListenerA, x), 0);  // already gone
  EXPECT_EQ(app_.RemoveDeviceResetListener(ListenerB, x), 0);  // other user data
  g_calls.clear();
  // A default-pool object left alive makes the reset fail: phase 1 says so.
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(app_.device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
  EXPECT_EQ(app_.Reset(), D3DERR_INVALIDCALL);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B00", "A00y", "B10", "A10y"}));
  EXPECT_FALSE(app_.CheckDevice());  // still lost while the object lives
  rt->Release();
  EXPECT_TRUE(app_.CheckDevice());  // now the reset goes through
  // The array y ends with this body while app_ lives until the fixture is destroyed, so no
  // listener may keep pointing at it.
  app_.RemoveDeviceResetListener(ListenerB, nullptr);
  app_.RemoveDeviceResetListener(ListenerA, y);
}

// A listener that frees its default-pool texture before the reset and makes it again after.
struct TargetOwner {
  // Holds one reference, or null from phase 0 until a reset has succeeded.
  IDirect3DTexture9* texture = nullptr;
  // Phase 0 must drop the reference, since a live default-pool object makes the reset fail. Phase
  // 1 creates a new texture only if ok is set; after a failed reset the pointer stays null, and a
  // later phase 0 skips it.
  static void OnReset(int phase, BOOL ok, void* user) {
    auto* self = static_cast<TargetOwner*>(user);
    if (phase == 0 && self->texture) {
      self->texture->Release();
      self->texture = nullptr;
    } else if (phase == 1 && ok) {
      D3DApplication::Instance()->device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_DEFAULT, &self->texture);
    }
  }
};

TEST_F(D3DApplicationTest, ListenersLetDefaultPoolObjectsSurviveAReset) {
  TargetOwner owner;
  // Called by hand as if a reset had just succeeded, so the first texture is made by the same path
  // as its replacements.
  TargetOwner::OnReset(1, TRUE, &owner);
  ASSERT_NE(owner.texture, nullptr);
  app_.AddDeviceResetListener(TargetOwner::OnReset, &owner);
  // Starting from the present parameters in use changes the size alone and keeps the depth
  // settings.
  D3DPRESENT_PARAMETERS pp = app_.present;
  pp.BackBufferWidth = 640;
  pp.BackBufferHeight = 360;
  ASSERT_EQ(app_.Reset(&pp), D3D_OK);
  EXPECT_NE(owner.texture, nullptr);
  EXPECT_EQ(app_.back_buffer_width, 640u);
  // The owner is a local, so its listener has to go before it does.
  app_.RemoveDeviceResetListener(TargetOwner::OnReset, &owner);
  owner.texture->Release();
}

TEST_F(D3DApplicationTest, AViewportOverTheWholeBackBufferFollowsItsNewSize) {
  auto reset_to = [&](UINT w, UINT h) {
    D3DPRESENT_PARAMETERS pp = app_.present;
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    return app_.Reset(&pp);
  };
  // The sizes go up, down and up again from 320 by 180, so the viewport must both grow and shrink.
  // The application's kept copy and the device's own viewport are checked separately, as they
  // could drift apart.
  for (const auto& [w, h] : {std::pair{640u, 360u}, std::pair{160u, 90u}, std::pair{1280u, 720u}}) {
    ASSERT_EQ(reset_to(w, h), D3D_OK);
    D3DVIEWPORT9 vp;
    app_.device->GetViewport(&vp);
    EXPECT_EQ(app_.viewport.Width, w);
    EXPECT_EQ(app_.viewport.Height, h);
    EXPECT_EQ(vp.Width, w);
    EXPECT_EQ(vp.Height, h);
  }
  // A part of the screen stays as it was while it fits.
  const D3DVIEWPORT9 part{10, 20, 100, 50, 0.0f, 1.0f};
  // This part ends at x 110 and y 70, well inside the 640 by 360 back buffer that follows.
  ASSERT_EQ(D3D_SetViewport(part), D3D_OK);
  ASSERT_EQ(reset_to(640, 360), D3D_OK);
  EXPECT_EQ(app_.viewport.X, 10u);
  EXPECT_EQ(app_.viewport.Width, 100u);
}

TEST_F(D3DApplicationTest, SetRenderTargetPutsBackTheSavedViewport) {
  const D3DVIEWPORT9 saved{10, 20, 100, 50, 0.0f, 1.0f};
  ASSERT_EQ(D3D_SetViewport(saved), D3D_OK);
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(app_.device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt),
            D3D_OK);
  // Direct3D 9 sets the viewport to the whole target when the target changes. Without the saved
  // one being put back, the width read below would be 256 instead of 100.
  ASSERT_EQ(D3D_SetRenderTarget(rt), D3D_OK);
  D3DVIEWPORT9 vp;
  app_.device->GetViewport(&vp);
  EXPECT_EQ(vp.X, 10u);
  EXPECT_EQ(vp.Width, 100u);
  IDirect3DSurface9* current = nullptr;
  app_.device->GetRenderTarget(0, &current);
  EXPECT_EQ(current->Container(), rt);
  // GetRenderTarget adds a reference, which has to be given back each time.
  current->Release();
  // A null texture selects the back buffer again, which also lets go of rt before its last
  // release.
  ASSERT_EQ(D3D_SetRenderTarget(nullptr), D3D_OK);
  app_.device->GetRenderTarget(0, &current);
  EXPECT_EQ(current->Kind(), SurfaceKind::kBackBuffer);
  current->Release();
  rt->Release();
}

TEST_F(D3DApplicationTest, ColorFillDrawsOneQuadAndLeavesStatesAlone) {
  IDirect3DTexture9* t = nullptr;
  app_.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
  app_.device->SetTexture(0, t);
  app_.device->SetFVF(0x142);
  // Counting starts here, so the single draw and its two triangles belong to the fill alone.
  app_.device->Backend().ResetStats();
  ASSERT_EQ(D3D_ColorFill(nullptr, 0x80FF0000u), D3D_OK);
  EXPECT_EQ(app_.device->Backend().Stats().draws, 1u);
  EXPECT_EQ(app_.device->Backend().Stats().primitives, 2u);
  DWORD fvf = 0;
  app_.device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x142u);
  IDirect3DTexture9* bound = nullptr;
  app_.device->GetTexture(0, &bound);
  // The fill may change the texture and vertex format while it draws, but the caller's values must
  // be back afterwards.
  EXPECT_EQ(bound, t);
  bound->Release();
  app_.device->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(D3DApplicationTest, MatricesAreKeptAndSet) {
  D3D_SetViewMatrix(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
  D3D_SetProjectionMatrix(3.14159265f / 2, 1.0f, 1.0f, 100.0f);
  D3DMATRIX set{};
  app_.device->GetTransform(D3DTS_VIEW, &set);
  EXPECT_FLOAT_EQ(set._43, 10.0f);  // the eye 10 units behind: the origin lies 10 units ahead
  EXPECT_FLOAT_EQ(app_.view._43, 10.0f);
  app_.device->GetTransform(D3DTS_PROJECTION, &set);
  // With a 90 degree field of view and aspect 1, _11 is 1 / tan(45 degrees) = 1.
  EXPECT_NEAR(set._11, 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(set._34, 1.0f);
  D3D_SetViewport(D3DVIEWPORT9{0, 0, 320, 180, 0, 1});
  // The screen matrix combines view, projection and viewport, so all three are set before this
  // call.
  D3D_UpdateScreenMatrices();
  EXPECT_FLOAT_EQ(app_.view_direction.z, 1.0f);
  // The world origin lands in the middle of the viewport.
  D3DXVECTOR3 origin(0, 0, 0), screen;
  // TransformCoord divides by w, which a perspective projection needs to give pixel positions.
  D3DXVec3TransformCoord(&screen, &origin, &app_.screen_matrix);
  EXPECT_NEAR(screen.x, 160.0f, 1e-3);
  EXPECT_NEAR(screen.y, 90.0f, 1e-3);
  EXPECT_TRUE(app_.has_screen_matrix);
}

TEST(D3DHelpers, Pow2) {
  EXPECT_EQ(Pow2(0), 1);
  EXPECT_EQ(Pow2(5), 32);
  // A negative exponent gives 0, not a fraction, because the result is a whole number.
  EXPECT_EQ(Pow2(-1), 0);
  EXPECT_EQ(Pow2(-3), 0);
}

// Depth surfaces of the device layer over the null backend: made in the device's format or a given
// one, named, bound and read back from the device, carried across a device reset, refused with a
// clear result when the request is bad.
TEST_F(D3DApplicationTest, DepthSurfaceIsBoundAndKeptByTheDeviceUntilUnbound) {
  D3DSurface* depth = nullptr;
  ASSERT_EQ(CreateDepthSurface(512, 512, D3DFMT_UNKNOWN, &depth), D3D_OK);
  ASSERT_NE(depth->surface, nullptr);
  // D3DFMT_UNKNOWN asks for the device's own depth format, here the D24S8 from SetUp.
  EXPECT_EQ(depth->surface->Desc().Format, D3DFMT_D24S8);
  EXPECT_EQ(depth->surface->Desc().Width, 512u);
  EXPECT_EQ(depth->surface->Desc().Usage, static_cast<DWORD>(D3DUSAGE_DEPTHSTENCIL));
  depth->SetShadowDepthName();
  EXPECT_EQ(depth->name, "SHADOWDEPTH");
  EXPECT_EQ(SetD3DObjectName(depth, "other"), D3D_OK);
  EXPECT_EQ(depth->name, "other");
  EXPECT_EQ(SetD3DObjectName(static_cast<D3DSurface*>(nullptr), "x"), D3DERR_INVALIDCALL);

  // Keeps a reference to the automatic depth surface so that it can be bound again at the end.
  IDirect3DSurface9* own = nullptr;
  ASSERT_EQ(app_.device->GetDepthStencilSurface(&own), D3D_OK);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  IDirect3DSurface9* bound = nullptr;
  ASSERT_EQ(app_.device->GetDepthStencilSurface(&bound), D3D_OK);
  EXPECT_EQ(bound, depth->surface.get());
  bound->Release();
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);

  // The record goes; the device still holds the Direct3D surface it has bound.
  IDirect3DSurface9* raw = depth->surface;
  // This extra reference keeps raw usable after the record drops its own. The Release below then
  // returns 1, the reference held by the device's binding.
  raw->AddRef();
  depth->Release();
  // Counts the D3DSurface records, not the Direct3D surfaces: it is 0 here while one default-pool
  // object is still alive.
  EXPECT_EQ(SurfaceCount(), 0u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(app_.device->DefaultPoolObjects(), 1u);
  // Binding another surface drops the device's reference, the last one, and the default-pool count
  // falls to 0.
  ASSERT_EQ(app_.device->SetDepthStencilSurface(own), D3D_OK);
  own->Release();
  EXPECT_EQ(app_.device->DefaultPoolObjects(), 0u);
  EXPECT_EQ(SurfaceCount(), 0u);
}

TEST_F(D3DApplicationTest, GivenFormatWithoutStencilRefusesAStencilClear) {
  D3DSurface* depth = nullptr;
  // D16 spends all its bits on depth, so a depth clear works and a stencil clear has nothing to
  // act on.
  ASSERT_EQ(CreateDepthSurface(64, 32, D3DFMT_D16, &depth), D3D_OK);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(app_.device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(app_.device->SetDepthStencilSurface(nullptr), D3D_OK);
  depth->Release();
  EXPECT_EQ(SurfaceCount(), 0u);
}

TEST_F(D3DApplicationTest, SurfaceIsMadeAgainAfterADeviceReset) {
  D3DSurface* depth = nullptr;
  ASSERT_EQ(CreateDepthSurface(128, 64, D3DFMT_D24X8, &depth), D3D_OK);
  depth->SetShadowDepthName();
  ASSERT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  // Alive through the reset: without giving up its surface the reset would fail.
  ASSERT_EQ(app_.Reset(), D3D_OK);
  ASSERT_NE(depth->surface, nullptr);
  EXPECT_EQ(depth->surface->Desc().Width, 128u);
  EXPECT_EQ(depth->surface->Desc().Height, 64u);
  EXPECT_EQ(depth->surface->Desc().Format, D3DFMT_D24X8);
  // The record survives with its size, format and name while the Direct3D surface inside it is
  // made anew. A raw surface pointer taken before the reset must not be used after it; read
  // depth->surface again.
  EXPECT_EQ(depth->name, "SHADOWDEPTH");
  EXPECT_EQ(app_.device->SetDepthStencilSurface(depth->surface), D3D_OK);
  EXPECT_EQ(app_.device->SetDepthStencilSurface(nullptr), D3D_OK);
  depth->Release();
  EXPECT_EQ(SurfaceCount(), 0u);
}

TEST_F(D3DApplicationTest, BadRequestsFailWithNothingMade) {
  struct Case {
    UINT width, height;
    D3DFORMAT format;
  };
  // A zero width, a zero height and a colour format, each wrong in one way only.
  for (const Case& c : {Case{0, 64, D3DFMT_D24S8}, Case{64, 0, D3DFMT_UNKNOWN}, Case{64, 64, D3DFMT_A8R8G8B8}}) {
    // Any non-null value would do, since it is never dereferenced; it shows that a failure still
    // writes null to the output.
    D3DSurface* out = reinterpret_cast<D3DSurface*>(&app_);  // must be cleared
    EXPECT_EQ(CreateDepthSurface(c.width, c.height, c.format, &out), D3DERR_INVALIDCALL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SurfaceCount(), 0u);
  }
  EXPECT_EQ(CreateDepthSurface(8, 8, D3DFMT_D16, nullptr), D3DERR_INVALIDCALL);
  app_.ReleaseDevice();
  D3DSurface* out = nullptr;
  // The request itself is valid, so the different code, E_FAIL, reports the absent device.
  EXPECT_EQ(CreateDepthSurface(8, 8, D3DFMT_D16, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(SurfaceCount(), 0u);
}

}  // namespace
