// The bokeh backdrop: lazy build, the nine taps, the scissor or inset copy, growth and device reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/shell/screen_geometry.h"
#include "menu2/bokeh/bokeh.h"
#include "menu2_fixture.h"

namespace {

// The holder is released before the environment goes down, so the backdrop does not outlive the
// set-up it was made in.
class BokehTest : public menu2_test::Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    SetClientSize(1280, 720);
  }
  void TearDown() override {
    holder_.reset();
    Menu2Env::TearDown();
  }
  // The bounding box of a tap's quad (six vertices from `first`).
  static RECT Box(const menu2_test::DrawRecord& d, std::size_t first) {
    // The limits start the wrong way round, so the first vertex replaces all four of them.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (std::size_t i = first; i < first + 6; ++i) {
      l = std::min(l, d.positions[i].first), r = std::max(r, d.positions[i].first);
      t = std::min(t, d.positions[i].second), b = std::max(b, d.positions[i].second);
    }
    // Vertices lie half a pixel up and to the left, so 0.5 is added before the cast cuts off the
    // fraction: 95.5 becomes 96.
    return RECT{static_cast<LONG>(l + 0.5f), static_cast<LONG>(t + 0.5f), static_cast<LONG>(r + 0.5f),
                static_cast<LONG>(b + 0.5f)};
  }
  std::shared_ptr<menu2::bokeh_t> holder_;
};

// A rectangle one pixel wide and high is turned away before the texture is built. Apply still
// fills the empty holder, and rebuild stays up so that the first usable rectangle does the
// building.
TEST_F(BokehTest, ATinyRectangleDoesNothing) {
  EXPECT_FALSE(menu2::bokeh_t::Apply(holder_, RECT{10, 10, 11, 11}, 1.0f));
  ASSERT_TRUE(holder_);
  EXPECT_FALSE(holder_->Shared()->texture);
  EXPECT_TRUE(holder_->Shared()->rebuild);
}

// The call that builds the texture returns false and draws nothing, so a caller has to expect one
// call without a backdrop. Only the second call copies the screen, hence one stretch after two
// calls.
TEST_F(BokehTest, TheFirstCallBuildsAndTheNextDrawsNineTaps) {
  const std::size_t textures = TextureCount();
  EXPECT_FALSE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f));
  EXPECT_TRUE(draws_.empty());
  ASSERT_TRUE(holder_->Shared()->texture);
  EXPECT_EQ(holder_->Shared()->texture->width, 512);
  EXPECT_EQ(holder_->Shared()->texture->name, "Bokeh");
  EXPECT_EQ(TextureCount(), textures + 1);
  EXPECT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f));
  ASSERT_EQ(draws_.size(), 1u);
  // Nine taps of two triangles each make 18 primitives in one draw, with six vertices per tap, so
  // tap t starts at vertex t × 6.
  EXPECT_EQ(draws_[0].primitives, 18u);
  EXPECT_EQ(backend_->stretches, 1);
  // The centre tap is opaque, the next four have a quarter of 255 and the last four an eighth, cut
  // to whole numbers: 63.75 gives 63 and 31.875 gives 31.
  const DWORD alphas[9] = {255, 63, 63, 63, 63, 31, 31, 31, 31};
  for (int t = 0; t < 9; ++t) EXPECT_EQ(draws_[0].colors[t * 6] >> 24, alphas[t]) << t;
  EXPECT_EQ(draws_[0].colors[0] & 0xFFFFFF, 0xB2B2B2u);
  // Strength 0: the same quads, fully transparent.
  draws_.clear();
  EXPECT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 0.0f));
  for (DWORD c : draws_.at(0).colors) EXPECT_EQ(c >> 24, 0u);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), 1u);  // states put back
}

// With a scissor test the copied area can reach 4 pixels beyond the rectangle, 100 - 4 = 96 to 200
// + 4 = 204, as the scissor cuts the overhang. Without it the area is drawn in by 4 to 104 and
// 196.
TEST_F(BokehTest, ScissorGrowsTheCopyOtherwiseItIsInset) {
  struct Case {
    bool scissor;
    RECT centre;
  };
  for (const Case& c : {Case{true, RECT{96, 96, 204, 204}}, Case{false, RECT{104, 104, 196, 196}}}) {
    // A fresh holder per case makes the first Apply below build again after the capability bit has
    // changed; the second one draws.
    holder_.reset();
    if (c.scissor)
      app_->raster_caps |= D3DPRASTERCAPS_SCISSORTEST;
    else
      app_->raster_caps &= ~D3DPRASTERCAPS_SCISSORTEST;
    menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f);
    draws_.clear();
    ASSERT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f));
    const RECT box = Box(draws_.at(0), 0);
    EXPECT_EQ(box.left, c.centre.left) << c.scissor;
    EXPECT_EQ(box.bottom, c.centre.bottom) << c.scissor;
    EXPECT_EQ(draws_[0].stencil_enable, 0u);
  }
}

// Half of 200 is 100, which fits the first texture of 512. Half of 1280 is 640, which does not, so
// the width goes up to 1024.
TEST_F(BokehTest, ALargerAreaRebuildsABiggerTexture) {
  menu2::bokeh_t::Apply(holder_, RECT{0, 0, 200, 200}, 1.0f);
  EXPECT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{0, 0, 200, 200}, 1.0f));
  // Half-sizes above 512 need a 1024 texture: the call that notices rebuilds instead of drawing.
  draws_.clear();
  EXPECT_FALSE(menu2::bokeh_t::Apply(holder_, RECT{0, 0, 1280, 720}, 1.0f));
  EXPECT_EQ(holder_->Shared()->texture->width, 1024);
  EXPECT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{0, 0, 1280, 720}, 1.0f));
}

// The reset empties the shared object but leaves the holder valid. Callers keep their handle and
// go through the same build-then-draw pair of calls as at the start.
TEST_F(BokehTest, ADeviceResetDropsTheTextureAndTheNextCallRebuildsIt) {
  menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f);
  ASSERT_TRUE(holder_->Shared()->texture);
  EXPECT_EQ(app_->Reset(), D3D_OK);
  EXPECT_FALSE(holder_->Shared()->texture);
  EXPECT_TRUE(holder_->Shared()->rebuild);
  EXPECT_FALSE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f));
  EXPECT_TRUE(holder_->Shared()->texture);
  EXPECT_TRUE(menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f));
}

// Each holder is its own handle to one shared object, so a rebuild or reset seen through one is
// seen through the other.
TEST_F(BokehTest, HandlesShareOneTexture) {
  std::shared_ptr<menu2::bokeh_t> other;
  menu2::bokeh_t::Apply(holder_, RECT{100, 100, 200, 200}, 1.0f);
  menu2::bokeh_t::Apply(other, RECT{100, 100, 200, 200}, 1.0f);
  EXPECT_EQ(holder_->Shared(), other->Shared());
}

}  // namespace
