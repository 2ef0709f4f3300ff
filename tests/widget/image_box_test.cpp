// Image boxes and gauges: placing the picture by its record (NaN anchors, NaN source edges, the
// sprite-folder prefix), filtering by scale, and the gauge's clipping.
#include <gtest/gtest.h>

#include <memory>

#include "core/scene/draw.h"
#include "widget/image/image_box.h"
#include "widget/image/image_table.h"
#include "widget_fixture.h"

namespace {

using sorvane::draw::context_t;
using namespace sorvane::widget;
using widget_test::kNaN;

// Each test starts from the same four image records over two pictures. A record holds an id,
// anchor x and y, source left, top, right and bottom, a picture name and an optional value.
class ImageBoxTest : public widget_test::WidgetEnv {
 protected:
  void SetUp() override {
    WidgetEnv::SetUp();
    WritePicture("bmp/bar.png", 40, 10);        // texture 64 × 16
    WritePicture("sprite/glyphs.png", 16, 16);  // a picture of the sprite folder
    // Record 5 has NaN for its anchors and its right and bottom edges, so the picture's size must
    // supply them. Record 6 cuts out a 16 × 8 piece, and record 8 takes the whole 40 × 10 bar.
    PutImages({{5, kNaN, kNaN, 0, 0, kNaN, kNaN, "bar", 77},
               {6, 2, 3, 8, 2, 24, 10, "bar"},
               {7, 0, 0, 4, 4, 12, 12, "..\\SPRITE\\glyphs.png"},
               {8, 0, 0, 0, 0, 40, 10, "bar"}});
  }
};

TEST_F(ImageBoxTest, NaNAnchorsCentreThePictureOnItsPositionAndNaNEdgesTakeItsSize) {
  auto box = make_image_box(5, D3DXVECTOR2(100, 50));
  context_t context;
  box->prepare(context);
  const readable_rect_t& r = box->placed();
  // Half of the 40 × 10 picture lies on each side of (100, 50): 100 - 20 = 80 and 50 - 5 = 45.
  EXPECT_EQ(r.left, 80.0f);
  EXPECT_EQ(r.top, 45.0f);
  EXPECT_EQ(r.right, 120.0f);
  EXPECT_EQ(r.bottom, 55.0f);
  // Texture coordinates are divided by the 64 × 16 texture, not by the 40 × 10 picture, so the far
  // corner stops short of 1.
  EXPECT_FLOAT_EQ(box->uv()[2].x, 40.0f / 64.0f);
  EXPECT_FLOAT_EQ(box->uv()[2].y, 10.0f / 16.0f);
  EXPECT_EQ(image_record_value(5), 77);
  // No record has id 4, so the value falls back to 0.
  EXPECT_EQ(image_record_value(4), 0);
}

TEST_F(ImageBoxTest, AnchoredSourceRectangleIsScaledAndPlaced) {
  auto box = std::make_shared<image_box_t>(6, D3DXVECTOR2(10, 20), 2.0f, 1.0);
  context_t context;
  box->prepare(context);
  const readable_rect_t& r = box->placed();
  EXPECT_EQ(r.left, 14.0f);   // anchor 2 × 2 + 10
  EXPECT_EQ(r.top, 26.0f);    // anchor 3 × 2 + 20
  EXPECT_EQ(r.right, 46.0f);  // (2 + 16) × 2 + 10
  EXPECT_EQ(r.bottom, 42.0f);
  EXPECT_FLOAT_EQ(box->uv()[0].x, 8.0f / 64.0f);
  EXPECT_FLOAT_EQ(box->uv()[0].y, 2.0f / 16.0f);
  // Moving it bumps the layout and the next prepare follows.
  box->set_position(D3DXVECTOR2(0, 0));
  box->prepare(context);
  // Anchor 2 × 2 + 0: the scale of 2 survives the move.
  EXPECT_EQ(box->placed().left, 4.0f);
}

TEST_F(ImageBoxTest, SpritePrefixPicksTheSpriteFolderWithoutRegardToCase) {
  auto sprite = make_image_box(7, D3DXVECTOR2(0, 0));
  // The texture is already there once the box is made, with no prepare call. The assertion ends
  // the test before a null texture could be dereferenced.
  ASSERT_TRUE(sprite->texture());
  EXPECT_NE(sprite->texture()->path().find("/sprite/glyphs.png"), std::string::npos) << sprite->texture()->path();
  EXPECT_EQ(sprite->texture()->state(), 1);
  auto picture = make_image_box(6, D3DXVECTOR2(0, 0));
  EXPECT_NE(picture->texture()->path().find("/bmp/bar.png"), std::string::npos) << picture->texture()->path();
}

TEST_F(ImageBoxTest, MissingRecordGivesAnEmptyBoxThatDrawsNothing) {
  auto box = make_image_box(999, D3DXVECTOR2(5, 5));
  context_t context;
  box->prepare(context);
  EXPECT_FALSE(box->texture());
  // With no picture size, the rectangle collapses onto its position, so its right edge is the x of
  // 5.
  EXPECT_EQ(box->placed().right, 5.0f);
  box->draw(context);
  EXPECT_TRUE(draws_.empty());
}

TEST_F(ImageBoxTest, ScaleOneKeepsTheContextFilterAnyOtherScaleDrawsLinear) {
  // Starting the device on point filtering makes three things visible: a draw that keeps it, a
  // draw that switches to linear, and the restore afterwards.
  d_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  auto box = make_image_box(8, D3DXVECTOR2(10.25f, 10));
  context_t context;
  context.round_to_pixels = true;
  box->prepare(context);
  box->draw(context);
  box->set_scale(D3DXVECTOR2(1.5f, 1.5f));
  box->prepare(context);
  box->draw(context);
  ASSERT_EQ(draws_.size(), 2u);
  EXPECT_EQ(draws_[0].min_filter, static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_EQ(draws_[0].fvf, 0x144u);
  EXPECT_EQ(draws_[0].positions[0], std::make_pair(9.5f, 9.5f));  // rounded, then the pixel centre
  EXPECT_EQ(draws_[1].min_filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(draws_[1].mag_filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_POINT));  // put back
  // Without the widget's round flag the corner keeps its fraction.
  box->set_round(false).set_scale(D3DXVECTOR2(1, 1));
  box->prepare(context);
  box->draw(context);
  // 10.25 - 0.5: only the half-pixel shift is left. The context still asks for rounding, so the
  // widget's flag alone is enough to turn it off.
  EXPECT_EQ(draws_[2].positions[0].first, 9.75f);
}

TEST_F(ImageBoxTest, GaugeCutsThePictureToTheFraction) {
  // The bar: placed 0..40 × 0..10, texture coordinates 0..40/64 × 0..10/16.
  const float uR = 40.0f / 64.0f, vB = 10.0f / 16.0f;
  struct Case {
    directional_t dir;
    double value, low, high;
    float x0, y0, x1, y1;  // corners 0 and 2
    float u0, v0, u1, v1;
  };
  // The visible fraction is (value - low) / (high - low), held to 0..1: 15 in 10..30 gives 5 / 20
  // = 0.25, so 2.5 of the 10 pixels. The direction names the side the picture grows towards, so
  // dir_left keeps the right edge and moves the left one to 30. An empty gauge puts both corners
  // and both texture coordinates at 0, height included.
  const Case cases[] = {
      {dir_right, 0.0, 0.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0},  // nothing shows
      {dir_right, -3.0, 0.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0},
      {dir_right, 0.5, 0.0, 1.0, 0, 0, 20, 10, 0, 0, uR / 2, vB},  // the left half, not squeezed
      {dir_right, 7.0, 0.0, 1.0, 0, 0, 40, 10, 0, 0, uR, vB},      // at or over high: whole
      {dir_right, 3.0, 5.0, 5.0, 0, 0, 40, 10, 0, 0, uR, vB},      // high equal to low: whole
      {dir_left, 0.25, 0.0, 1.0, 30, 0, 40, 10, uR * 0.75f, 0, uR, vB},
      {dir_up, 0.5, 0.0, 1.0, 0, 5, 40, 10, 0, vB / 2, uR, vB},
      {dir_down, 15.0, 10.0, 30.0, 0, 0, 40, 2.5f, 0, 0, uR, vB / 4},
  };
  for (const Case& c : cases) {
    auto gauge = make_image_gauge(sorvane::data::find_image_record(8), c.dir, D3DXVECTOR2(0, 0));
    gauge->set_range(c.low, c.high).set_value(c.value);
    context_t context;
    gauge->prepare(context);
    const D3DXVECTOR3* p = gauge->corners();
    const D3DXVECTOR2* uv = gauge->uv();
    EXPECT_FLOAT_EQ(p[0].x, c.x0) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(p[0].y, c.y0) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(p[2].x, c.x1) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(p[2].y, c.y1) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(uv[0].x, c.u0) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(uv[0].y, c.v0) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(uv[2].x, c.u1) << c.dir << " " << c.value;
    EXPECT_FLOAT_EQ(uv[2].y, c.v1) << c.dir << " " << c.value;
  }
}

TEST_F(ImageBoxTest, GaugeMovedKeepsItsClipping) {
  auto gauge = make_image_gauge(sorvane::data::find_image_record(8), dir_right, D3DXVECTOR2(0, 0));
  // No range is set here, and 0.5 still means half of the bar.
  gauge->set_value(0.5);
  context_t context;
  gauge->prepare(context);
  gauge->set_position(D3DXVECTOR2(100, 0));
  gauge->prepare(context);
  EXPECT_FLOAT_EQ(gauge->corners()[0].x, 100.0f);
  // Half of 40 past the new left edge. Placing the picture alone would give its full width and a
  // right edge of 140, so the cut has to be applied again after a move.
  EXPECT_FLOAT_EQ(gauge->corners()[2].x, 120.0f);
}

}  // namespace
