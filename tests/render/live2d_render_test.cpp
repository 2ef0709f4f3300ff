// The sample Live2D character drawn headless through the "Live2D" effect: at rest, with its face
// bent by PARAM_ANGLE_X, with an iris pushed past its eye (clipped by the eye through the mask), and
// tilted with its mouth open and hair swung, and smiling with its arms folded (an expression and
// the pose). Probes check the additive cheek and the multiplied shadow against the colours under
// them. A small model shows a clipping mask taking its clip mesh's alpha.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/draw/draw_param.h"
#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/framework/l2d_pose.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/motion/motion_queue.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kSize = 256;
constexpr D3DCOLOR kBackground = 0xFF808080u;

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The runtime started on a device with the mask target as the program makes it (A8: alpha alone,
// the screen's size); a model is loaded from l2dc source text and drawn over grey.
class Live2DStageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kSize, kSize); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    app_ = std::make_unique<D3DApplication>();
    ASSERT_TRUE(gl_.attach_device(*app_, false, &device_));
    live2d::Live2D::init();
    live2d::Live2DModelD3D::setDevice(device_);
    ASSERT_EQ(
        device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8, D3DPOOL_DEFAULT, &mask_, nullptr),
        D3D_OK);
    mask_->GetSurfaceLevel(0, &mask_surface_);
    live2d::Live2DModelD3D::setMaskTexture(mask_);
    live2d::Live2DModelD3D::setMaskSurface(mask_surface_);
  }

  void TearDown() override {
    delete model_;
    if (arms_texture_) arms_texture_->Release();
    if (texture_) texture_->Release();
    if (mask_surface_) mask_surface_->Release();
    if (mask_) mask_->Release();
    if (app_) live2d::Live2D::dispose();
    app_.reset();
  }

  // The model of the source text, with `texture_` (made from the RGBA texels) as its texture 0.
  void load(const std::string& text, int width, int height, const std::uint8_t* rgba) {
    ASSERT_EQ(device_->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture_, nullptr),
              D3D_OK);
    const RECT all{0, 0, width, height};
    ASSERT_EQ(WriteTextureRGBA(texture_, all, rgba, static_cast<UINT>(width * 4)), D3D_OK);
    l2dc::model_t source;
    std::string error;
    ASSERT_TRUE(l2dc::parse_model_source(text, source, error)) << error;
    const std::vector<std::uint8_t> bytes = l2dc::write_model(source);
    model_ = live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(model_, nullptr);
    model_->setTexture(0, texture_);
  }

  // The model drawn over the grey background with its canvas (`canvas` square) fitted to the screen.
  golden::image_t draw(float canvas = 1024) {
    model_->update();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoOffCenterLH(&projection, 0, canvas, canvas, 0, -1, 1);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->BeginScene();
    model_->draw();
    device_->EndScene();
    golden::image_t image;
    image.width = image.height = kSize;
    image.rgba = render_test::read_back_buffer(device_);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }

  static const std::uint8_t* pixel(const golden::image_t& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
  }

  static inline render_test::gl_window_t gl_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* mask_ = nullptr;
  IDirect3DSurface9* mask_surface_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DTexture9* arms_texture_ = nullptr;
  live2d::Live2DModelD3D* model_ = nullptr;
};

// The sample character with its texture 0.
class Live2DRenderTest : public Live2DStageTest {
 protected:
  void SetUp() override {
    golden::image_t picture;
    const std::filesystem::path path = std::filesystem::path(SORVANE_BINARY_DIR) / "game/model/sample/sample.png";
    if (!golden::read_png(path, &picture)) GTEST_SKIP() << "the sample game was not built: " << path;
    Live2DStageTest::SetUp();
    load(read_text(std::filesystem::path(SORVANE_SOURCE_DIR) / "content/model/sample/sample.l2d"), picture.width,
         picture.height, picture.rgba.data());
  }
};

