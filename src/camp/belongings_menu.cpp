/*
 * Builds the action menu that opens beside an item in the belongings list and carries out the
 * chosen action. Deciding a row opens it; the constructor takes the row's place from the opening
 * menu and calls rebuild, which asks io_t what the item allows and fills commands_,
 * default_command and poll_on_switch. focus_command and on_switch_player read what the last
 * rebuild left there, so a change of item state shows only after another rebuild. act goes through
 * io_t, except that command 96 may open a target list first.
 */
#include "camp/belongings_menu.h"

#include <algorithm>
#include <climits>

#include "camp/acting_item.h"
#include "camp/appraise_menu.h"
#include "camp/balloon_viewer.h"
#include "camp/command_menu.h"
#include "camp/extra_menu.h"
#include "camp/facilities.h"
#include "camp/makers.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/transfer_menu.h"
#include "core/numbers.h"
#include "data/items/item_names.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

namespace {

constexpr D3DCOLOR kHeadingColour = 0xff00ffff;
constexpr int kRowHeight = 24;
constexpr int kLastScreenRow = 14;

}  // namespace

int belongings_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                      bool) const {
  open_row_submenu<belongings_menu_t>(screen, item, *this, state, [](const belongings_menu_t&) { return true; });
  return 0;
}

belongings_menu_t::belongings_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row_in)
    : itemlike_submenu_ex(system, chain, std::move(row_in)), anchor(anchor_beside_opener(*this, 0, 0)) {
  // When no ancestor menu is found, screen_row keeps its 0 and the sub-menu is not raised.
  widget::menu::menu_t* opener = nullptr;
  nearest_ancestor_menu(*this, opener);
  if (opener != nullptr) {
    screen_row = opener->visible_row();
    scroll = opener->grid().ScrollOffset()[1];
  }
  // The member holds the item's help for the sub-menu's whole life. It is requested before
  // rebuild, so help made later for a command is newer and shows over it.
  if (system.balloon_viewer) item_help = system.balloon_viewer->item(belongings_row().item, 0);
  rebuild();
}

void belongings_menu_t::rebuild() {
  const data_t& source = belongings_row();
  const data::item_t& item = source.item;
  const std::size_t index = source.index;
  commands_.clear();
  default_command = 0;
  poll_on_switch = true;
  const bool battle = io != nullptr && io->in_battle();
  const data::unit_record_t record = item.record();
  // In a battle, an item whose record is of kind 6 gets neither use nor equip, but still receives
  // the battle commands further down.
  if (io != nullptr && !(battle && record && record.kind() == 6)) {
    if (!item.is_equipment()) {
      const bool usable = io->can_use_item(index);
      commands_.emplace_back(96, usable);
      if (usable) default_command = 3;
    } else {
      // Whether equipment offers 97 or 98 depends on the active player, so a switch of player
      // takes the poll path in on_switch_player.
      poll_on_switch = false;
      // Wearer 0 is ruled out first, so an unworn item can't match an active player of 0.
      // Equipment worn by somebody else gets 97.
      if (item.wearer() != 0 && item.wearer() == io->active_player()) {
        commands_.emplace_back(98, io->can_unequip(index, false));
        default_command = 2;
      } else {
        commands_.emplace_back(97, io->can_equip(index, false));
        default_command = 1;
      }
    }
  }
  if (battle) {
    const bool actions = io->item_check_43(index, false);
    // This is the order on screen, not the numeric one; all three share one check.
    for (const int id : {99, 101, 100}) commands_.emplace_back(id, actions);
    commands_.emplace_back(102, io->can_drop_item(index));
  }
  // Low in the list the sub-menu rises so that it stays on screen: in proportion to the row's place
  // on the screen, the last row by the sub-menu's height less one row; whole pixels at the end.
  const int span = kRowHeight * static_cast<int>(commands_.size()) - kRowHeight;
  // For example, five commands give a span of 24 * 5 - 24 = 96: row 7 has share 0.5 and rises 48
  // pixels, row 14 rises the full 96, and a row beyond 14 is clamped to 96.
  const double share = static_cast<double>(screen_row) / kLastScreenRow;
  const int rise = std::clamp(round_half_even_int(share * -span), -span, 0);
  position = anchor;
  // A y of INT_MIN is passed on untouched; adding a negative rise to it would overflow.
  if (position.y != INT_MIN) position.y += rise;
  open_plain_menu(20, position, [&](widget::menu::menu_t& m) {
    m.add_colored_item(data::item_name(item, true).view(), kHeadingColour);
    for (const auto& [id, enabled] : commands_) add_command(m, id, enabled, kCommandWhite);
  });
}

