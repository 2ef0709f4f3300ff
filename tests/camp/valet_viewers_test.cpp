// The barn's youkon panel, the youkon stage table, the valet figures and the valet profiles.
#include <gtest/gtest.h>

#include <algorithm>

#include "camp/figures.h"
#include "camp/info_balloons.h"
#include "camp/youkon_viewer.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::dynamic_youkon_viewer_t;
using sorvane::camp::info_table_t;
using strings = std::vector<std::string>;

// The panel is made on the first call to panel(), because it is constructed from the camp that
// make_viewer_camp() sets up. Tests that need only the stage table or the figures call
// make_viewer_camp() themselves and never build a panel.
class YoukonPanel : public ValetEnv {
 protected:
  dynamic_youkon_viewer_t& panel() {
    if (!panel_) {
      make_viewer_camp();
      panel_ = sorvane::pre_shared::make_shared<dynamic_youkon_viewer_t>(*system_, 0);
    }
    return *panel_;
  }
  std::shared_ptr<dynamic_youkon_viewer_t> panel_;
};

TEST_F(YoukonPanel, AModeShowsYoukonUntilTheStepAfterItsHandleIsDropped) {
  sorvane::data::set_int_var(sorvane::data::var::youkon, 30);
  // The variable already holds 30, but with no mode or change pushed the panel gives no texts at
  // all.
  EXPECT_TRUE(texts_of(panel().youkon_texts()).empty());
  auto mode = panel().push_mode();
  EXPECT_TRUE(panel().showing_mode());
  EXPECT_EQ(texts_of(panel().youkon_texts()), (strings{"Youkon", "30"}));
  // Dropping the handle changes nothing by itself. The panel takes note of it in the next step, so
  // the same two texts are still expected before step() and none after it.
  mode.reset();
  EXPECT_EQ(texts_of(panel().youkon_texts()), (strings{"Youkon", "30"}));
  step();
  EXPECT_FALSE(panel().showing_mode());
  EXPECT_TRUE(texts_of(panel().youkon_texts()).empty());
}

TEST_F(YoukonPanel, TheLaterOfTwoChangesShowsAndDroppingItBringsBackTheEarlier) {
  sorvane::data::set_int_var(sorvane::data::var::youkon, 30);
  auto earlier = panel().push_modify(-4);
  auto later = panel().push_modify(5);
  // The later change wins and the two are not added up: 30 + 5 = 35, not 30 - 4 + 5 = 31. Once it
  // is gone the earlier one gives 30 - 4 = 26. The amount is written without a sign, so the colour
  // tag alone tells a gain from a loss.
  EXPECT_EQ(texts_of(panel().youkon_texts()), (strings{"Youkon", "30", "[ff6ab5ff]5", "[ffffc060]35"}));
  later.reset();
  step();
  EXPECT_EQ(texts_of(panel().youkon_texts()), (strings{"Youkon", "30", "[ffff796a]4", "[ffffc060]26"}));
  earlier.reset();
  step();
  EXPECT_FALSE(panel().showing_modify());
  EXPECT_FALSE(panel().showing_mode());
}

TEST_F(YoukonPanel, AChangeOfZeroShowsAWhiteZeroAndTheSameAmount) {
  sorvane::data::set_int_var(sorvane::data::var::youkon, 12);
  auto change = panel().push_modify(0);
  // Zero counts neither as a gain nor as a loss, so its tag is a third one, and the result is 12 +
  // 0 = 12.
  EXPECT_EQ(texts_of(panel().youkon_texts()), (strings{"Youkon", "12", "[ffffffff]0", "[ffffc060]12"}));
}

// A table's stage rows as "number:text" with their colours.
struct stage_rows_t {
  strings texts;
  std::vector<D3DCOLOR> colours;
};
// A row of exactly three spans is a stage, with its number in the second span and its text in the
// third. Any other row is read as a heading from its first span, so it must have at least one. A
// colour is stored for headings too, which keeps both lists at the same index: colours[0] belongs
// to the heading and colours[1] to the first stage.
stage_rows_t stages(const info_table_t& table) {
  stage_rows_t out;
  for (const auto& row : table.rows) {
    if (row.spans.size() != 3) {
      out.texts.push_back("head:" + row.spans[0].text.str());
    } else {
      out.texts.push_back(row.spans[1].text.str() + ":" + row.spans[2].text.str());
    }
    out.colours.push_back(row.colour);
  }
  return out;
}

