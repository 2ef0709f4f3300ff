// The gauge and status drawers: the deviltry segments and percentage, the TP percentage, the MP
// pips, the floor number, the HP state, the valet's turn bar and the caption band.
#include "battle/interface/caption_drawer.h"
#include "battle/interface/dp_drawer.h"
#include "battle/interface/mp_drawer.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/status_drawers.h"
#include "battle/interface/vl_drawer.h"
#include "cockpit_fixture.h"
#include "core/pre_shared.h"
#include "data/deviltry.h"
#include "widget/text/font_text.h"

namespace {

using namespace sorvane;
using namespace sorvane::Interface;
using cockpit_test::cockpit_test_t;
using cockpit_test::fill;

struct deviltry_row_t {
  int percent_base;  // btConfig 40; -1 leaves it out
  std::int32_t dp;
  // The filled fraction of each segment, lowest threshold first.
  std::vector<double> fills;
  std::uint32_t percent;
};

// A segment fills between the threshold below it and its own. With 30, 60 and 100, a value of 45
// fills the first, half of the second ((45 - 30) / (60 - 30)) and none of the third. The
// percentage is taken from the base instead: 100 on a base of 200 shows 50, and a base of 0 shows
// 0.
TEST_F(cockpit_test_t, DeviltrySegmentsSplitAtTheThresholds) {
  const deviltry_row_t rows[] = {
      {-1, 45, {1.0, 0.5, 0.0}, 45},   {100, 45, {1.0, 0.5, 0.0}, 45}, {0, 45, {1.0, 0.5, 0.0}, 0},
      {200, 100, {1.0, 1.0, 1.0}, 50}, {100, 0, {0.0, 0.0, 0.0}, 0},
  };
  for (const deviltry_row_t& row : rows) {
    // The row that leaves the base out has to come first, because a base put by one row stays for
    // the rows after it.
    if (row.percent_base >= 0) put_percent_base(row.percent_base);
    auto gauge = pre_shared::make_shared<dp_drawer_t>(core, 1.0);
    info::devilinf_t information(0, 0);
    information.levels = {{30, 1}, {60, 2}, {100, 3}};
    gauge->rebuild(information);
    gauge->value.set(row.dp, true);
    gauge->update_loss();
    ASSERT_EQ(gauge->segments.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(fill(*gauge->segments[i]), row.fills[i]) << row.dp << " " << i;
    ASSERT_NE(gauge->percent, nullptr);
    EXPECT_EQ(gauge->percent->shown_number(), row.percent) << row.percent_base;
    // The cap is the last threshold, whatever the percentage base is.
    EXPECT_EQ(gauge->cap, 100);
    EXPECT_EQ(gauge->segment_frame->alpha, 1.0);
  }
}

TEST_F(cockpit_test_t, DeviltryWithoutSkillsShowsTheBareFrame) {
  auto gauge = pre_shared::make_shared<dp_drawer_t>(core, 0.5);
  const info::devilinf_t none(0, 0);
  EXPECT_TRUE(gauge->rebuild(none));
  EXPECT_EQ(gauge->sign, -1);
  EXPECT_TRUE(gauge->segments.empty());
  EXPECT_EQ(gauge->percent, nullptr);
  EXPECT_EQ(gauge->cap, 0);
  // Must cope with a gauge that has neither segments nor a percentage.
  gauge->update_loss();
  EXPECT_EQ(gauge->frame->alpha, 0.5);

  // One threshold: one segment of image 1203, the frame 1201 + 0.
  info::devilinf_t one(0, 0);
  // The same gauge is rebuilt, so this also covers going from no segments to one.
  one.levels = {{40, 1}};
  EXPECT_TRUE(gauge->rebuild(one));
  ASSERT_EQ(gauge->segments.size(), 1u);
  EXPECT_EQ(gauge->segments[0]->high, 40.0);
  EXPECT_EQ(gauge->cap, 40);
}

TEST_F(cockpit_test_t, TpPercentOnlyShowsTheEndsForEmptyAndFull) {
  struct row_t {
    std::int32_t value, max, percent;
  };
  // 1 of 2 expects 99 and not 50: the four rows strictly between empty and full fit value * 99 /
  // (max - 1). A value of 0 or below gives 0, and a maximum of 0 counts as full.
  for (const row_t row : {row_t{1, 100, 1}, row_t{99, 100, 99}, row_t{1, 2, 99}, row_t{50, 100, 50},
                          row_t{100, 100, 100}, row_t{0, 100, 0}, row_t{-3, 100, 0}, row_t{5, 0, 100}}) {
    EXPECT_EQ(tp_drawer_t::percent_of(row.value, row.max), row.percent) << row.value << "/" << row.max;
  }
  auto tp = pre_shared::make_shared<tp_drawer_t>(core, 50, 100, true);
  EXPECT_EQ(tp->percent->shown_number(), 50u);
  EXPECT_TRUE(tp->set(100, 100));
  // The same pair again is no change, so set returns false.
  EXPECT_FALSE(tp->set(100, 100));
  // The shown number rolls towards its new value, so time has to pass before it reads 100.
  run(1.0);
  EXPECT_EQ(tp->percent->shown_number(), 100u);
}

TEST_F(cockpit_test_t, MpPipsAndTheFloorNumberClamp) {
  // 5 filled of 3 is cut to 3.
  auto mp = pre_shared::make_shared<mp_drawer_t>(core, 5, 3, true);
  ASSERT_EQ(mp->pips.size(), 3u);
  EXPECT_EQ(mp->filled, 3);
  EXPECT_EQ(mp->pips[1]->position, D3DXVECTOR2(88.0f, 21.0f));
  EXPECT_TRUE(mp->set(-1, 4));
  mp->rebuild();
  ASSERT_EQ(mp->pips.size(), 4u);
  EXPECT_EQ(mp->filled, 0);
  // Asking for -1 again is no change, although the stored count is 0.
  EXPECT_FALSE(mp->set(-1, 4));

  // A limit of a million (btConfig 2) draws the pips the screen shows, the last one still on it;
  // the values stay.
  EXPECT_TRUE(mp->set(500000, 1000000));
  mp->rebuild();
  EXPECT_EQ(mp->filled, 500000);
  EXPECT_EQ(mp->total, 1000000);
  ASSERT_EQ(mp->pips.size(), static_cast<std::size_t>(mp_drawer_t::shown_pips()));
  // Pip positions are relative to the drawer, so its translation is added. The last pip starts
  // left of the screen edge at 1280, and the one after it would start on or past the edge.
  EXPECT_LT(mp->translation().x + mp->pips.back()->position.x, 1280.0f);
  EXPECT_GE(mp->translation().x + mp_drawer_t::pip_position(mp_drawer_t::shown_pips()).x, 1280.0f);
  EXPECT_GT(mp->pips.size(), 50u);

  auto floor = pre_shared::make_shared<floor_drawer_t>(core, 0, true);
  EXPECT_EQ(floor->number->shown_number(), 1u);
  EXPECT_EQ(floor->translation(), D3DXVECTOR2(1280.0f, 50.0f));
}

TEST_F(cockpit_test_t, PlayerHpKeepsAMaximumOfOne) {
  auto pc = pre_shared::make_shared<pc_drawer_t>(core, 0, 3, true, 10.0, 20.0);
  EXPECT_EQ(pc->hp_text->shown_number(), 10u);
  // A maximum of 0 is raised to 1, and the 50 is then cut to that maximum.
  EXPECT_TRUE(pc->set_hp(50, 0, false));
  EXPECT_EQ(pc->hp_max, 1);
  EXPECT_EQ(pc->hp.target, 1);
  pc->update_loss();
  EXPECT_EQ(pc->max_text->shown_number(), 1u);
  // The maximum is already shown after update_loss, while the HP number still has to roll from 10
  // down to 1.
  run(1.0);
  EXPECT_EQ(pc->hp_text->shown_number(), 1u);
  EXPECT_FALSE(pc->set_hp(1, 1, false));
}

// The turn bar's length: width 100 x max / 200, halves to even, capped at the width.
TEST_F(cockpit_test_t, TheTurnBarFollowsItsMaximum) {
  auto gauge = pre_shared::make_shared<vl_drawer_t>(core, 2, 1, true, 0, 0, 10.0, 10.0);
  struct row_t {
    std::int32_t max;
    float length;
  };
  // A maximum of 1 gives 0.5, which rounds to 0; 3 gives 1.5, which rounds to 2; 999 gives 499.5
  // and is capped at 100.
  for (const row_t row :
       {row_t{0, 0.0f}, row_t{1, 0.0f}, row_t{3, 2.0f}, row_t{100, 50.0f}, row_t{200, 100.0f}, row_t{999, 100.0f}}) {
    EXPECT_TRUE(gauge->set_turn(0, row.max, true));
    ASSERT_EQ(gauge->turn_widgets.size(), 4u);
    const auto* right_cap = dynamic_cast<widget::image_box_t*>(gauge->turn_widgets[2].get());
    ASSERT_NE(right_cap, nullptr);
    EXPECT_EQ(right_cap->position.x, 68.0f + row.length) << row.max;
    EXPECT_FALSE(right_cap->round);
    // The bar keeps the real maximum even where its length is capped, as at 999.
    EXPECT_EQ(gauge->turn_bar.lock()->high, row.max);
  }
  // Unchanged value with at_once still rebuilds; the number rolls from where it was.
  gauge->set_turn(4, 10, true);
  run(2.0);
  EXPECT_EQ(gauge->turn.shown, 4.0);
  // Holding the old widget keeps it alive, so a new one cannot take its address and make the
  // comparison below fail by chance.
  const std::shared_ptr<draw::node_t> before = gauge->turn_widgets[0];
  EXPECT_TRUE(gauge->set_turn(4, 10, true));
  EXPECT_NE(gauge->turn_widgets[0], before);
  EXPECT_EQ(gauge->turn.shown, 4.0);
  EXPECT_FALSE(gauge->set_turn(4, 10, false));
  EXPECT_TRUE(gauge->set_turn(8, 10, false));
  // The target is now 8, but no time has run, so the number still stands at 4.
  EXPECT_EQ(gauge->turn.shown, 4.0);
}

TEST_F(cockpit_test_t, TheNewestLiveCaptionShows) {
  auto caption = pre_shared::make_shared<caption_drawer_t>(core);
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  caption->push(basic_string_t<char>::from_cstr("first"), first, false);
  // An empty text never comes up: once the owner of "second" is gone, the label goes back to
  // "first".
  caption->push(basic_string_t<char>(), second, false);
  caption->push(basic_string_t<char>::from_cstr("second"), second, false);
  EXPECT_EQ(caption->state, caption_drawer_t::fading_in);
  run(0.55);
  EXPECT_EQ(caption->state, caption_drawer_t::shown);
  EXPECT_EQ(caption->label->text().str(), "second");
  // The test holds the last owning pointer. The caption ends with its owner, so the drawer must
  // not keep the owner alive itself.
  second.reset();
  step();
  EXPECT_EQ(caption->label->text().str(), "first");
  first.reset();
  step();
  EXPECT_EQ(caption->state, caption_drawer_t::fading_out);
  run(0.45);
  EXPECT_EQ(caption->state, caption_drawer_t::fading_out);
  // Together with the 0.45 before it this passes the end of the fade, which also drops the label.
  run(0.1);
  EXPECT_EQ(caption->state, caption_drawer_t::hidden);
  EXPECT_EQ(caption->label, nullptr);
}

}  // namespace
