// The valet list and the party screens: the rows' order and colours, the slots and the chooser, the
// OK row and the dialog that keeps or discards an edited party, with its keys.
#include <gtest/gtest.h>

#include "camp/party_menu.h"
#include "camp/valet_menu.h"
#include "data/state/game_variables.h"
#include "device/input/di_application.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::itemlike_menu_t;
using sorvane::camp::party_check_menu_t;
using sorvane::camp::party_menu_t;
using sorvane::camp::valet_menu_t;
using strings = std::vector<std::string>;
using party_t = std::vector<std::int32_t>;

// Drives the party screens as a player would and reads back what they changed. A test opens a list
// over the game's party, decides rows by index, takes whichever screen opened through newest, and
// checks rows, colours, sound cues and finally the stored party. The party, the active valets and
// the key state live outside the fixture, so a test sets them before opening a list. Row indices
// depend on the layout: in mode 0 three slots come first, then OK at 3 and the leaving row at 4.
class PartyScreens : public BarnScreens {
 protected:
  // The key state belongs to a singleton that outlives the test, and the Y key test leaves a key
  // down.
  void TearDown() override {
    DIApplication::Instance().Refresh();
    BarnScreens::TearDown();
  }
  std::shared_ptr<itemlike_menu_t> party_list(int mode) {
    return open_list(std::make_unique<party_menu_t::plugin_t>(mode));
  }
  static party_t party() { return sorvane::data::party(); }
};

TEST_F(PartyScreens, TheValetListPutsThePartyFirstAndValetsWithoutRecordLast) {
  sorvane::data::party_item().get_mutable() = {kSlime, kKobold};
  auto list = open_list(std::make_unique<valet_menu_t::plugin_t>());
  ASSERT_TRUE(list);
  EXPECT_EQ(rows(*list), (strings{"1`{00}Slime", "2`{00}Kobold", "{00}Imp", "{00}Wisp"}));
  EXPECT_EQ(colour(*list, 0), 0xFFFFFFFFu);
  EXPECT_EQ(colour(*list, 2), 0xFF808080u);
  EXPECT_FALSE(list->menu->grid().showCursor);
  // The test still holds the list here, so the null newest below means it left the open screens,
  // not that it was destroyed.
  decide(*list, 3);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(newest<itemlike_menu_t>(), nullptr);
}

TEST_F(PartyScreens, OpenedFromABattleAMemberOffTheFieldIsGrey) {
  auto list = open_list(std::make_unique<valet_menu_t::plugin_t>());
  // The facility changes after the list was built, so the list is polled before its colour is
  // read.
  system_->facilitator_raw->no_battle_successor = 0;
  list->poll();
  EXPECT_EQ(colour(*list, 0), 0xFF808080u);
}

TEST_F(PartyScreens, AnUnchangedPartyHasAGreyOkThatOnlyTellsSoAndLeavesAtOnce) {
  auto list = party_list(0);
  ASSERT_TRUE(list);
  EXPECT_EQ(rows(*list), (strings{"1`{00}Kobold", "2`{00}Slime", "3`{00}(empty)", "OK", "57"}));
  EXPECT_EQ(right(*list, 0), "5");
  EXPECT_EQ(colour(*list, 3), 0xFF808080u);
  decide(*list, 3);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_NE(box_text().find("Nothing changed."), std::string::npos);
  // Answering with no row just dismisses the notice; the list stays open, and its leaving row can
  // be decided next.
  answer_box(sorvane::widget::menu::kNoRow);
  EXPECT_TRUE(boxes().empty());
  decide(*list, 4);
  EXPECT_EQ(newest<itemlike_menu_t>(), nullptr);
  EXPECT_EQ(newest<party_check_menu_t>(), nullptr);
}

TEST_F(PartyScreens, TheThirdSlotIsOffWhileTheSecondIsEmpty) {
  // With one member, slot 1 is the first empty one and slot 2 is refused, so adding cannot leave a
  // gap in the party.
  sorvane::data::party_item().get_mutable() = {kKobold};
  auto list = party_list(0);
  EXPECT_TRUE(enabled(*list, 0));
  EXPECT_TRUE(enabled(*list, 1));
  EXPECT_FALSE(enabled(*list, 2));
  decide(*list, 2);
  EXPECT_EQ(cues.back(), "se003");
  // The first empty slot opens the chooser for a member to add.
  decide(*list, 1);
  auto chooser = newest<itemlike_menu_t>();
  // The chooser has the same type as the list, so newest would return the list itself if nothing
  // had opened.
  ASSERT_NE(chooser, list);
  EXPECT_EQ(chooser->source->title().str(), "Add");
  EXPECT_EQ(rows(*chooser), (strings{"Kobold", "Slime", "Imp", "Wisp", "57"}));
  EXPECT_EQ(colour(*chooser, 0), sorvane::camp::kPartyMemberColour);
  decide(*chooser, 2);
  EXPECT_EQ(party(), (party_t{kKobold, kImp}));
}

TEST_F(PartyScreens, TheRemoveRowEmptiesTheSlotAndAMemberOfAnotherSlotSwaps) {
  auto list = party_list(0);
  decide(*list, 0);
  auto chooser = newest<itemlike_menu_t>();
  EXPECT_EQ(chooser->source->title().str(), "Change");
  EXPECT_EQ(rows(*chooser), (strings{"Kobold", "Slime", "Imp", "Wisp", "Remove", "57"}));
  EXPECT_EQ(colour(*chooser, 0), sorvane::camp::kMarkedRowColour);
  EXPECT_EQ(chooser->source->initial_row(), 0);
  // The slime already holds slot 1, so choosing it for slot 0 exchanges the two instead of listing
  // it twice: {kobold, slime} becomes {slime, kobold}.
  decide(*chooser, 1);
  EXPECT_EQ(party(), (party_t{kSlime, kKobold}));
  EXPECT_EQ(newest<itemlike_menu_t>(), list);
  decide(*list, 1);
  chooser = newest<itemlike_menu_t>();
  decide(*chooser, 4);
  EXPECT_EQ(party(), (party_t{kSlime}));
}