constexpr D3DCOLOR kBlack = 0xFF000000, kGrey = 0xFFA0A0A0, kBlue = 0xFF3F7FFF, kRed = 0xFFFF3F3F;

TEST_F(YoukonPanel, TheStageTableOfOneKindMarksTheReachedStagesAndSkipsMissingTexts) {
  make_viewer_camp();
  // The kobold holds 3 of kind 2; stage 5 has no array and is left out.
  auto table = sorvane::camp::youkon_table(kKobold, 2, nullptr, 0);
  ASSERT_TRUE(table);
  const stage_rows_t plain = stages(*table);
  EXPECT_EQ(plain.texts,
            (strings{"head:Blue stages", "1:Blue one", "2:Blue two", "3:Blue three", "4:Blue four", "6:Blue six"}));
  EXPECT_EQ(plain.colours, (std::vector<D3DCOLOR>{kBlack, kBlack, kBlack, kBlack, kGrey, kGrey}));
  // The last argument is a change that the 3 held already include. After +1 stage 3 is the new one
  // and turns blue; after -1 the 3 are what is left, so stage 4 is the lost one and turns red.
  EXPECT_EQ(stages(*sorvane::camp::youkon_table(kKobold, 2, nullptr, 1)).colours,
            (std::vector<D3DCOLOR>{kBlack, kBlack, kBlack, kBlue, kGrey, kGrey}));
  EXPECT_EQ(stages(*sorvane::camp::youkon_table(kKobold, 2, nullptr, -1)).colours,
            (std::vector<D3DCOLOR>{kBlack, kBlack, kBlack, kBlack, kRed, kGrey}));
}

TEST_F(YoukonPanel, TheTableOfAllKindsShowsALossInRed) {
  make_viewer_camp();
  put_valet(kSlime, 3, {0, 0, 5, 0});
  // Here the changes are applied to the stored values: 5 - 2 = 3 stages stay black and stage 4 is
  // red. Stage 6, which was never reached, is not listed, unlike in the table of one kind above.
  const std::array<int, 4> changes{0, 0, -2, 0};
  auto table = sorvane::camp::youkon_table(kSlime, 4, &changes, 0);
  const stage_rows_t rows = stages(*table);
  EXPECT_EQ(rows.texts, (strings{"head:Blue stages", "1:Blue one", "2:Blue two", "3:Blue three", "4:Blue four"}));
  EXPECT_EQ(rows.colours, (std::vector<D3DCOLOR>{kBlack, kBlack, kBlack, kBlack, kRed}));
  // Stage 5 of kind 2 has no array: the loss shows on the stages that have texts only.
  const std::array<int, 4> gain{0, 2, 0, 0};
  const stage_rows_t gained = stages(*sorvane::camp::youkon_table(kSlime, 0, &gain, 0));
  EXPECT_EQ(gained.texts.front(), "head:Red stages");
  // The slime holds no red stage, so a gain of 2 makes the first row under the heading a new one.
  EXPECT_EQ(gained.colours[1], kBlue);
  EXPECT_EQ(sorvane::camp::show_youkon_balloon(0x0100FFFF, 2, nullptr, 0), nullptr);
}

TEST_F(YoukonPanel, AFigureWaitsForTheRepeatIntervalAndAskingAgainPutsItOff) {
  make_viewer_camp();
  EXPECT_EQ(sorvane::camp::show_figure(*system_, 0), nullptr);
  auto first = sorvane::camp::show_figure(*system_, kKobold);
  const double full = first->delay;
  // The first step must be shorter than the delay, or the figure would load before it is asked for
  // again.
  EXPECT_GT(full, 0.1);
  step(0.1);
  EXPECT_LT(first->delay, full);
  // Asking again before loading returns the same holder and puts the delay back to its full
  // length, so the 0.1 already waited is lost.
  auto again = sorvane::camp::show_figure(*system_, kKobold);
  EXPECT_EQ(again, first);
  EXPECT_DOUBLE_EQ(first->delay, full);
  // Counted while the holder still waits among the advancers, so that the one missing after the
  // load is the holder itself.
  const std::size_t advancing = system_->advancers().live_count();
  step(1.0);
  ASSERT_TRUE(first->loaded);
  // Loaded, the holder leaves the advancers and lives on for its handle.
  EXPECT_EQ(system_->advancers().live_count(), advancing - 1);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].x, 1184.0f);
  EXPECT_EQ(figures[0].y, 684.0f);
  // Once it is loaded, asking again must leave the delay alone. A restarted wait could load the
  // figure a second time, which the count after the last step would show.
  const double left = first->delay;
  EXPECT_EQ(sorvane::camp::show_figure(*system_, kKobold), first);
  EXPECT_EQ(first->delay, left);
  step(1.0);
  EXPECT_EQ(figures.size(), 1u);
}