bool belongings_menu_t::open_target_list(int kind, inputter::state_t& state, int& result) {
  const data_t& source = belongings_row();
  acting_item_t acting{source.item.id(), source.index, nullptr};
  std::unique_ptr<itemlike_plugin_t> list;
  const bool battle = io != nullptr && io->in_battle();
  if (kind == 1) {
    // Kind 4 gets a list only outside battle; in a battle it falls through to false and act uses
    // the item directly.
    list = std::make_unique<appraise_menu_t::plugin_t>(acting);
  } else if (kind == 3 || (kind == 4 && !battle)) {
    list = std::make_unique<extra_menu_t::plugin_t>(acting);
  } else if (kind == 6) {
    list = std::make_unique<transfer_menu_t::plugin_t>(acting);
  } else {
    return false;
  }
  // A list that fails to open still returns true, with not_possible as the result, so act does not
  // go on to use the item without a target.
  result = open_item_screen(std::move(list), state) ? io_t::nothing : io_t::not_possible;
  return true;
}

int belongings_menu_t::act(int command, inputter::state_t& state, bool) {
  if (io == nullptr) {
    play_cue("se003");
    return io_t::not_possible;
  }
  const data_t& source = belongings_row();
  const std::size_t index = source.index;
  bool play = true;
  int r = io_t::not_possible;
  switch (command) {
    case 96:
      // This returns before the cue at the end of act, so no sound is played here for a target
      // list.
      if (int opened = 0; open_target_list(target_list_kind(source.item.record()), state, opened)) return opened;
      r = io->use_item(index, &state, nullptr, nullptr);
      break;
    case 97:
      r = io->equip(index, &state);
      break;
    case 98:
      r = io->unequip(index);
      break;
    case 99:
    case 100:
    case 101:
      // Commands 99, 100 and 101 become actions 0, 1 and 2.
      r = io->item_action(index, &state, command - 99);
      break;
    case 102:
      r = io->drop_item(index, play);
      break;
    default:
      break;
  }
  // Only not_possible gets se003; every other result, nothing included, gets se001.
  if (play) play_cue(r == io_t::not_possible ? "se003" : "se001");
  return r;
}

void belongings_menu_t::focus_command(int command, focus_list_t& focus) {
  const data_t& source = belongings_row();
  // For an item the active player wears, the unequip preview is added whichever command has the
  // cursor.
  if (default_command == 2) source.focus(focus, 2);
  if (command == 96) {
    source.focus(focus, 3);
  } else if (command == 97 && default_command == 1) {
    source.focus(focus, 1);
  } else if (command >= 99 && command <= 101 && io != nullptr) {
    add_item_action_preview(*system, *io, source.item, command, focus);
  }
  // A command whose text entry has fewer than two elements gets no help.
  if (command > 0 && system->balloon_viewer && text_id_count(command) >= 2)
    focus.push_back(system->balloon_viewer->command_item(command, &source.item));
}

void belongings_menu_t::on_switch_player(int) {
  if (poll_on_switch) {
    notify_cursor();
  } else {
    poll();
  }
}

}  // namespace sorvane::camp
