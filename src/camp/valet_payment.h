// What the barn's two payments for a valet share, the youriki ranks (command 79) and the build-up
// (command 67): a list of every valet whose row opens a sub-menu of the raises the money allows now
// (the largest at the top, +1 under the cursor, then the close row, or one line telling why there is
// none), and the end of a payment: the flash, the money's sound and the summary of what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "camp/item_list.h"
#include "camp/valet_changes.h"
#include "camp/valet_menu.h"

namespace sorvane::camp {

class money_viewer_t;

// A row's colour: bright while the valet can still be raised (party members in orange).
D3DCOLOR payment_row_colour(std::int32_t valet, bool bright);

// The sub-menu of one valet's raises.
class valet_payment_menu_t : public itemlike_submenu_t {
 public:
  valet_payment_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);

  // Whether the last build listed raises (not the line that tells why there are none).
  virtual bool filled_with_steps() const = 0;

  // Builds the menu: the raises (caption format with n) from the largest down to +1 under the
  // cursor, then the close row; without raises the one line, which closes the menu when decided.
  void open_steps(const std::vector<int>& raises, int format_id, int message_id);
  // Before a raise: the valet as it is.
  valet_snapshot_t snapshot() const { return take_valet_snapshot(valet); }
  // After a raise that was paid: the flash, "se087", the summary of what changed since the
  // snapshot (shown with the valet's view and the panels given) and the sub-menu closes.
  void finish_payment(const valet_snapshot_t& before, focus_list_t shown, inputter::state_t& state);

  // Puts the list row's previews up again while the sub-menu shows why there are no raises.
  void keep_row_previews(const valetslike_menu_t::data_t& row);

  std::int32_t valet;
  focus_list_t previews;
  screen_point_t position;
  std::shared_ptr<void> valet_view;
};

// The decide of a payment list's row: opens the sub-menu for the row's valet; "se001" when it lists
// raises, else "se003" and the row's previews stay up while the sub-menu shows its line.
template <class Menu>
int open_payment_menu(itemlike_menu_t& screen, menu2::CMenu2Item* item, const valetslike_menu_t::data_t& row,
                      inputter::state_t& state) {
  bool opened = false;
  open_row_submenu<Menu>(screen, item, row, state, [&](Menu& menu) {
    opened = true;
    if (menu.filled_with_steps()) return true;
    menu.keep_row_previews(row);
    return false;
  });
  return opened ? 0 : -1;
}

}  // namespace sorvane::camp
