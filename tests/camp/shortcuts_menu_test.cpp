// The shortcut list: the slots' numbers (the tenth is 0), what an entry shows and whether it may be
// chosen when its item is carried, used up or unknown, worn equipment that offers unequipping and
// another's that offers equipping, skill entries of a deviltry skill not usable now and of the
// reposition skills without a valet, and a decided entry closing the camp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camp/facilities.h"
#include "camp/shortcuts_menu.h"
#include "data/state/containers.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::itemlike_data_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::shortcut_t;
using sorvane::camp::shortcuts_menu_t;

constexpr std::int32_t kShortcutCurse = 0x12000001;
constexpr std::int32_t kShortcutSwap = 0x10000104;

std::uint64_t entry(std::int32_t id, std::int32_t extra = 0) {
  return static_cast<std::uint32_t>(id) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(extra)) << 32);
}

// The game data of a battle whose equipment and item uses answer as the test says.
class shortcut_io_t final : public test_io_t {
 public:
  bool can_equip(std::size_t, bool) override { return true; }
  bool can_unequip(std::size_t, bool) override { return true; }
  bool can_use_item(std::size_t) override { return true; }
  bool skill_available(skill_t) override { return true; }
  bool can_use_skill(skill_t) override { return true; }
  result_id use_item(std::size_t, input_t*, const item_t*, const item_t*) override { return done; }
  result_id unequip(std::size_t) override {
    ++unequipped;
    return done;
  }
  int unequipped = 0;
};

class Shortcuts : public CampScreensOwn {
 protected:
  void SetUp() override {
    CampScreensOwn::SetUp();
    put_table(
        "btSkill", 84,
        {data_test::record_t(84, kShortcutSwap).set<std::uint8_t>(78, 0x20), data_test::record_t(84, kShortcutCurse)});
    io_ = shortcut_io_;
  }
  void TearDown() override {
    sorvane::data::shortcuts_item().get_mutable().fill(0);
    CampScreensOwn::TearDown();
  }
  std::shared_ptr<itemlike_menu_t> open_editor(int slot) {
    open_facility(std::make_shared<shortcut_t>(slot));
    return newest<itemlike_menu_t>();
  }
  static const itemlike_data_t* row(itemlike_menu_t& list, int r) {
    return sorvane::camp::row_of(*list.menu->entry_of(r));
  }

  std::shared_ptr<shortcut_io_t> shortcut_io_ = std::make_shared<shortcut_io_t>();
};

TEST_F(Shortcuts, TheTenSlotsShowTheirEntriesAndOnlyCarriedItemsMayBeChosen) {
  carry(kShopHerb, 3);
  auto& table = sorvane::data::shortcuts_item().get_mutable();
  table[0] = entry(kShopHerb);
  table[1] = entry(kShopStone);  // used up
  table[2] = entry(0x21000F00);  // no such item
  auto list = open_editor(2);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->source->title().str(), "Shortcuts");
  ASSERT_EQ(rows(*list).size(), 10u);
  sorvane::draw::context_t context;
  list->menu->prepare(context);
  EXPECT_EQ(list->menu->grid().GetCursor().row, 2);  // the slot the battle asked for
  // The item's own name (not its long name), its icon mark giving way to the wearer's face.
  EXPECT_EQ(rows(*list)[0], "1 {00}Herb");
  EXPECT_TRUE(row(*list, 0)->enabled());
  EXPECT_EQ(rows(*list)[1].substr(0, 6), "2 {00}");
  EXPECT_FALSE(row(*list, 1)->enabled());
  EXPECT_EQ(list->menu->item_at(1)->colour, 0xff808080u);
  EXPECT_EQ(rows(*list)[2], "3 {00}Nothing");
  EXPECT_EQ(row(*list, 2)->key(), (itemlike_data_t::key_t{0, 0}));
  // The empty slots name nothing either; the tenth is numbered 0.
  EXPECT_EQ(rows(*list)[9], "0 {00}Nothing");
  // A used-up item cannot be decided.
  decide(*list, 1);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_TRUE(list->owned());
  // Using the herb closes the whole camp.
  decide(*list, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_FALSE(list->owned());
}

