// Widget boxes: the revision rule, gradation corners, frame layout under a transform, alpha scaling.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/screen_geometry.h"
#include "core/scene/draw.h"
#include "widget/base/scale_alpha.h"
#include "widget/box/balloon_box.h"
#include "widget/box/frame_box.h"
#include "widget/box/gradation_box.h"
#include "widget/box/solid_box.h"
#include "widget_fixture.h"

namespace {

using sorvane::draw::context_t;
using namespace sorvane::widget;
using widget_test::kNaN;

class BoxTest : public widget_test::WidgetEnv {};

context_t with_matrix(const D3DXMATRIX& m) {
  context_t c;
  c.transform = std::make_shared<const D3DXMATRIX>(m);
  return c;
}

TEST_F(BoxTest, OnlyARealChangeBumpsACounterAndRebuilds) {
  auto box = std::make_shared<solid_box_t>(readable_rect_t{10, 20, 30, 40}, 0xFF112233, 1.0);
  context_t context;
  box->prepare(context);
  EXPECT_EQ(box->corners()[2].x, 30.0f);
  const auto layout = box->layout_revision, colour = box->color_revision;
  box->set_rect(10, 20, 30, 40).set_color(0xFF112233).set_alpha(1.0);
  EXPECT_EQ(box->layout_revision, layout);
  EXPECT_EQ(box->color_revision, colour);

  // A cache that did not move leaves the corners alone even when they were changed behind its back.
  box->left = 0;
  box->prepare(context);
  EXPECT_EQ(box->corners()[0].x, 10.0f);
  box->set_rect(0, 20, 50, 40);
  EXPECT_EQ(box->layout_revision, layout + 1);
  box->prepare(context);
  EXPECT_EQ(box->corners()[0].x, 0.0f);
  EXPECT_EQ(box->corners()[1].x, 50.0f);
  box->set_alpha(0.5);
  EXPECT_EQ(box->color_revision, colour + 1);
  EXPECT_EQ(box->layout_revision, layout + 1);
}

TEST_F(BoxTest, SolidBoxDrawsOneFanWithScaledAlphaAndNothingWhenTransparent) {
  auto box = std::make_shared<solid_box_t>(readable_rect_t{10, 20, 30, 40}, 0x80FF0000, 0.5);
  context_t context;
  context.alpha = 0.5;
  box->prepare(context);
  box->draw(context);
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].fvf, 0x44u);
  EXPECT_EQ(draws_[0].type, D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws_[0].primitives, 2u);
  EXPECT_EQ(draws_[0].colors[0], 0x20FF0000u);  // 128 × 0.25
  EXPECT_EQ(draws_[0].positions[0], std::make_pair(9.5f, 19.5f));
  box->set_alpha(0.001);  // 128 × 0.0005 truncates to 0
  box->draw(context);
  EXPECT_EQ(draws_.size(), 1u);
}

TEST_F(BoxTest, ScaleAlphaKeepsExactOneAndLimitsTheByte) {
  EXPECT_EQ(sorvane::scale_alpha(0x80123456, 1.0), 0x80123456u);
  EXPECT_EQ(sorvane::scale_alpha(0x80123456, 3.0), 0xFF123456u);
  EXPECT_EQ(sorvane::scale_alpha(0x80123456, -1.0), 0x00123456u);
  EXPECT_EQ(sorvane::scale_alpha(0xFF123456, 0.999), 0xFE123456u);
}

TEST_F(BoxTest, GradationCornersPerDirectionBandAndLimits) {
  // Box 10..110 × 20..60; colour B lies along the named edge (the last two corners).
  struct Case {
    directional_t dir;
    float band;
    float m;  // the inner edge of the band
  };
  const Case cases[] = {
      {dir_up, 10, 30},   {dir_up, kNaN, 60},   {dir_up, 500, 60},  {dir_right, 10, 100},  {dir_right, kNaN, 10},
      {dir_down, 10, 50}, {dir_down, kNaN, 20}, {dir_left, 10, 20}, {dir_left, kNaN, 110}, {dir_left, 500, 110},
  };
  for (const Case& c : cases) {
    auto box =
        std::make_shared<gradation_box_t>(readable_rect_t{10, 20, 110, 60}, c.dir, 0xFF0000FF, 0xFFFF0000, 1.0, c.band);
    context_t context;
    box->prepare(context);
    const D3DXVECTOR3* p = box->corners();
    const bool vertical = c.dir == dir_up || c.dir == dir_down;
    // The first corner lies on the band's inner edge, the fourth too; the last two on the named edge.
    EXPECT_EQ(vertical ? p[0].y : p[0].x, c.m) << c.dir << " " << c.band;
    EXPECT_EQ(vertical ? p[3].y : p[3].x, c.m) << c.dir << " " << c.band;
    const float edge = c.dir == dir_up ? 20 : c.dir == dir_down ? 60 : c.dir == dir_left ? 10 : 110;
    EXPECT_EQ(vertical ? p[4].y : p[4].x, edge) << c.dir;
    EXPECT_EQ(vertical ? p[5].y : p[5].x, edge) << c.dir;
  }
  // A band on a box given bottom-up still stays inside it.
  auto flipped =
      std::make_shared<gradation_box_t>(readable_rect_t{0, 60, 10, 20}, dir_up, 0xFF0000FF, 0xFFFF0000, 1.0, 10);
  context_t context;
  flipped->prepare(context);
  EXPECT_EQ(flipped->corners()[0].y, 50.0f);
}

