// A loaded X mesh on the gl backend: the meshgen cube, cloned to a declaration that also holds
// TANGENT and BINORMAL (so the fixed-function program must find its inputs among elements it does
// not read), textured with a checker and lit by one directional light, each material's faces drawn
// with DrawSubset.
#include <gtest/gtest.h>

#include "device/mesh/d3dx_mesh_geometry.h"
#include "device/mesh/d3dx_mesh_loader.h"
#include "meshgen/mesh_source.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kMeshSize = 128;

// The window is opened once for the suite, while the test makes its own device on it and must
// release that device before the window closes.
class MeshRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kMeshSize, kMeshSize); }
  static void TearDownTestSuite() { gl_.close(); }
  static inline render_test::gl_window_t gl_;
};

// Only offset, type and usage vary: stream, method and usage index stay 0, so each usage can
// appear just once in a declaration.
D3DVERTEXELEMENT9 El(WORD offset, BYTE type, BYTE usage) { return D3DVERTEXELEMENT9{0, offset, type, 0, usage, 0}; }

TEST_F(MeshRenderTest, LitTexturedCubeBySubsets) {
  IDirect3DDevice9* dev = nullptr;
  std::string error;
  ASSERT_TRUE(gl_.make_device(true, &dev, &error)) << error;

  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(
      meshgen::BuildXFile("material warm 1 0.8 0.6 1\nmaterial cool 0.6 0.8 1 1\n"
                          "box cube -1 -1 -1 1 1 1 material warm cool\n",
                          meshgen::XForm::kText, &bytes, &error))
      << error;
  ID3DXMesh* loaded = nullptr;
  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  // The adjacency returned here feeds the tangent computation, and the count bounds both the
  // material array and the subsets drawn.
  ASSERT_EQ(D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()), D3DXMESH_MANAGED, dev, &adjacency,
                                      &materials, nullptr, &count, &loaded),
            D3D_OK);
  // Tangent frame elements first and between the ones the fixed-function program reads.
  const D3DVERTEXELEMENT9 decl[] = {
      El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),   El(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
      El(24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL), El(36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      El(48, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END()};
  ID3DXMesh* cube = nullptr;
  // The clone has a stride of 56 bytes: four FLOAT3 elements of 12 and one FLOAT2 of 8.
  ASSERT_EQ(loaded->CloneMesh(D3DXMESH_MANAGED, decl, dev, &cube), D3D_OK);
  // The adjacency belongs to the loaded mesh, so this relies on the clone keeping its face order.
  ASSERT_EQ(D3DXComputeTangent(cube, 0, 0, 0, 1, static_cast<DWORD*>(adjacency->GetBufferPointer())), D3D_OK);

  // An 8 x 8 checker of white and grey.
  IDirect3DTexture9* checker = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker), D3D_OK);
  std::vector<std::uint8_t> texels(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Texel (0, 0) gets 96 and its neighbour (1, 0) gets 255.
      const std::uint8_t v = (x + y) % 2 ? 255 : 96;
      std::uint8_t* t = &texels[(y * 8 + x) * 4];
      t[0] = t[1] = t[2] = v;
      t[3] = 255;
    }
  ASSERT_EQ(checker->UpdateFromRGBA(0, nullptr, texels.data(), 8 * 4), D3D_OK);

  D3DXMATRIX view, projection, world;
  const D3DXVECTOR3 eye(3.0f, 2.5f, -4.0f), at(0, 0, 0), up(0, 1, 0);
  // The eye is about 5.6 from the centre and the cube's corners about 1.7, so all depths fall
  // between 3.8 and 7.4, well inside the 0.5 to 20 range.
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.5f, 20.0f);
  D3DXMatrixIdentity(&world);
  dev->SetTransform(D3DTS_VIEW, &view);
  dev->SetTransform(D3DTS_PROJECTION, &projection);
  dev->SetTransform(D3DTS_WORLD, &world);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
  // This is the way the light travels. The faces towards the eye, +X, +Y and -Z, receive it in the
  // ratio 0.4 : 1 : 0.6, so each has its own brightness.
  light.Direction = D3DVECTOR{-0.4f, -1.0f, 0.6f};
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_AMBIENT, 0xFF303030u);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  // Point sampling keeps the checker's edges hard, with no blend of 96 and 255.
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  dev->SetTexture(0, checker);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202040u, 1.0f, 0), D3D_OK);
  const auto* mats = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  // A subset's number is also the index of its material.
  for (DWORD i = 0; i < count; ++i) {
    dev->SetMaterial(&mats[i].MatD3D);
    ASSERT_EQ(cube->DrawSubset(i), D3D_OK);
  }

  golden::image_t screen{kMeshSize, kMeshSize, {}};
  IDirect3DSurface9* bb = nullptr;
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_EQ(dev->ReadPixelsRGBA(bb, &screen.rgba), D3D_OK);
  // GetBackBuffer added a reference, which would otherwise outlive the test.
  bb->Release();
  EXPECT_TRUE(golden::matches_golden(screen, "render/golden/mesh_lit_cube.png", golden::tolerance_t{8, 0.01}));

  // The device holds a reference to a bound texture, so it is unbound before the test drops its
  // own.
  dev->SetTexture(0, nullptr);
  checker->Release();
  cube->Release();
  loaded->Release();
  adjacency->Release();
  materials->Release();
  // Release returns the references left, so this comes last and shows that nothing still holds the
  // device.
  EXPECT_EQ(dev->Release(), 0u);
}

}  // namespace
