// The youkon list and its sub-menu: totals and colours, taking a valet's youkon back (the question,
// the pool's cap, the summary) or not, and the summary of what a change did to a valet.
#include <gtest/gtest.h>

#include <map>

#include "camp/distribute_menu.h"
#include "camp/valet_changes.h"
#include "camp/youkon_menu.h"
#include "camp/youkon_viewer.h"
#include "data/state/game_variables.h"
#include "data/valets/youkon.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::itemlike_menu_t;
using sorvane::camp::youkon_menu_t;
using sorvane::camp::youkon_sub_menu_t;
using strings = std::vector<std::string>;

class YoukonScreens : public BarnScreens {
 protected:
  std::shared_ptr<itemlike_menu_t> youkon_list() {
    auto menu = open_barn();
    EXPECT_EQ(rows(*menu), (strings{"67", "72", "79", "68", "57"}));
    decide(*menu, 1);
    return newest<itemlike_menu_t>();
  }
  static int pool() { return sorvane::data::int_vars()[sorvane::data::var::youkon]; }
};

TEST_F(YoukonScreens, TheListShowsTotalsAndThePanelShowsTheYoukonPoolWhileItLives) {
  sorvane::data::set_int_var(sorvane::data::var::youkon, 40);
  auto list = youkon_list();
  ASSERT_TRUE(list);
  EXPECT_EQ(rows(*list), (strings{"Kobold", "Slime", "Imp", "Wisp", "57"}));
  EXPECT_EQ(right(*list, 0), "4");
  EXPECT_EQ(right(*list, 3), "0");
  EXPECT_EQ(colour(*list, 0), sorvane::camp::kPartyMemberColour);
  EXPECT_EQ(colour(*list, 2), 0xFFFFFFFFu);
  auto panel = std::dynamic_pointer_cast<sorvane::camp::dynamic_youkon_viewer_t>(system_->money_viewer);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->showing_mode());
  EXPECT_EQ(texts_of(panel->youkon_texts()), (strings{"Youkon", "40"}));
}

TEST_F(YoukonScreens, AValetWithoutYoukonHasAGreyTakeBackThatOnlyTellsSo) {
  auto list = youkon_list();
  decide(*list, 1);  // the slime
  auto sub = newest<youkon_sub_menu_t>();
  ASSERT_TRUE(sub);
  EXPECT_EQ(rows(*sub), (strings{"75", "74", "57"}));
  EXPECT_EQ(colour(*sub, 1), 0xFF808080u);
  decide(*sub, 1);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_NE(box_text().find("No youkon to take."), std::string::npos);
  EXPECT_EQ(box_text().find("Take back"), std::string::npos);
  // Distributing opens its screen.
  answer_box(sorvane::widget::menu::kNoRow);
  decide(*sub, 0);
  EXPECT_EQ(cues.back(), "se001");
  auto distribution = newest<sorvane::camp::distribute_menu_t>();
  ASSERT_TRUE(distribution);
  EXPECT_EQ(distribution->valet, kSlime);
}