// A dark, half-transparent clip mesh clips a white mesh: the white mesh shows at the clip mesh's
// alpha where the two meet and not at all outside it, whatever the clip mesh's colour. On a canvas
// of the screen's size, the clip mesh covers the left half and the clipped mesh a band across the
// middle; each takes its texel of a 2 × 1 texture.
TEST_F(Live2DStageTest, ADarkHalfTransparentClipMeshShowsTheClippedMeshAtItsAlpha) {
  constexpr int kGrey = 0x80, kDark = 0x20, kClipAlpha = 0x80;
  const std::uint8_t texels[8] = {kDark, kDark, kDark, kClipAlpha, 0xFF, 0xFF, 0xFF, 0xFF};
  load(R"(version 11
canvas 256 256
part PARTS_01
mesh M_CLIP DST_BASE 0
  order 500
  triangles 0 1 2 1 3 2
  uv 0.25 0.5 0.25 0.5 0.25 0.5 0.25 0.5
  shape 0 0 128 0 0 256 128 256
end
mesh M_CLIPPED DST_BASE 0
  order 510
  clip M_CLIP
  triangles 0 1 2 1 3 2
  uv 0.75 0.5 0.75 0.5 0.75 0.5 0.75 0.5
  shape 0 64 256 64 0 192 256 192
end
)",
       2, 1, texels);
  const golden::image_t image = draw(kSize);
  // The clip mesh drawn as itself (premultiplied, ONE / INVSRCALPHA) over the grey, then the white
  // mesh over that at the mask's alpha: the clip mesh's alpha, not its dark colour.
  const double a = kClipAlpha / 255.0;
  const double clip_over_grey = kDark * a + kGrey * (1 - a);
  const double clipped = 255 * a + clip_over_grey * (1 - a);
  struct Probe {
    const char* where;
    int x, y;
    double red;
  };
  const Probe probes[] = {
      {"the clip mesh alone", 64, 32, clip_over_grey},
      {"the clipped mesh inside the clip mesh", 64, 128, clipped},
      {"the clipped mesh outside the clip mesh", 192, 128, kGrey},
      {"neither", 192, 32, kGrey},
  };
  for (const Probe& p : probes) EXPECT_NEAR(pixel(image, p.x, p.y)[0], p.red, 3) << p.where;
}

TEST_F(Live2DRenderTest, TheSampleAtRestShowsItsAdditiveCheeksAndMultipliedShadow) {
  const golden::image_t image = draw();
  EXPECT_TRUE(golden::matches_golden(image, "render/golden/live2d_rest.png"));
  // Skin is E0 B0 90; the cheek adds 38 00 10 on it; the shadow multiplies the body 3C 5A A0.
  const std::uint8_t* skin = pixel(image, 128, 78);
  const std::uint8_t* cheek = pixel(image, 105, 79);
  EXPECT_EQ(cheek[0], 255) << "the cheek adds, red saturating";
  EXPECT_NEAR(cheek[1], skin[1], 2);
  EXPECT_NEAR(cheek[2], skin[2] + 0x10, 3);
  const std::uint8_t* body = pixel(image, 128, 193);
  const std::uint8_t* shadow = pixel(image, 128, 115);
  EXPECT_LT(shadow[2], body[2] - 30) << "the shadow darkens the body under it";
}

TEST_F(Live2DRenderTest, PARAM_ANGLE_X_BendsTheFaceThroughItsWarp) {
  model_->setParamFloat("PARAM_ANGLE_X", 30);
  EXPECT_TRUE(golden::matches_golden(draw(), "render/golden/live2d_angle_x.png"));
}

TEST_F(Live2DRenderTest, AnIrisPushedPastItsEyeIsClippedByIt) {
  model_->setParamFloat("PARAM_EYE_BALL_X", 1);
  model_->setParamFloat("PARAM_EYE_BALL_Y", -1);
  const golden::image_t image = draw();
  EXPECT_TRUE(golden::matches_golden(image, "render/golden/live2d_eye_clipped.png"));
  // Above the left eye, where the iris reaches but the eye does not: skin, not the iris's blue.
  const std::uint8_t* above = pixel(image, 119, 57);
  EXPECT_GT(above[0], 0xC0);
  EXPECT_LT(above[2], 0xA0);
  const std::uint8_t* inside = pixel(image, 119, 61);
  EXPECT_LT(inside[0], 0x40) << "the iris inside the eye";
}

