// The sample's articulated figure "articulated\UNIT\CH016" upright in the 3D scene on the gl
// backend, drawn as the battle figures draw it (an external-transform scope with the view it was
// placed by, its bounds and the alpha reference): standing at frame 0, running at frame 5 with its
// feet sunk behind a low wall, and standing again as a silhouette.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/files/file_roots.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "render/gl_window.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_preprocess.h"
#include "support/golden.h"

namespace {

constexpr int kValetWidth = 240, kValetHeight = 120;

struct GroundVertex {
  float x, y, z;
  D3DCOLOR colour;
};

class ArticulatedRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kValetWidth, kValetHeight); }
  static void TearDownTestSuite() { gl_.close(); }
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_articulated_XXXXXX";
    scratch_ = mkdtemp(pattern);
    sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", scratch_ / "user", scratch_});
    ClearImageCache();
  }
  void TearDown() override {
    ClearImageCache();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(scratch_);
  }

  // A flat coloured quad in the world (the ground, a wall).
  static void Quad(IDirect3DDevice9* dev, const D3DXVECTOR3 (&corners)[4], D3DCOLOR colour) {
    GroundVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, corners[i].z, colour};
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev->SetTexture(0, nullptr);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(GroundVertex));
  }

  // As the battle figure draws: placed by the view, clipped to its bounds, alpha-tested.
  static void DrawFigure(articulated::CArticulated& figure) {
    articulated::ViewCapture view;
    articulated::capture_view(view);
    const articulated::Bounds bounds = figure.GetBounds(&view, {});
    articulated::CExternalTransformRenderPreprocess3D scope(view, bounds, 128);
    figure.Draw(scope, {1, 4});
  }

  static inline render_test::gl_window_t gl_;
  std::filesystem::path scratch_;
};

TEST_F(ArticulatedRenderTest, TheValetStandsRunsAndShowsAsASilhouette) {
  D3DApplication app;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_TRUE(gl_.attach_device(app, true, &dev));
  {
    D3D_SetViewMatrix({0, 2.0f, -10.0f}, {0, 0.9f, 0}, {0, 1, 0});
    D3D_SetProjectionMatrix(0.5f, static_cast<float>(kValetWidth) / kValetHeight, 1.0f, 50.0f);
    D3D_SetViewport(D3DVIEWPORT9{0, 0, kValetWidth, kValetHeight, 0.0f, 1.0f});
    D3D_UpdateScreenMatrices();
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

    struct Placed {
      const char* animation;
      double start;
      float x;
      std::uint32_t silhouette;
    };
    const Placed placed[] = {{"STAND", 0.0, -1.6f, 0}, {"RUN", 0.5, 0.0f, 0}, {"STAND", 0.0, 1.6f, 0xC0203090u}};
    std::vector<std::shared_ptr<articulated::CArticulated>> figures;
    for (const Placed& p : placed) {
      auto figure = articulated::CArticulated::Create("UNIT\\CH016");
      ASSERT_TRUE(figure);
      ASSERT_TRUE(figure->SetAnimation(figure->FindAnimation(p.animation), true, p.start));
      figure->SetPosition(p.x, 0.0f, 0.0f);
      figure->SetScale(2.5f, 2.5f);
      figure->parts.silhouetteColor = p.silhouette;
      figures.push_back(figure);
    }
    EXPECT_EQ(figures[0]->frame, 0);
    EXPECT_EQ(figures[1]->frame, 5);

    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF506070u, 1.0f, 0),
              D3D_OK);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Quad(dev, {{-4, 0, -2}, {4, 0, -2}, {4, 0, 4}, {-4, 0, 4}}, 0xFF708050u);
    // A low wall in front of the runner's feet.
    Quad(dev, {{-0.6f, 0, -0.5f}, {0.6f, 0, -0.5f}, {0.6f, 0.4f, -0.5f}, {-0.6f, 0.4f, -0.5f}}, 0xFF806040u);
    for (const auto& figure : figures) DrawFigure(*figure);
    dev->EndScene();

    golden::image_t screen{kValetWidth, kValetHeight, render_test::read_back_buffer(dev)};
    EXPECT_TRUE(golden::matches_golden(screen, "render/golden/articulated_valet.png", golden::tolerance_t{8, 0.01}));
  }
}

}  // namespace
