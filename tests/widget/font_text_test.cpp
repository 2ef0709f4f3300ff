// Font texts: outline patterns and their size keys, the ring points, the outline pass alpha, text
// changes, unbounded formatting and the font size under the drawing transform.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/scene/draw.h"
#include "device/texture/user_icon_textures.h"
#include "menu2/font/make_font.h"
#include "widget/menu/menu_caption_draw.h"
#include "widget/menu/menu_entries.h"
#include "widget/text/font_text.h"
#include "widget/text/outline_pattern.h"
#include "widget/text/text_icons.h"
#include "widget_fixture.h"

namespace {

using sorvane::draw::context_t;
using namespace sorvane::widget;

class FontTextTest : public widget_test::WidgetEnv {};

TEST(OutlinePattern, RingsHoldFortyThreePointsOnFourRadii) {
  const offset_list_t rings = outline_rings();
  ASSERT_EQ(rings.size(), 43u);
  const float radii[] = {5.0f / 3, 7.0f / 3, 3.0f, 11.0f / 3};
  const int counts[] = {8, 10, 12, 13};
  std::size_t at = 0;
  for (int ring = 0; ring < 4; ++ring) {
    for (int k = 0; k < counts[ring]; ++k, ++at)
      EXPECT_NEAR(std::hypot(rings[at].x, rings[at].y), radii[ring], 1e-4) << ring << " " << k;
    // Each ring starts half a step below the x axis.
    const std::size_t first = at - static_cast<std::size_t>(counts[ring]);
    EXPECT_NEAR(std::atan2(rings[first].y, rings[first].x), -3.14159265f / static_cast<float>(counts[ring]), 1e-4);
  }
}

TEST(OutlinePattern, KindAndCellHeightPickThePatternAndItsScale) {
  struct Case {
    int kind, cell;
    std::size_t points;
    D3DXVECTOR2 first;  // the first offset after scaling
  };
  const Case cases[] = {
      {2, 24, 8, {0, -1}},                                // unit offsets at scale 1
      {2, 12, 8, {0, -2}},                                // the same offsets at scale 2
      {2, 48, 8, {-1.84f, -0.76f}},                       // the large pattern at scale 2
      {3, 24, 16, {0, -1}},         {3, 48, 43, {0, 0}},  // rings (checked above) scaled by 2
      {1, 48, 5, {-1.5f, -1.5f}},
  };
  for (const Case& c : cases) {
    outline_pattern_t* pattern = outline_pattern(c.kind, c.cell);
    ASSERT_NE(pattern, nullptr);
    const offset_list_t& offsets = pattern->offsets_for(c.cell);
    ASSERT_EQ(offsets.size(), c.points) << c.kind << " " << c.cell;
    if (c.points == 43) {
      EXPECT_NEAR(std::hypot(offsets[0].x, offsets[0].y), 10.0f / 3, 1e-4);
      continue;
    }
    EXPECT_NEAR(offsets[0].x, c.first.x, 1e-5) << c.kind << " " << c.cell;
    EXPECT_NEAR(offsets[0].y, c.first.y, 1e-5) << c.kind << " " << c.cell;
  }
  EXPECT_EQ(outline_pattern(0, 24), nullptr);
  EXPECT_EQ(outline_pattern(4, 24), nullptr);
  EXPECT_EQ(outline_pattern_t::size_key(24), 20);
  EXPECT_EQ(outline_pattern_t::size_key(0), 1);  // a cell height under 1 counts as 1
  // The recent slots swap without changing what a key gives.
  outline_pattern_t* small = outline_pattern(2, 12);
  const offset_list_t* at12 = &small->offsets_for(12);
  small->offsets_for(24);
  EXPECT_EQ(&small->offsets_for(12), at12);
  EXPECT_NEAR(small->offsets_for(24)[0].y, -1.0f, 1e-6);
}

TEST(OutlinePattern, PassAlphaIsTheWeightAtFullAlphaAndFallsFasterThanLinear) {
  outline_pattern_t* outline = outline_pattern(2, 24);
  const float weight = 1.5f / std::sqrt(8.0f);
  EXPECT_EQ(outline->pass_alpha(255), static_cast<int>(255 * weight));
  const int half = outline->pass_alpha(128);
  EXPECT_LT(half, static_cast<int>(128 * weight));
  EXPECT_EQ(half, static_cast<int>(128 * std::pow(128.0 / 255.0, std::pow(8.0, 0.25)) * weight));
  EXPECT_EQ(outline->pass_alpha(0), 0);
}

TEST_F(FontTextTest, SameCharactersInANewStringBumpNothingAndFormattingHasNoLimit) {
  auto text = make_font_text(20, D3DXVECTOR2(0, 0));
  text->set_text("abc");
  const auto revision = text->content_revision;
  text->set_text(sorvane::basic_string_t<char>::create(std::string_view("abc")));
  EXPECT_EQ(text->content_revision, revision);
  text->set_text("");
  text->set_text(nullptr);  // empty and null are the same text
  EXPECT_EQ(text->content_revision, revision + 1);
  // The counter wraps past 0: -1 goes to 1.
  text->content_revision = -1;
  text->set_text("abd");
  EXPECT_EQ(text->content_revision, 1);
  const std::string long_text(6000, 'x');
  text->format("%s-%d", long_text.c_str(), 42);
  EXPECT_EQ(text->text().size(), 6003u);
  EXPECT_EQ(text->text().view().substr(5998), "xx-42");
}

TEST_F(FontTextTest, FontSizeFollowsTheTransformScaleButNotARotation) {
  auto text = make_font_text(20, D3DXVECTOR2(100, 100));
  text->set_text("Gauge");
  context_t plain;
  text->prepare(plain);
  ASSERT_TRUE(text->font()) << "no font face could be opened";
  EXPECT_EQ(text->font_pixel_size(), 20u);
  const float width = text->offset_x();

  D3DXMATRIX m;
  D3DXMatrixScaling(&m, 2.0f, 2.0f, 1.0f);
  context_t doubled;
  doubled.transform = std::make_shared<const D3DXMATRIX>(m);
  text->prepare(doubled);
  EXPECT_EQ(text->font_pixel_size(), 40u);
  EXPECT_LT(text->offset_x(), width * 1.5f);  // re-measured with the larger font (offsets are negative)

  D3DXMatrixRotationZ(&m, 1.5707964f);
  context_t turned;
  turned.transform = std::make_shared<const D3DXMATRIX>(m);
  text->prepare(turned);
  EXPECT_EQ(text->font_pixel_size(), 20u);

  // Two texts of one pixel size share their font.
  auto other = make_font_text(20, D3DXVECTOR2(0, 0));
  other->prepare(turned);
  EXPECT_EQ(other->font(), text->font());
}

TEST_F(FontTextTest, AlignmentOffsetsAndTheOutlinePassBeforeTheText) {
  auto text = make_font_text(24, D3DXVECTOR2(200, 100));
  text->set_text("Hello").set_align(-1, -1);
  text->outline_kind = 2;
  context_t context;
  text->prepare(context);
  ASSERT_TRUE(text->font());
  const float cell = static_cast<float>(text->font()->Shared()->CellHeight());
  EXPECT_EQ(text->offset_x(), 0.0f);
  EXPECT_EQ(text->offset_y(), std::nearbyint(-cell * 0.25f));
  text->set_align(1, 2);
  text->prepare(context);
  EXPECT_LT(text->offset_x(), 0.0f);
  const DWORD flags_before = text->font()->flags;
  text->draw(context);
  ASSERT_GE(draws_.size(), 2u);
  // The outline pass comes first, in black at the pass alpha; then the text in white.
  EXPECT_EQ(draws_.front().colors.front() & 0xFFFFFFu, 0u);
  EXPECT_EQ(draws_.back().colors.front(), 0xFFFFFFFFu);
  EXPECT_EQ(text->font()->flags, flags_before);
  // A transparent colour draws nothing.
  draws_.clear();
  text->set_alpha(0.0);
  text->draw(context);
  EXPECT_TRUE(draws_.empty());
}

TEST_F(FontTextTest, TextIconsComeFromImageRecord1013) {
  EXPECT_FALSE(make_text_icons());  // no record
  InstallUserIconTextureLoader();
  WritePicture("bmp/icons.png", 96, 48);
  PutImages({{1013, 0, 0, 0, 0, 24.7f, 24, "icons"}});
  const auto icons = make_text_icons();
  ASSERT_TRUE(icons);
  EXPECT_EQ(icons->cell_width, 24);
  EXPECT_EQ(icons->cell_height, 24);
  EXPECT_NE(icons->sheet.texture, nullptr);
  // A record whose width is no size makes no sheet.
  PutImages({{1013, 0, 0, 0, 0, widget_test::kNaN, 24, "icons"}});
  EXPECT_FALSE(make_text_icons());
  SetUserIconTextureLoader(nullptr);
}

TEST_F(FontTextTest, SegmentedLabelsDrawEachSegmentAtTheCellAndHeadersDropSnapping) {
  const std::shared_ptr<D3DFont> font = menu2::MakeFont(20, 2, false, widget_test::kNaN);
  ASSERT_TRUE(font);
  menu::caption_draw_t d;
  d.cell = menu2::item_cell_t{100, 50, 200, 24};
  d.font = font.get();
  d.label_column = true;
  d.item_flags = menu::caption_flags(0, "x`yz");
  ASSERT_EQ(d.item_flags, menu::kSegmentedCaption);
  menu::draw_caption(d, "x`yz");
  const auto segmented = draws_;
  // The same as "x" and "  yz" drawn one after the other in the same cell.
  draws_.clear();
  menu::caption_draw_t plain = d;
  plain.item_flags = 0;
  menu2::item_text_cache_t cache;
  plain.cache = &cache;
  menu::draw_caption(plain, "x");
  menu2::item_text_cache_t cache2;
  plain.cache = &cache2;
  menu::draw_caption(plain, "  yz");
  ASSERT_FALSE(segmented.empty());
  ASSERT_EQ(segmented.size(), draws_.size());
  for (std::size_t i = 0; i < draws_.size(); ++i) EXPECT_EQ(segmented[i].positions, draws_[i].positions) << i;
  // A centred label (a check mark after a setting's name): the first segment centred, the later one
  // at the right of the cell.
  draws_.clear();
  menu::caption_draw_t centred = d;
  centred.item_flags = menu::caption_flags(0x10000, "x`yz");
  menu::draw_caption(centred, "x`yz");
  const auto marked = draws_;
  draws_.clear();
  menu2::item_text_cache_t cache3, cache4;
  plain.item_flags = 0x10000;
  plain.cache = &cache3;
  menu::draw_caption(plain, "x");
  plain.item_flags = 0x20000;
  plain.cache = &cache4;
  menu::draw_caption(plain, "  yz");
  ASSERT_EQ(marked.size(), draws_.size());
  for (std::size_t i = 0; i < draws_.size(); ++i) EXPECT_EQ(marked[i].positions, draws_[i].positions) << i;
  // In the value column the back quote is just a character.
  draws_.clear();
  d.label_column = false;
  d.cache = &cache;
  menu::draw_caption(d, "x`yz");
  EXPECT_NE(draws_.size(), segmented.size());

  font->flags = 0x10C07 | 0x800;
  d.header = true;
  menu::draw_caption(d, "Items");
  EXPECT_EQ(font->flags, 0x10C00u | 0x800u);
}

}  // namespace