TEST_F(YoukonPanel, APartyOfOneIsFilledUpWithTheFirstRace) {
  make_viewer_camp();
  auto row = sorvane::camp::make_party_figures({kSlime}, *system_);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].race, kSlime);
  EXPECT_EQ(figures[1].race, 1);
  EXPECT_EQ(figures[2].race, 1);
  EXPECT_EQ(figures[0].x, 512.0f);
  EXPECT_EQ(figures[1].x, 640.0f);
  EXPECT_EQ(figures[2].x, 768.0f);
  // The floats are compared exactly, so the expected value carries the rounding of the
  // calculation. Reordering that arithmetic can break this line without any visible move of the
  // figure.
  EXPECT_EQ(figures[0].y, 233.99998f);
  // Both fillers are kept under the same race, so the row must allow a key to occur more than
  // once.
  EXPECT_EQ(row.count(1), 2u);
}

class ValetProfile : public ValetEnv {
 protected:
  sorvane::camp::balloon_viewer_t& balloon() {
    // The camp is made only once per test: a second one would bring another balloon viewer than
    // the one that earlier entries were given to.
    if (!system_) make_viewer_camp();
    return *system_->balloon_viewer;
  }
  // The texts the balloon shows once the entry has come up.
  strings shown(const std::shared_ptr<void>& entry) {
    // The hold lives until the texts have been collected for the return value. The entry stays the
    // caller's to keep alive while this runs.
    auto hold = balloon().show();
    step();
    step();
    (void)entry;
    return balloon_texts();
  }
  // Whole texts are compared, not parts of them: looking for "/" does not find "4[] / 50", and
  // looking for ">" would not find an arrow with a colour tag.
  static bool has(const strings& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(ValetProfile, AValetWithoutRecordShowsNoCapAndNoStats) {
  auto entry = balloon().valet(kWisp);
  const strings texts = shown(entry);
  EXPECT_EQ(texts.front(), "Wisp");
  EXPECT_TRUE(has(texts, "A light."));
  EXPECT_FALSE(has(texts, "/"));
  EXPECT_FALSE(has(texts, "[3f7f3f]HP"));
  EXPECT_TRUE(has(texts, "[3f7f3f]Next"));
}

TEST_F(ValetProfile, StatsNeedTheMenuPermissionAndAPreviewShowsBesideThem) {
  auto plain = balloon().valet(kKobold);
  const strings texts = shown(plain);
  EXPECT_TRUE(has(texts, "[3f7f3f]HP"));
  EXPECT_TRUE(has(texts, "/"));
  // The total of the kobold's stored youkon, 0 + 1 + 3 + 0 = 4. The preview below adds 2 to it and
  // shows 6.
  EXPECT_TRUE(has(texts, "4[] / 50"));
  plain.reset();
  const std::array<std::int32_t, 4> more{0, 0, 2, 0};
  auto preview = balloon().valet_youkon(kKobold, &more, 2, 2, false);
  const strings previewed = shown(preview);
  EXPECT_TRUE(has(previewed, "[3f7fff]6[] / 50"));
  // No stage passives: the change alters no stat, so every arrow is plain.
  EXPECT_EQ(std::count(previewed.begin(), previewed.end(), ">"), 4);
  // The stored values are back after the computation.
  EXPECT_EQ(sorvane::data::valets().at(kKobold).youkon, (std::array<std::int32_t, 4>{0, 1, 3, 0}));
  preview.reset();
  io_->allowed = false;
  auto hidden = balloon().valet_youkon(kKobold, &more, 2, 2, true);
  const strings unknown = shown(hidden);
  // Without the permission each of the four stats is replaced by a question mark, while the youkon
  // total is still shown.
  EXPECT_EQ(std::count(unknown.begin(), unknown.end(), "?"), 4);
  EXPECT_TRUE(has(unknown, "2[] / 50"));
}

TEST_F(ValetProfile, TheYoukonListsViewOfTheValetsOwnYoukonShowsTheStatsWithoutAndWithIt) {
  // Each youkon stage adds 1: red (kind 1) to the attack, blue (kind 2) to the defence. The kobold
  // holds one red stage and three blue ones.
  const auto stage = [](std::int32_t owner, std::int32_t stat) {
    return data_test::record_t(48, owner)
        .set<std::int32_t>(4, 1)
        .set<std::int32_t>(12, 1)
        .set<std::int32_t>(16, stat)
        .set<float>(32, 1.0f);
  };
  // The last two bytes of each id give the kind and the stage, so these rows are red stage 1 and
  // blue stages 1 to 3, just what the kobold holds. Together they add 1 to the attack and 3 to the
  // defence.
  put_table("btPassive", 48, {stage(0x2C010101, 1), stage(0x2C010201, 2), stage(0x2C010202, 2), stage(0x2C010203, 2)});
  // The list hands the valet's own values, hidden: the stats without them, then with them in blue.
  auto entry = balloon().valet_youkon(kKobold, &sorvane::data::valet_record(kKobold), 4, 0, true);
  const strings texts = shown(entry);
  EXPECT_TRUE(has(texts, "8")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "[3f7fff]9")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "6")) << ::testing::PrintToString(texts);
  // Attack goes from 8 to 8 + 1 = 9 and defence from 6 to 6 + 3 = 9, hence the same blue text
  // twice.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[3f7fff]9"), 2) << ::testing::PrintToString(texts);
  EXPECT_EQ(sorvane::data::valets().at(kKobold).youkon, (std::array<std::int32_t, 4>{0, 1, 3, 0}));
}

