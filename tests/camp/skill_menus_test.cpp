// The skill lists: the cost column (none without a record or under a difficulty that makes skills
// free), the shared shortcut identity of flagged skills, deviltry costs, reposition rows that need
// an active valet, and decides that start the skill in a battle and do nothing outside one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adv/variables/script_variables.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/skill_menus.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::camp_t;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;

constexpr std::int32_t kSlash = 0x10000100;   // costs 5
constexpr std::int32_t kFocus = 0x10000101;   // costs everything (127)
constexpr std::int32_t kRally = 0x10000102;   // flagged
constexpr std::int32_t kGuard = 0x10000103;   // flagged
constexpr std::int32_t kSwap = 0x10000104;    // a reposition skill
constexpr std::int32_t kHidden = 0x10000105;  // not in the table
constexpr std::int32_t kCurse = 0x12000001;   // a deviltry skill of value 250

// The game data of a battle whose skills start as the test says.
class skill_io_t final : public test_io_t {
 public:
  std::vector<std::int32_t> player_skills() override { return skills; }
  bool skill_available(skill_t) override { return true; }
  result_id use_skill2(skill_t skill, input_t*) override {
    used.push_back(skill ? skill.id() : 0);
    return battle ? done_turn_taken : not_possible;
  }
  std::vector<std::int32_t> skills{kSlash, kFocus, kRally, kGuard, kHidden};
  std::vector<std::int32_t> used;
};

class SkillLists : public CampScreensOwn {
 protected:
  void SetUp() override {
    CampScreensOwn::SetUp();
    sorvane::settings::MainSettingValues().Set("BtlSortMode", 0);
    put_table("btSkill", 84,
              {data_test::record_t(84, kSlash).set<std::uint8_t>(4, 5),
               data_test::record_t(84, kFocus).set<std::uint8_t>(4, 127),
               data_test::record_t(84, kRally).set<std::uint8_t>(4, 2).set<std::uint8_t>(80, 0x80),
               data_test::record_t(84, kGuard).set<std::uint8_t>(4, 3).set<std::uint8_t>(80, 0x81),
               data_test::record_t(84, kSwap).set<std::uint8_t>(78, 0x20),
               data_test::record_t(84, kCurse).set<std::int16_t>(6, 250)});
    io_ = skill_io_;
  }
  void TearDown() override {
    EraseVar("Difficulty");
    CampScreensOwn::TearDown();
  }

  // The list of the camp's command (50 skills, 78 reposition).
  std::shared_ptr<itemlike_menu_t> open_list(int command) {
    open_facility(std::make_shared<camp_t>(!skill_io_->battle));
    auto menu = newest<command_menu_t>();
    const std::vector<std::string> commands = rows(*menu);
    const auto at = std::find(commands.begin(), commands.end(), std::to_string(command));
    if (at == commands.end()) {
      state_t input;
      input.fresh = 1;
      if (command == 50)
        menu->open_item_screen(std::make_unique<sorvane::camp::skill_menu_t::plugin_t>(), input);
      else
        menu->open_item_screen(std::make_unique<sorvane::camp::repos_menu_t::plugin_t>(), input);
    } else {
      decide(*menu, static_cast<int>(at - commands.begin()));
    }
    return newest<itemlike_menu_t>();
  }
  static std::vector<std::string> right_texts(itemlike_menu_t& list) {
    std::vector<std::string> out;
    for (int r = 0; r < static_cast<int>(list.menu->grid().Items().size()); ++r)
      if (const auto* row = sorvane::camp::row_of(*list.menu->entry_of(r))) out.push_back(row->right_text().str());
    return out;
  }
  static std::vector<std::int32_t> keys(itemlike_menu_t& list) {
    std::vector<std::int32_t> out;
    for (int r = 0; r < static_cast<int>(list.menu->grid().Items().size()); ++r)
      if (const auto* row = sorvane::camp::row_of(*list.menu->entry_of(r))) out.push_back(row->key().first);
    return out;
  }

  std::shared_ptr<skill_io_t> skill_io_ = std::make_shared<skill_io_t>();
};

TEST_F(SkillLists, TheCostColumnAndTheSharedKeyOfFlaggedSkills) {
  auto list = open_list(50);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->source->title().str(), "Skills");
  EXPECT_EQ(right_texts(*list), (std::vector<std::string>{"   5", " all", "   2", "   3", "   0"}));
  EXPECT_EQ(keys(*list), (std::vector<std::int32_t>{kSlash, kFocus, 0x10000001, 0x10000001, kHidden}));
  system_.reset();
  // A difficulty whose record makes skills free shows no cost anywhere.
  put_table("btDifficulty", 120, {data_test::record_t(120, 1).set<std::uint8_t>(116, 0x2)});
  SetVar("Difficulty", 1);
  list = open_list(50);
  ASSERT_TRUE(list);
  EXPECT_EQ(right_texts(*list), std::vector<std::string>(5, "   0"));
}

TEST_F(SkillLists, ADeviltrySkillShowsItsValueInHundreds) {
  const sorvane::camp::devil_menu_t::data_t row(open_facility(std::make_shared<camp_t>(true)), kCurse, true);
  EXPECT_EQ(row.right_text().str(), "   200%");
  EXPECT_EQ(row.key().first, kCurse);
}

TEST_F(SkillLists, OutsideABattleADecideChangesNothingInABattleTheSkillBecomesTheTurn) {
  auto list = open_list(50);
  ASSERT_TRUE(list);
  decide(*list, 0);
  EXPECT_EQ(skill_io_->used, (std::vector<std::int32_t>{kSlash}));
  EXPECT_TRUE(list->owned());
  system_.reset();
  skill_io_->battle = true;
  skill_io_->used.clear();
  list = open_list(50);
  ASSERT_TRUE(list);
  auto menu = newest<command_menu_t>();
  decide(*list, 0);
  EXPECT_EQ(skill_io_->used, (std::vector<std::int32_t>{kSlash}));
  // The whole camp closed: the skill is the player's turn.
  EXPECT_FALSE(list->owned());
  EXPECT_FALSE(menu->owned());
}

TEST_F(SkillLists, RepositionRowsWaitForAnActiveValet) {
  skill_io_->battle = true;
  auto list = open_list(78);
  ASSERT_TRUE(list);
  EXPECT_EQ(keys(*list), (std::vector<std::int32_t>{kSwap}));
  EXPECT_EQ(list->menu->item_at(0)->colour, 0xff808080u);
  list->suicide();
  sorvane::data::active_valets().get_mutable().insert(0x01000002);
  list = open_list(78);
  EXPECT_EQ(list->menu->item_at(0)->colour, 0xffffffffu);
  sorvane::data::active_valets().get_mutable().clear();
}

}  // namespace
