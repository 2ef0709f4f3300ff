// The refinery's screens: the belongings with the weapons that can be raised, and the sub-menu of a
// weapon that lists how many levels the money buys (+1, +2, ...) with the total cost of each and
// raises the weapon by the levels chosen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "camp/item_list.h"

namespace sorvane::camp {

// The costs of raising an item: step count (1, 2, ...) -> the negated total cost.
using refine_cost_list_t = std::map<int, std::int64_t>;

// Fills the costs of the levels the money buys from the build-up cost table (with force_first the
// first step is listed even when the money does not reach it). False when the item cannot gain a
// level at all: no record, or already at the top of the table.
bool refine_costs(refine_cost_list_t& costs, const data::item_t& item, std::int64_t money, bool force_first);

class refine_menu_t final : public itemlike_submenu_t {
 public:
  // A belongings row: weapons that can be raised stand out in white.
  class data_t final : public packed_items_item_data_t {
   public:
    using packed_items_item_data_t::packed_items_item_data_t;
    // The io allows one level more and the item is a weapon.
    bool refinable() const;
    D3DCOLOR colour(bool enabled) const override { return enabled && refinable() ? 0xffffffff : 0xff808080; }
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };
  // The belongings at the refinery.
  class plugin_t final : public belongings_plugin_t {
   public:
    void place(screen_point_t& position) override;
    text_t title() override;
    bool has_close_row() override { return true; }
    bool shortcut_keys() override { return true; }
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override;
  };

  refine_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);
  bool alive() override { return false; }
  void rebuild() override;
  menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool from_mouse) override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  const data_t& refine_row() const { return static_cast<const data_t&>(*row); }
  // The last rebuild made level rows (not a message row).
  bool has_steps() const { return message_ == 0; }

  refine_cost_list_t costs;
  screen_point_t anchor;

 private:
  int message_ = 0;
};

}  // namespace sorvane::camp