TEST_F(ValetProfile, TheFixedColoursCompareTheStatsBeforeTheFirstIsRaisedToOne) {
  // Each red stage takes 1000 from the HP: with one stage more the HP falls further below 1.
  const auto stage = [](std::int32_t owner) {
    return data_test::record_t(48, owner)
        .set<std::int32_t>(4, 1)
        .set<std::int32_t>(12, 1)
        .set<std::int32_t>(16, 0)
        .set<float>(32, -1000.0f);
  };
  put_table("btPassive", 48, {stage(0x2C010101), stage(0x2C010102)});
  const std::array<std::int32_t, 4> more{0, 1, 0, 0};
  auto preview = balloon().valet_youkon(kKobold, &more, 1, 1, false);
  const strings texts = shown(preview);
  // One stage takes 1000 and two take 2000, so both HP values end below 1 and would be equal once
  // raised to 1. A red arrow appears only if they are compared before that; the other stats do not
  // change and add no red arrow.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[ff3f3f]>"), 1) << ::testing::PrintToString(texts);
}

TEST_F(ValetProfile, APartyOfOneShowsTheEmptyTextTwice) {
  auto entry = balloon().party(228, {kKobold});
  const strings texts = shown(entry);
  EXPECT_EQ(texts.front(), "Use this party?");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "(empty)"), 2);
  // The member's row reads from the left: its name, its level, then the stats and the youriki.
  const auto name = std::find(texts.begin(), texts.end(), "Kobold");
  // If the name is missing, the iterator is the end and the distance is 0, so the test stops here
  // before name + 1 is read.
  ASSERT_GT(texts.end() - name, 2);
  EXPECT_EQ(*(name + 1), "[3f7f3f]Lv") << ::testing::PrintToString(texts);
  const auto youriki = std::find(texts.begin(), texts.end(), "[3f7f3f]YR");
  EXPECT_LT(name + 1, youriki);
}

TEST_F(ValetProfile, AValetWithoutRecordInThePartyShowsNameAndLevelOnly) {
  auto entry = balloon().party(228, {kWisp, kKobold});
  const strings texts = shown(entry);
  // The wisp's row: its name, the level label and its level; the kobold's row adds the stats.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[3f7f3f]Lv"), 2);
  // Both members have a level label, but only the kobold has a record, so the youriki label comes
  // once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[3f7f3f]YR"), 1);
  EXPECT_TRUE(has(texts, "2"));
}

}  // namespace
}  // namespace camp_test
