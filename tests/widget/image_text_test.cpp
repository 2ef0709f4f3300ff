// Picture-font texts: glyph and kerning tables from btChCode (out-of-range codes left out), the codes
// of a number, and the layout by advance, kerning and alignment.
#include <gtest/gtest.h>

#include <memory>

#include "core/scene/draw.h"
#include "data/image_records.h"
#include "widget/text/glyph_table.h"
#include "widget/text/image_text.h"
#include "widget_fixture.h"

namespace {

using sorvane::draw::context_t;
using namespace sorvane::widget;
using widget_test::entry_t;
using widget_test::kerning;

class ImageTextTest : public widget_test::WidgetEnv {
 protected:
  void SetUp() override {
    WidgetEnv::SetUp();
    WritePicture("bmp/digits.png", 64, 16);
    std::vector<widget_test::image_t> images;
    // Glyph pictures 6 × 9 standing on the position (anchor y = -9); glyph 10 hangs 2 lower.
    for (int code = 0; code <= 10; ++code)
      images.push_back({100 + code, 0, code == 10 ? -7.0f : -9.0f, 0, 0, 6, 9, "digits"});
    PutImages(images);
  }
  // Font `font`: codes 0..10 with bearing 1 (code 1: 2), advance 8, width 7; kerning 1 → 2 of -3.
  void PutFont(std::int32_t font) {
    auto glyph = [](int code) { return entry_t{code, 100 + code, code == 1 ? 2.0f : 1.0f, 8.0f, 7.0f}; };
    PutChCode({{font, {glyph(0), glyph(1), glyph(2), glyph(3), glyph(4), glyph(5)}},
               {font, {glyph(6), glyph(7), glyph(8), glyph(9), glyph(10), kerning(1, 2, -3.0f)}}});
  }
};

TEST_F(ImageTextTest, GlyphTablesLeaveOutStrayCodesAndEmptyKerningEntries) {
  const std::vector<std::uint8_t> file = widget_test::chcode_table(
      {{3, {{0, 9}, {2, 11, 0.5f, 4, 3}, {-5, 1}, {70000, 1}, {0x7FFFFFFF, 1}, kerning(0, 0, 9)}},
       {4, {{60000, 1}}},
       {3, {kerning(2, 0, 1.5f), {-1, 0, 7.0f}}}});
  // Records begin after the 16-byte header.
  menu2_test::LogRecorder log;
  const font_tables_t t = build_font_tables(file.data() + 16, file.data() + file.size(), 124, 3);
  EXPECT_TRUE(log.Contains("font 3: glyph code 70000 is out of range")) << log.text();
  EXPECT_TRUE(log.Contains("font 3: glyph code -5 is out of range")) << log.text();
  ASSERT_EQ(t.glyphs.size(), 3u);  // codes 0 and 2; gap at 1; the huge and negative codes left out
  EXPECT_EQ(t.glyphs[0].image_id, 9);
  EXPECT_EQ(t.glyphs[1].image_id, 0);
  EXPECT_EQ(t.glyphs[2].advance, 4.0f);
  EXPECT_EQ(t.glyphs[2].left, 0.5f);
  ASSERT_EQ(t.kerning.size(), 1u);  // the (0, 0) entries are ignored
  EXPECT_EQ(t.kerning.at(2).at(0), 1.5f);
  // Another font's records do not count; a font without records shares the empty tables.
  EXPECT_EQ(build_font_tables(file.data() + 16, file.data() + file.size(), 124, 4).glyphs.size(), 60001u);
  EXPECT_EQ(glyph_table(424242).get(), glyph_table(434343).get());
  EXPECT_TRUE(glyph_table(424242)->empty());
}

TEST_F(ImageTextTest, NumbersGiveTheirDigitsMostSignificantFirstFramedByPrefixAndSuffix) {
  using codes = std::vector<std::int32_t>;
  EXPECT_EQ(image_text_t::number_codes({0, -1, -1}), codes{0});
  EXPECT_EQ(image_text_t::number_codes({1200, -1, -1}), (codes{1, 2, 0, 0}));
  EXPECT_EQ(image_text_t::number_codes({4294967295u, 10, 10}), (codes{10, 4, 2, 9, 4, 9, 6, 7, 2, 9, 5, 10}));

  PutFont(11);
  auto text = std::make_shared<image_text_t>(11, D3DXVECTOR2(0, 0), 1.0f, 1.0);
  text->set_number(1200);
  context_t context;
  text->prepare(context);
  ASSERT_EQ(text->glyphs().size(), 4u);
  const int expected[] = {1, 2, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text->glyphs()[i].entry->code, expected[i]);
  EXPECT_EQ(text->glyphs()[1].kerning, -3.0f);  // between 1 and 2
  text->set_prefix_10().set_number(0);
  text->prepare(context);
  ASSERT_EQ(text->glyphs().size(), 2u);
  EXPECT_EQ(text->glyphs()[0].entry->code, 10);
  EXPECT_EQ(text->glyphs()[1].entry->code, 0);
}

TEST_F(ImageTextTest, LayoutFollowsAdvanceKerningAndAlignment) {
  PutFont(12);
  auto text = std::make_shared<image_text_t>(12, D3DXVECTOR2(100, 50), 2.0f, 1.0);
  text->set_number(12);
  context_t context;
  // Advance sum: 8 + (8 - 3) = 13, plus the last width minus advance (7 - 8): 12. Glyph tops at -9.
  text->set_align(-1, 1);
  text->prepare(context);
  EXPECT_EQ(text->total_advance(), 12.0f);
  EXPECT_EQ(text->glyph_top(), -9.0f);
  EXPECT_EQ(text->glyph_bottom(), 0.0f);
  auto x_of = [&](int i) { return text->glyphs()[i].box->position.x; };
  auto y_of = [&](int i) { return text->glyphs()[i].box->position.y; };
  // Align -1: starts at the first left bearing (2 × 2) past the position, nudged 0.15 toward it.
  EXPECT_FLOAT_EQ(x_of(0), 100.15f + 4.0f);
  EXPECT_FLOAT_EQ(x_of(1), 100.15f + 4.0f + 16.0f - 6.0f);
  EXPECT_EQ(y_of(0), 50.0f);  // vertical 1: the anchors sit on the position
  EXPECT_EQ(text->glyphs()[0].box->scale.x, 2.0f);

  // Align 0 centres on the visible extent: the first and last left bearings, not the advance sum.
  text->set_align(0, -1);
  text->prepare(context);
  EXPECT_FLOAT_EQ(x_of(0), 100.15f - (12.0f * 0.5f - (1.0f + 2.0f) * 0.5f) * 2.0f);
  EXPECT_EQ(y_of(0), 68.0f);  // vertical -1: the top at the position (50 + 9 × 2)
  text->set_align(1, 0);
  text->prepare(context);
  EXPECT_FLOAT_EQ(x_of(0), 100.15f - (12.0f - 1.0f) * 2.0f);
  EXPECT_EQ(y_of(0), 59.0f);  // centred: 50 - (4.5 - 9) × 2
  text->set_align(1, 2);
  text->prepare(context);
  EXPECT_EQ(y_of(0), 50.0f);  // the bottom (0) on the position
  // A position past a half nudges the start 0.15 back toward it.
  text->set_position(D3DXVECTOR2(99.6f, 50)).set_align(-1, 1);
  text->prepare(context);
  EXPECT_FLOAT_EQ(x_of(0), 100.0f - 0.15f + 4.0f);
}

TEST_F(ImageTextTest, ColourReachesEveryGlyphAndRoundPicksTheFilter) {
  PutFont(13);
  auto text = std::make_shared<image_text_t>(13, D3DXVECTOR2(10, 10), 1.0f, 1.0);
  text->set_number(34).set_color(0xFF00FF00).set_alpha(0.5);
  context_t context;
  text->prepare(context);
  for (const auto& g : text->glyphs()) {
    EXPECT_EQ(g.box->color, 0xFF00FF00u);
    EXPECT_EQ(g.box->alpha, 0.5);
    EXPECT_FALSE(g.box->round);
  }
  d_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  text->draw(context);
  ASSERT_EQ(draws_.size(), 2u);
  EXPECT_EQ(draws_[0].mag_filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(draws_[0].colors[0], 0x7F00FF00u);
  EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_POINT));
  // A code the font lacks adds nothing but still counts as the previous code.
  auto none = std::make_shared<image_text_t>(999, D3DXVECTOR2(0, 0), 1.0f, 1.0);
  none->set_number(5);
  none->prepare(context);
  EXPECT_TRUE(none->glyphs().empty());
}

}  // namespace
