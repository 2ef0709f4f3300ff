// A loaded, skinned and animated model drawn on the gl backend: the sample walker a quarter second
// into "RUN" (the leg swung 20 degrees forward, the hips raised), lit by one directional light and
// drawn through the device layer with its frames' worlds, materials and skinned vertices.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "device/d3d/d3d_application.h"
#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "meshgen/mesh_source.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kObjectSize = 128;

class ObjectRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kObjectSize, kObjectSize); }
  static void TearDownTestSuite() { gl_.close(); }
  static inline render_test::gl_window_t gl_;
};

TEST_F(ObjectRenderTest, WalkerAQuarterSecondIntoRun) {
  IDirect3DDevice9* dev = nullptr;
  std::string error;
  ASSERT_TRUE(gl_.make_device(true, &dev, &error)) << error;
  D3DApplication app;
  ASSERT_EQ(app.AttachDevice(dev), D3D_OK);

  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/mesh/walker.mesh");
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
  D3DObject* walker = nullptr;
  ASSERT_EQ(D3DObject::LoadFromMemory(&walker, bytes.data(), bytes.size(), "mesh\\walker.x", dev), D3D_OK);
  ASSERT_EQ(walker->SetAnimationByName("RUN", 0), D3D_OK);
  walker->SetTurn(0.3f);
  ASSERT_EQ(walker->Update(0.25), D3D_OK);  // on the workers: Render runs or waits for them

  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(4.5f, 1.6f, -1.5f), at(0, 1.0f, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.5f, 20.0f);
  dev->SetTransform(D3DTS_VIEW, &view);
  dev->SetTransform(D3DTS_PROJECTION, &projection);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
  light.Direction = D3DVECTOR{-0.6f, -0.8f, 0.4f};
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_AMBIENT, 0xFF404040u);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203020u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(walker->Render(), D3D_OK);

  golden::image_t screen{kObjectSize, kObjectSize, {}};
  IDirect3DSurface9* bb = nullptr;
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_EQ(dev->ReadPixelsRGBA(bb, &screen.rgba), D3D_OK);
  bb->Release();
  EXPECT_TRUE(golden::matches_golden(screen, "render/golden/object_walker_run.png", golden::tolerance_t{8, 0.01}));

  walker->Release();
  EXPECT_EQ(dev->RefCount(), 1u);  // the meshes gave theirs back; the device layer holds the last
}

}  // namespace