TEST_F(YoukonScreens, TakingBackEmptiesTheValetAndThePoolKeepsWhatItsCapAllows) {
  // The kobold holds 1 + 3; the pool's cap is 999. Even a full pool asks and takes all four back.
  const struct {
    int pool;
    int pool_after;
  } cases[] = {{10, 14}, {997, 999}, {999, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pool);
    put_valet(kKobold, 5, {0, 1, 3, 0});
    sorvane::data::set_int_var(sorvane::data::var::youkon, c.pool);
    cues.clear();
    auto list = youkon_list();
    decide(*list, 0);  // the kobold
    auto sub = newest<youkon_sub_menu_t>();
    ASSERT_TRUE(sub);
    EXPECT_EQ(colour(*sub, 1), 0xFFFFFFFFu);
    decide(*sub, 1);
    // While the question is up the youkon panel previews the valet's whole total as the change.
    auto panel = std::dynamic_pointer_cast<sorvane::camp::dynamic_youkon_viewer_t>(system_->money_viewer);
    ASSERT_TRUE(panel);
    EXPECT_EQ(texts_of(panel->youkon_texts()),
              (strings{"Youkon", std::to_string(c.pool), "[ff6ab5ff]4", "[ffffc060]" + std::to_string(c.pool + 4)}));
    EXPECT_EQ(pool(), c.pool);  // nothing moves before the answer
    EXPECT_EQ(cues.back(), "se001");
    EXPECT_EQ(box_text(), "Yes|No|");
    answer_box(0);
    EXPECT_NE(std::find(cues.begin(), cues.end(), "ef098"), cues.end());
    EXPECT_EQ(pool(), c.pool_after);
    EXPECT_EQ(sorvane::data::valets().at(kKobold).youkon, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_NE(box_text().find("Kobold lost its youkon."), std::string::npos);
    answer_box(sorvane::widget::menu::kNoRow);
    EXPECT_EQ(newest<youkon_sub_menu_t>(), sub);
    EXPECT_EQ(colour(*sub, 1), 0xFF808080u);
    system_.reset();
  }
}

TEST_F(YoukonScreens, TheTakeBackPreviewShowsWhatTheValetIsLeftWith) {
  // Each youkon stage adds 1: red (kind 1) to the attack, blue (kind 2) to the defence. The kobold
  // holds one red stage and three blue ones.
  const auto stage = [](std::int32_t owner, std::int32_t stat) {
    return data_test::record_t(48, owner)
        .set<std::int32_t>(4, 1)
        .set<std::int32_t>(12, 1)
        .set<std::int32_t>(16, stat)
        .set<float>(32, 1.0f);
  };
  put_table("btPassive", 48, {stage(0x2C010101, 1), stage(0x2C010201, 2), stage(0x2C010202, 2), stage(0x2C010203, 2)});
  sorvane::data::set_int_var(sorvane::data::var::youkon, 10);
  auto list = youkon_list();
  decide(*list, 0);
  auto sub = newest<youkon_sub_menu_t>();
  ASSERT_TRUE(sub);
  const auto plain = [](std::string text) {
    for (std::size_t at; (at = text.find('[')) != std::string::npos;) text.erase(at, text.find(']', at) - at + 1);
    return text;
  };
  // Under the question the profile shows each stat, ">" and the value the take-back leaves.
  decide(*sub, 1);
  step();
  step();
  const strings preview = balloon_texts();
  // The four stats in order, each previewed after an arrow in the same order.
  const strings labels{"HP", "Atk", "Def", "Spd"};
  std::map<std::string, std::string> previewed;
  for (std::size_t i = 0; i + 1 < preview.size(); ++i)
    if (plain(preview[i]) == ">" && previewed.size() < labels.size())
      previewed[labels[previewed.size()]] = preview[i + 1];
  ASSERT_EQ(previewed.size(), 4u) << ::testing::PrintToString(preview);
  EXPECT_EQ(previewed["Atk"], "[ff3f3f]8");  // 9 now, a loss
  EXPECT_EQ(previewed["Def"], "[ff3f3f]6");  // 9 now, a loss
  EXPECT_TRUE(std::find(preview.begin(), preview.end(), "[ff3f3f]0[] / 50") != preview.end())
      << ::testing::PrintToString(preview);
  // The summary after yes shows the valet as it is now: what the preview said.
  answer_box(0);
  step();
  step();
  const strings result = balloon_texts();
  for (const auto& [label, value] : previewed) {
    const auto at = std::find_if(result.begin(), result.end(), [&](const std::string& t) { return plain(t) == label; });
    ASSERT_TRUE(at != result.end() && at + 1 != result.end()) << label;
    EXPECT_EQ(*(at + 1), plain(value)) << label;
  }
  EXPECT_TRUE(std::find(result.begin(), result.end(), "0[] / 50") != result.end()) << ::testing::PrintToString(result);
}

TEST_F(YoukonScreens, AnsweringNoKeepsEveryValue) {
  sorvane::data::set_int_var(sorvane::data::var::youkon, 10);
  auto list = youkon_list();
  decide(*list, 0);
  auto sub = newest<youkon_sub_menu_t>();
  decide(*sub, 1);
  answer_box(0, true);
  EXPECT_EQ(pool(), 10);
  EXPECT_EQ(sorvane::data::valets().at(kKobold).youkon, (std::array<std::int32_t, 4>{0, 1, 3, 0}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(std::find(cues.begin(), cues.end(), "ef098"), cues.end());
}

class ChangeSummary : public YoukonScreens {
 protected:
  // The summary of a change made by `change` to the kobold; continued counts the continuation.
  std::string summary(const std::function<void()>& make_change) {
    if (!system_) open_barn();
    sorvane::camp::valet_change_t request{kKobold, sorvane::camp::take_valet_snapshot(kKobold), {}};
    request.keep_alive.push_back(std::make_shared<int>(1));
    make_change();
    shown = sorvane::camp::announce_valet_changes(request, -0.075f, *system_, [this] { ++continued; });
    EXPECT_TRUE(request.keep_alive.empty());
    return box_text();
  }
  std::shared_ptr<void> shown;
  int continued = 0;
};

TEST_F(ChangeSummary, TwoMoreStagesOfAKindAreAnnouncedWithALineEach) {
  sorvane::data::valets_mutable()[kKobold].youkon[2] = 2;
  const std::string text = summary([] { sorvane::data::valets_mutable()[kKobold].youkon[2] = 4; });
  EXPECT_EQ(text, "Kobold grew stronger.||Gained Blue three.|Gained Blue four.|");
  EXPECT_EQ(continued, 0);
  answer_box(sorvane::widget::menu::kNoRow);
  EXPECT_EQ(continued, 1);
}

TEST_F(ChangeSummary, ClearedYoukonIsALossWithoutLines) {
  const std::string text = summary([] { sorvane::data::youkon_refund(kKobold); });
  EXPECT_EQ(text, "Kobold lost its youkon.|");
}

TEST_F(ChangeSummary, ALowerRankAloneShowsNothingAndContinuesAtOnce) {
  sorvane::data::youriki_ranks().get_mutable()[kKobold] = 2;
  const std::string text = summary([] { sorvane::data::youriki_ranks().get_mutable()[kKobold] = 1; });
  EXPECT_EQ(shown, nullptr);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(continued, 1);
}

TEST_F(ChangeSummary, ALevelRaiseGivesItsAnnouncementAndTheNewLevel) {
  const std::string text = summary([] { sorvane::data::valets_mutable()[kKobold].level.level = 7; });
  EXPECT_EQ(text, "Kobold rose in level.||Now level 7.|");
}

}  // namespace
}  // namespace camp_test
