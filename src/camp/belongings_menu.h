// The belongings list (commands 47 and 48) and the action sub-menu of an item: use, equip, unequip
// and, in a battle, the item actions and dropping. Items that act on another item open the target
// list of their kind instead of being used at once.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "camp/item_list.h"

namespace sorvane::camp {

class belongings_menu_t final : public itemlike_submenu_ex {
 public:
  class data_t final : public packed_items_item_data_t {
   public:
    using packed_items_item_data_t::packed_items_item_data_t;
    void on_focus(focus_list_t& focus) const override { this->focus(focus, 3); }
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };
  class plugin_t final : public belongings_plugin_t {
   public:
    explicit plugin_t(int mode) : mode(mode) {}
    text_t title() override { return title_with_room(mode); }
    bool has_close_row() override { return mode != 47; }
    bool shortcut_keys() override { return true; }
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override {
      return std::make_shared<data_t>(*system, item, list(), index);
    }
    int mode;
  };

  belongings_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);
  void rebuild() override;
  int act(int command, inputter::state_t& state, bool flag) override;
  void focus_command(int command, focus_list_t& focus) override;
  void on_switch_player(int player) override;

  const data_t& belongings_row() const { return static_cast<const data_t&>(*row); }
  // The commands of the last rebuild: {id, enabled}.
  const std::vector<std::pair<int, bool>>& commands() const { return commands_; }
  // Where the last rebuild put the sub-menu.
  screen_point_t position;

  // 0 none, 1 equip, 2 unequip, 3 use.
  int default_command = 0;
  int screen_row = 0;
  float scroll = 0.0f;
  std::shared_ptr<void> item_help;
  screen_point_t anchor;
  bool poll_on_switch = true;

 private:
  // Opens the target list the item names for itself: true when it opened one (or tried).
  bool open_target_list(int kind, inputter::state_t& state, int& result);

  std::vector<std::pair<int, bool>> commands_;
};

}  // namespace sorvane::camp
