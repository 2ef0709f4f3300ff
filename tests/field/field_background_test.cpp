// The shaped backgrounds: the fog factor of a vertex, the pipe and sphere quads following the camera,
// and the landscape's horizon, reach and fog.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "device/texture_test_support.h"
#include "field/field_background.h"
#include "field/field_define.h"

namespace {

TEST(FogFactorColourTest, FactorInTheAlphaByte) {
  struct case_t {
    DWORD mode;
    float start, end, density, depth;
    D3DCOLOR expected;
  };
  const case_t cases[] = {
      {D3DFOG_LINEAR, 0, 100, 1, 25, 0xBF123456},   // 0.75 → 191
      {D3DFOG_LINEAR, 0, 100, 1, 150, 0x00123456},  // beyond the end: wholly fogged
      {D3DFOG_LINEAR, 0, 100, 1, -10, 0xFF123456},  // before the start: clear
      {D3DFOG_EXP, 0, 0, 0.01f, 100, 0x5D123456},   // 1/e → 93
      {D3DFOG_EXP2, 0, 0, 0.01f, 100, 0x5D123456},
      {D3DFOG_EXP, 0, 0, 0.01f, 0, 0xFF123456},
      // A range under 10⁻⁶ counts as 10⁻⁶ with its sign: no division by zero.
      {D3DFOG_LINEAR, 50, 50, 1, 50, 0x00123456},
      {D3DFOG_LINEAR, 50, 50, 1, 49, 0xFF123456},
      {D3DFOG_LINEAR, 50, 50, 1, 51, 0x00123456},
      {D3DFOG_NONE, 0, 100, 1, 25, 0x80123456},  // no fog: the colour as it is
  };
  for (const case_t& c : cases) {
    field_fog_t fog{c.mode, c.start, c.end, c.density};
    EXPECT_EQ(FogFactorColour(fog, c.depth, 0x80123456), c.expected) << c.mode << " " << c.depth;
  }
}

class BackgroundTest : public texture_test::TextureEnv {
 protected:
  void SetUp() override {
    TextureEnv::SetUp();
    texture_ = new D3DTexture;
    texture_->width = 256;
    texture_->height = 128;
    texture_->image_width = 192;
    texture_->image_height = 96;
    define_.background_scale_u = 2.0f;
    define_.background_scale_v = 1.0f;
    define_.perspective.values = {0.8f, 16.0f / 9.0f, 1.0f, 500.0f};
    D3D_SetProjectionMatrix(0.8f, 16.0f / 9.0f, 1.0f, 500.0f);
    app_->near_plane = 1.0f;
    app_->far_plane = 500.0f;
  }
  void TearDown() override {
    texture_->Release();
    TextureEnv::TearDown();
  }
  static void Look(float yaw, float pitch = 0, float height = 10) {
    const D3DXVECTOR3 eye(0, height, 0);
    const D3DXVECTOR3 at =
        eye + D3DXVECTOR3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    D3D_SetViewMatrix(eye, at, D3DXVECTOR3(0, 1, 0));
  }
  D3DTexture* texture_ = nullptr;
  SFieldDefine define_;
  const RECT rect_{0, 0, 64, 64};
};

TEST_F(BackgroundTest, TheCameraTurningScrollsThePipeAFullTurnByOneImageWidth) {
  const float su = 192.0f / 256.0f * 2.0f;
  Look(0);
  const auto ahead = BackgroundPipeQuad(rect_, *texture_, 0xFFFFFFFF, define_);
  EXPECT_FLOAT_EQ(ahead[0].u, 0.0f);
  EXPECT_NEAR(ahead[1].u, 0.8f / 6.2831853f * su, 1e-6);
  EXPECT_EQ(ahead[0].v, 0.0f);
  EXPECT_EQ(ahead[3].v, 1.0f);
  EXPECT_FLOAT_EQ(ahead[0].x, -0.5f);
  EXPECT_FLOAT_EQ(ahead[3].y, 63.5f);
  for (float turn : {0.5f, 1.5f, -2.0f}) {
    Look(turn);
    EXPECT_NEAR(BackgroundPipeQuad(rect_, *texture_, 0xFFFFFFFF, define_)[0].u, turn / 6.2831853f * su, 1e-5) << turn;
  }
  // From just past −π round to just short of π: all but a hair of one image width.
  Look(-3.1315f);
  const float start = BackgroundPipeQuad(rect_, *texture_, 0xFFFFFFFF, define_)[0].u;
  Look(3.1315f);
  EXPECT_NEAR(BackgroundPipeQuad(rect_, *texture_, 0xFFFFFFFF, define_)[0].u - start, su * (1 - 0.02f / 6.2831853f),
              1e-4);
}

TEST_F(BackgroundTest, TheSphereFollowsThePitch) {
  const float sv = 96.0f / 128.0f;
  const float h = sv * (16.0f / 9.0f) * (0.8f / 6.2831853f);
  struct case_t {
    float pitch, centre;
  };
  // Looking down (pitch > 0 in the camera's terms) moves the band toward the bottom of the image.
  for (const case_t& c :
       {case_t{0, 0.5f}, case_t{0.5f, (0.5f / 1.5707963f + 1) * 0.5f}, case_t{-0.5f, (1 - 0.5f / 1.5707963f) * 0.5f}}) {
    Look(0, c.pitch);
    const auto quad = BackgroundSphereQuad(rect_, *texture_, 0xFFFFFFFF, define_);
    EXPECT_NEAR(quad[0].v, sv * c.centre - h, 1e-5) << c.pitch;
    EXPECT_NEAR(quad[2].v, sv * c.centre + h, 1e-5) << c.pitch;
  }
}

TEST_F(BackgroundTest, LandscapeEndsAtTheFogAndShowsNothingWhenLookingUp) {
  define_.background_form = SFieldDefine::kFormLandscape;
  define_.fog_enabled = 1;
  define_.fog_end = 200;
  const field_fog_t fog{D3DFOG_LINEAR, 0, 200, 1};
  Look(0, 0.3f);
  auto quad = BackgroundLandscapeQuad(rect_, *texture_, 0xFF808080, define_, fog);
  ASSERT_TRUE(quad.has_value());
  // The horizon below the top edge: the quad starts there, and its far corners lie on the ground
  // beyond the fog's end, fully fogged; its bottom is near and clear.
  EXPECT_GT((*quad)[0].y, 0.0f);
  EXPECT_EQ((*quad)[0].specular >> 24, 0u);
  EXPECT_EQ((*quad)[1].specular >> 24, 0u);
  EXPECT_GE((*quad)[2].specular >> 24, 200u);
  for (const auto& v : *quad) {
    EXPECT_TRUE(std::isfinite(v.z) && std::isfinite(v.rhw) && std::isfinite(v.u) && std::isfinite(v.v));
    EXPECT_EQ(v.diffuse, 0xFF808080u);
  }
  // Without fog it reaches the far plane and every vertex is finite.
  define_.fog_enabled = 0;
  quad = BackgroundLandscapeQuad(rect_, *texture_, 0xFF808080, define_, field_fog_t{});
  ASSERT_TRUE(quad.has_value());
  for (const auto& v : *quad) {
    EXPECT_TRUE(std::isfinite(v.z) && std::isfinite(v.rhw) && std::isfinite(v.u) && std::isfinite(v.v));
    EXPECT_EQ(v.specular, 0xFF000000u);
  }
  // Looking up, the horizon falls to the bottom of the viewport or below it: nothing is drawn.
  Look(0, -0.5f);
  EXPECT_FALSE(BackgroundLandscapeQuad(rect_, *texture_, 0xFF808080, define_, fog).has_value());
  EXPECT_EQ(DrawBackgroundLandscape(rect_, texture_, 0xFF808080, define_), 0);
}

// The ray through the screen point (x, y) of the rectangle: its points on the near and the far plane.
std::pair<D3DXVECTOR3, D3DXVECTOR3> Ray(float x, float y, const RECT& rect) {
  const D3DApplication* app = D3DApplication::Instance();
  const D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(rect.right), static_cast<DWORD>(rect.bottom), 0, 1};
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  D3DXVECTOR3 near_point, far_point;
  const D3DXVECTOR3 a(x, y, 0), b(x, y, 1);
  D3DXVec3Unproject(&near_point, &a, &viewport, &app->projection, &app->view, &identity);
  D3DXVec3Unproject(&far_point, &b, &viewport, &app->projection, &app->view, &identity);
  return {near_point, far_point};
}