TEST_F(PartyScreens, InModeOneTheOtherValetsAreGreyButShowTheirProfile) {
  auto list = party_list(1);
  // Mode 1 puts the valets outside the party between the slots and OK, which moves OK from row 3
  // to row 5.
  EXPECT_EQ(rows(*list), (strings{"1`{00}Kobold", "2`{00}Slime", "3`{00}(empty)", "{00}Wisp", "{00}Imp", "OK", "57"}));
  EXPECT_EQ(list->source->title().str(), "Valets");
  EXPECT_FALSE(enabled(*list, 3));
  EXPECT_EQ(colour(*list, 3), 0xFF808080u);
  decide(*list, 3);
  EXPECT_EQ(cues.back(), "se003");
  const any::CAny* entry = list->menu->entry_of(3);
  std::vector<std::shared_ptr<void>> focus;
  sorvane::camp::row_of(*entry)->on_focus(focus);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_NE(focus[0], nullptr);
}

TEST_F(PartyScreens, LeavingAnEditedPartyAsksAndDiscardRestoresPartyAndActiveSet) {
  sorvane::data::active_valets().get_mutable() = {kKobold};
  auto list = party_list(0);
  decide(*list, 0);
  decide(*newest<itemlike_menu_t>(), 4);  // remove the kobold
  // The active set is changed after the list opened, so that finding the kobold in it again proves
  // the discard restored it.
  sorvane::data::active_valets().get_mutable() = {kSlime};
  EXPECT_EQ(party(), (party_t{kSlime}));
  decide(*list, 4);  // leave
  auto check = newest<party_check_menu_t>();
  ASSERT_TRUE(check);
  EXPECT_EQ(check->mode, 0);
  EXPECT_EQ(rows(*check), (strings{"text:The party changed.", "93", "94", "57"}));
  // Read after the edit and before the discard, so the edit's own changes cannot satisfy the later
  // comparison.
  const std::uint64_t passives = sorvane::data::passive_index_revision();
  // The text counts as row 0, so row 2 is "94", the one that discards.
  decide(*check, 2);
  EXPECT_EQ(party(), (party_t{kKobold, kSlime}));
  EXPECT_EQ(sorvane::data::active_valets().get(), (sorvane::data::id_set_t{kKobold}));
  EXPECT_NE(sorvane::data::passive_index_revision(), passives) << "the party changed back: passives gathered again";
  EXPECT_EQ(newest<itemlike_menu_t>(), nullptr);
  EXPECT_NE(newest<sorvane::camp::command_menu_t>(), nullptr);
}

TEST_F(PartyScreens, OkAsksToApplyAndTheYKeyKeepsTheParty) {
  auto list = party_list(0);
  decide(*list, 1);
  decide(*newest<itemlike_menu_t>(), 2);  // the imp in the second slot
  EXPECT_EQ(colour(*list, 3), 0xFFFFFF00u);
  decide(*list, 3);
  auto check = newest<party_check_menu_t>();
  ASSERT_TRUE(check);
  EXPECT_EQ(check->mode, 1);
  EXPECT_EQ(rows(*check), (strings{"text:Use this party?", "92", "57"}));
  // The focus of a choice shows the party it leaves, with three figures.
  const std::size_t loaded = figures.size();
  std::vector<std::shared_ptr<void>> focus;
  const any::CAny* entry = check->menu->entry_of(1);
  check->on_focus(entry, focus);
  ASSERT_EQ(figures.size(), loaded + 3);
  EXPECT_EQ(figures[loaded].race, kKobold);
  EXPECT_EQ(figures[loaded + 1].race, kImp);
  sorvane::draw::context_t context;
  check->menu->prepare(context);
  DIApplication::Instance().Refresh();
  // 0x15 is the DirectInput code of Y. It is set after the refresh so that it reads as newly
  // pressed.
  DIApplication::Instance().keyState[0x15] = DIApplication::kDown;
  state_t input;
  input.fresh = 1;
  ASSERT_TRUE(check->menu->is_front());
  ASSERT_TRUE(DIApplication::Instance().KeyTrigger(0x15));
  check->input(input);
  // The key only posts a row and leaves the input unconsumed; the party is settled in the loop
  // below.
  EXPECT_EQ(input.fresh, 1);
  // A posted row becomes the cursor's at the next prepare; the decide follows in a later input step.
  for (int i = 0; i < 4 && newest<party_check_menu_t>(); ++i) {
    check->menu->prepare(context);
    state_t step;
    step.fresh = 1;
    check->menu->input(step);
  }
  EXPECT_EQ(party(), (party_t{kKobold, kImp}));
  EXPECT_EQ(newest<party_check_menu_t>(), nullptr);
  EXPECT_EQ(newest<itemlike_menu_t>(), nullptr);
}

TEST_F(PartyScreens, ANoticeThatClosesAfterItsListIsGoneDoesNothing) {
  auto list = party_list(0);
  decide(*list, 3);
  ASSERT_FALSE(boxes().empty());
  // Closing the list and dropping the test's own reference leaves the notice open without the list
  // it would report to.
  list->suicide();
  list.reset();
  answer_box(sorvane::widget::menu::kNoRow);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace camp_test