TEST_F(BoxTest, GradationDrawsColourAAndBAndSkipsWhenBothVanish) {
  auto box =
      std::make_shared<gradation_box_t>(readable_rect_t{0, 0, 10, 10}, dir_down, 0xFF0000FF, 0x00FF0000, 1.0, kNaN);
  context_t context;
  box->prepare(context);
  box->draw(context);
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].primitives, 4u);
  EXPECT_EQ(draws_[0].colors,
            (std::vector<DWORD>{0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x00FF0000, 0x00FF0000}));
  box->color_a = 0x000000FF;
  box->draw(context);
  EXPECT_EQ(draws_.size(), 1u);
}

TEST_F(BoxTest, FrameLaysOutUnderScaleAndTranslationIgnoringRotation) {
  auto frame = std::make_shared<frame_box_t>(readable_rect_t{10, 20, 110.5f, 70}, 1.0);
  context_t plain;
  frame->prepare(plain);
  EXPECT_EQ(frame->pixels().width, 100.0f);  // 100.5 rounds to the even 100
  EXPECT_EQ(frame->pixels().x, 10.0f);

  D3DXMATRIX scale, rotation, translation, m;
  D3DXMatrixScaling(&scale, 2.0f, 3.0f, 1.0f);
  D3DXMatrixRotationZ(&rotation, 0.7f);
  D3DXMatrixTranslation(&translation, 5.0f, 7.0f, 0.0f);
  D3DXMatrixMultiply(&m, &scale, &rotation);
  D3DXMatrixMultiply(&m, &m, &translation);
  context_t rotated = with_matrix(m);
  frame->prepare(rotated);
  EXPECT_NEAR(frame->pixels().width, 201.0f, 0.001f);
  EXPECT_NEAR(frame->pixels().height, 150.0f, 0.001f);
  EXPECT_NEAR(frame->pixels().x, 25.0f, 0.001f);
  EXPECT_NEAR(frame->pixels().y, 67.0f, 0.001f);
  EXPECT_EQ(frame->appearance()->size[0], frame->pixels().width);

  // The scale alone changes: the frame is laid out again without any setter.
  D3DXMatrixScaling(&scale, 1.0f, 1.0f, 1.0f);
  D3DXMatrixMultiply(&m, &scale, &translation);
  context_t moved = with_matrix(m);
  frame->prepare(moved);
  EXPECT_NEAR(frame->pixels().width, 100.0f, 0.001f);
  EXPECT_NEAR(frame->pixels().x, 15.0f, 0.001f);
}

// A frame box is drawn at scale 1 (its pixel rectangle holds the context's scale already): its
// centre is point filtered like its edges, whatever filter the context asks for.
TEST_F(BoxTest, AFrameBoxDrawsItsCentreWithPointFiltering) {
  WritePicture("bmp/frame0.png", 8, 8);
  auto frame = std::make_shared<frame_box_t>(readable_rect_t{10, 20, 60, 50}, 1.0);
  context_t linear;
  linear.filter = 2;
  frame->prepare(linear);
  frame->draw(linear);
  ASSERT_EQ(draws_.size(), 1u);  // the centre alone: no edge or corner images
  EXPECT_EQ(draws_[0].min_filter, static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_EQ(draws_[0].mag_filter, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(BoxTest, FrameBlursItsBackdropOnlyWhenTheSwitchWasOnAtConstruction) {
  auto before = std::make_shared<frame_box_t>(readable_rect_t{0, 0, 10, 10}, 1.0);
  frame_blur_switch() = true;
  auto after = std::make_shared<frame_box_t>(readable_rect_t{0, 0, 10, 10}, 1.0);
  frame_blur_switch() = false;
  EXPECT_FALSE(before->appearance()->backdrop);
  EXPECT_TRUE(after->appearance()->backdrop);
}

TEST_F(BoxTest, BalloonBoxCentresATaillessBalloonAndDrawsItOnlyItself) {
  WritePicture("bmp/balloon.png", 64, 64);  // cells of 16 pixels
  const double saved_scale = ScreenScale;
  ScreenScale = 1.0;
  auto box = std::make_shared<balloon_box_t>(readable_rect_t{100, 50, 300, 110});
  ASSERT_NE(box->balloon(), nullptr);
  box->set_blur(true).set_alpha(0.5);
  context_t context;
  box->prepare(context);
  const CBalloon& b = *box->balloon();
  EXPECT_EQ(b.anchor.x, 200);
  EXPECT_EQ(b.anchor.y, 80);
  EXPECT_EQ(b.rect.left, 200 - (200 + 32) / 2);
  EXPECT_EQ(b.rect.top, 80 - (60 + 32) / 2);
  EXPECT_EQ(b.tailless, 1);
  EXPECT_EQ(box->blur_rect().left, 200 - 112);
  EXPECT_EQ(box->blur_rect().bottom, 80 + 42);
  box->draw(context);
  EXPECT_FALSE(draws_.empty());
  EXPECT_EQ(b.color, 0x7FFFFFFFu);
  EXPECT_TRUE(b.flags & CBalloon::kOwnerDrawn);  // the global pass still leaves it alone
  const auto layout = box->layout_revision;
  box->set_blur(true);
  EXPECT_EQ(box->layout_revision, layout);
  box->set_blur(false);
  EXPECT_EQ(box->layout_revision, layout + 1);
  ScreenScale = saved_scale;
}

}  // namespace