TEST_F(Live2DRenderTest, EveryTechniqueAndPassDrawsTheMeshesAndTheMaskedIrises) {
  // A blue base colour keeps the iris apart from the eye white in every pass: multiplied, added,
  // and blended half and half.
  live2d::DrawParam& param = *model_->draw_param();
  param.set_base_color(1, 0, 0, 1);
  for (const bool premultiplied : {false, true}) {
    for (int pass = 0; pass < 3; ++pass) {
      param.premultiplied_alpha = premultiplied;
      param.texture_info(0)->pass_type = pass;
      param.texture_info(0)->interpolate = 0.5f;
      const golden::image_t image = draw();
      const std::uint8_t* face = pixel(image, 128, 78);
      const std::uint8_t* iris = pixel(image, 112, 64);
      const std::uint8_t* eye = pixel(image, 105, 64);
      const auto differ = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
      };
      const std::uint8_t background[3] = {0x80, 0x80, 0x80};
      EXPECT_TRUE(differ(face, background)) << premultiplied << " " << pass;
      EXPECT_TRUE(differ(iris, eye)) << premultiplied << " " << pass;
    }
  }
}

TEST_F(Live2DRenderTest, AMotionTiltsTheHeadOpensTheMouthAndSwingsTheHair) {
  const std::string text =
      read_text(std::filesystem::path(SORVANE_SOURCE_DIR) / "content/model/sample/motion/tilt.mtn");
  ASSERT_FALSE(text.empty());
  live2d::MotionQueueManager queue;
  live2d::setUserTime(5000);
  queue.startMotion(live2d::Live2DMotion::loadMotion(text.data(), static_cast<int>(text.size())), true);
  for (int t = 5000; t <= 6000; t += 100) {
    live2d::setUserTime(t);
    queue.updateParam(*model_);
  }
  live2d::setUserTime(-1);
  EXPECT_TRUE(golden::matches_golden(draw(), "render/golden/live2d_tilt.png"));
}

TEST_F(Live2DRenderTest, TheSmileExpressionNarrowsTheEyesAndTheArmsFoldThroughThePose) {
  golden::image_t arms;
  ASSERT_TRUE(golden::read_png(std::filesystem::path(SORVANE_BINARY_DIR) / "game/model/sample/sample_arms.png", &arms));
  ASSERT_EQ(device_->CreateTexture(static_cast<UINT>(arms.width), static_cast<UINT>(arms.height), 1, 0, D3DFMT_A8R8G8B8,
                                   D3DPOOL_MANAGED, &arms_texture_, nullptr),
            D3D_OK);
  const RECT all{0, 0, arms.width, arms.height};
  ASSERT_EQ(WriteTextureRGBA(arms_texture_, all, arms.rgba.data(), static_cast<UINT>(arms.width * 4)), D3D_OK);
  model_->setTexture(1, arms_texture_);
  const std::filesystem::path folder = std::filesystem::path(SORVANE_SOURCE_DIR) / "content/model/sample";
  const std::string smile = read_text(folder / "expressions/smile.exp.json");
  const std::string pose_text = read_text(folder / "sample.pose.json");
  ASSERT_FALSE(smile.empty());
  const std::unique_ptr<live2d::framework::L2DPose> pose(
      live2d::framework::L2DPose::load(pose_text.data(), static_cast<int>(pose_text.size())));
  live2d::MotionQueueManager queue;
  live2d::setUserTime(5000);
  queue.startMotion(live2d::framework::L2DExpressionMotion::loadJson(smile.data(), static_cast<int>(smile.size())),
                    true);
  pose->updateParam(*model_);
  // What the folding motion writes: the second arm variant shown, the first not.
  model_->setParamFloat("VISIBLE:PARTS_01_ARM_A", 0);
  model_->setParamFloat("VISIBLE:PARTS_01_ARM_B", 1);
  for (int t = 5100; t <= 6000; t += 100) {
    live2d::setUserTime(t);
    model_->setParamFloat("PARAM_EYE_L_OPEN", 1);
    model_->setParamFloat("PARAM_EYE_R_OPEN", 1);
    model_->setParamFloat("PARAM_MOUTH_OPEN_Y", 0);
    queue.updateParam(*model_);
    pose->updateParam(*model_);
  }
  live2d::setUserTime(-1);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_L_OPEN"), 0.3f);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_MOUTH_OPEN_Y"), 0.6f);
  EXPECT_TRUE(golden::matches_golden(draw(), "render/golden/live2d_smile_arms.png"));
}

}  // namespace