// The world point a landscape vertex stands for: on the ray through its pixel, at the depth its 1/w
// gives (depth grows evenly from the near plane to the far one).
D3DXVECTOR3 VertexPoint(const field_fog_vertex_t& v, const RECT& rect) {
  const D3DApplication* app = D3DApplication::Instance();
  const auto [near_point, far_point] = Ray(v.x + 0.5f, v.y + 0.5f, rect);
  const float share = (1 / v.rhw - app->near_plane) / (app->far_plane - app->near_plane);
  return near_point + (far_point - near_point) * share;
}

// The view depth at which the ray through the middle of a row meets the ground; infinite for a ray
// that does not meet it ahead.
float GroundDepth(float row, const RECT& rect) {
  const D3DApplication* app = D3DApplication::Instance();
  const auto [near_point, far_point] = Ray(static_cast<float>(rect.right) / 2, row, rect);
  const float share = -near_point.y / (far_point.y - near_point.y);
  if (!(share > 0) || !std::isfinite(share)) return INFINITY;
  return app->near_plane + (app->far_plane - app->near_plane) * share;
}

// Without fog the ground reaches to the far plane: every corner of the quad, the two at its top
// included, lies on the ground inside the far plane, where its texture coordinates were taken, for
// cameras looking down steeply or nearly level, from high up or close to the ground, and for a
// viewport of an odd height.
TEST_F(BackgroundTest, WithoutFogTheLandscapesCornersLieOnTheGroundInsideTheFarPlane) {
  define_.background_form = SFieldDefine::kFormLandscape;
  define_.fog_enabled = 0;
  struct case_t {
    float pitch, height;
    RECT rect;
  };
  const case_t cases[] = {
      {0.3f, 10, {0, 0, 64, 64}}, {0.05f, 10, {0, 0, 64, 64}}, {0.02f, 2, {0, 0, 320, 180}},
      {0.6f, 40, {0, 0, 64, 63}}, {0.1f, 3, {0, 0, 64, 63}},   {0.01f, 30, {0, 0, 320, 181}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.height << " " << c.rect.bottom);
    Look(0.4f, c.pitch, c.height);
    const auto quad = BackgroundLandscapeQuad(c.rect, *texture_, 0xFF808080, define_, field_fog_t{});
    ASSERT_TRUE(quad.has_value());
    for (int i = 0; i < 4; ++i) {
      const field_fog_vertex_t& v = (*quad)[i];
      EXPECT_TRUE(v.z >= 0 && v.z <= 1) << i << ": " << v.z;
      EXPECT_LE(1 / v.rhw, 500.0f * 1.0001f) << i;
      const D3DXVECTOR3 p = VertexPoint(v, c.rect);
      const float slack = 5e-5f / v.rhw;  // what float unprojection keeps at that depth
      EXPECT_NEAR(p.y, 0.0f, slack) << i;
      EXPECT_NEAR(p.x, v.u * define_.background_scale_u, slack) << i;
      EXPECT_NEAR(p.z, -v.v * define_.background_scale_v, slack) << i;
    }
    // The ground is cut short by nothing but the far plane: the rays of the row above the top edge
    // meet the ground beyond it, or not at all.
    const float top = (*quad)[0].y + 0.5f;
    if (top > 0) {
      EXPECT_GT(GroundDepth(top - 1, c.rect), 500.0f);
    }
  }
}

}  // namespace