TEST_F(Shortcuts, WornEquipmentOffersUnequippingAnothersEquipping) {
  item_t worn(sorvane::data::find_unit_record(kShopBlade), 2);
  worn.set_owner(shortcut_io_->player);
  item_t lent(sorvane::data::find_unit_record(kShopBlade), 2);
  lent.set_owner(0x01000002);
  lent.set_refinement(1);
  sorvane::data::belongings().get_mutable().items = {worn, lent};
  auto& table = sorvane::data::shortcuts_item().get_mutable();
  table[0] = entry(kShopBlade, 0);
  table[1] = entry(kShopBlade, 1);
  auto list = open_editor(0);
  ASSERT_TRUE(list);
  const auto* mine = dynamic_cast<const shortcuts_menu_t::have_data_t*>(row(*list, 0));
  const auto* theirs = dynamic_cast<const shortcuts_menu_t::have_data_t*>(row(*list, 1));
  ASSERT_TRUE(mine && theirs);
  // The name as the item shows it, with its level.
  EXPECT_EQ(theirs->caption().str().substr(theirs->caption().str().size() - 3), " +1");
  EXPECT_EQ(mine->caption().str().find('+'), std::string::npos);
  EXPECT_EQ(mine->action_kind(), 7);
  EXPECT_EQ(theirs->action_kind(), 6);
  decide(*list, 0);
  EXPECT_EQ(shortcut_io_->unequipped, 1);
}

TEST_F(Shortcuts, SkillEntriesNeedTheirSkillAvailable) {
  system_t& sys = open_facility(std::make_shared<shortcut_t>(0));
  // A deviltry skill in the list but not usable now: disabled, yet it previews.
  const shortcuts_menu_t::skill_data_t<sorvane::camp::devil_menu_t> unusable(4, true, sys, kShortcutCurse, false);
  EXPECT_FALSE(unusable.enabled());
  EXPECT_EQ(unusable.caption().str().substr(0, 6), "4 {00}");
  itemlike_data_t::focus_list_t focus;
  unusable.on_focus(focus);
  EXPECT_FALSE(focus.empty());
  const shortcuts_menu_t::skill_data_t<sorvane::camp::devil_menu_t> usable(5, true, sys, kShortcutCurse, true);
  EXPECT_TRUE(usable.enabled());
  const shortcuts_menu_t::skill_data_t<sorvane::camp::devil_menu_t> missing(6, false, sys, kShortcutCurse, true);
  EXPECT_FALSE(missing.enabled());
  focus.clear();
  missing.on_focus(focus);
  EXPECT_TRUE(focus.empty());
  // Without an active valet the reposition skills are disabled even when available.
  const shortcuts_menu_t::skill_data_t<sorvane::camp::repos_menu_t> swap(7, true, sys, kShortcutSwap);
  EXPECT_FALSE(swap.enabled());
}

TEST_F(Shortcuts, TheFlaggedSkillIsTheFirstWhoseRecordBearsTheFlagAndSkillsWithoutARecordArePassed) {
  constexpr std::int32_t kPlain = 0x23000020, kFlagged = 0x23000021, kFlaggedToo = 0x23000022, kNoRecord = 0x23000030;
  put_table("btSkill", 84,
            {data_test::record_t(84, kPlain), data_test::record_t(84, kFlagged).set<std::uint8_t>(80, 0x80),
             data_test::record_t(84, kFlaggedToo).set<std::uint8_t>(80, 0xC0)});
  const std::vector<std::int32_t> skills = {kNoRecord, kPlain, kFlagged, kFlaggedToo};
  const auto found = sorvane::camp::first_flagged_shortcut(skills.begin(), skills.end());
  ASSERT_NE(found, skills.end());
  EXPECT_EQ(*found, kFlagged);
  const std::vector<std::int32_t> none = {kNoRecord, kPlain};
  EXPECT_EQ(sorvane::camp::first_flagged_shortcut(none.begin(), none.end()), none.end());
}

}  // namespace
