// The shop's two lists and their quantity sub-menus: the goods the shop sells (bought by the player
// with the facility's currency) and the belongings the shop buys (sold by the player), each row with
// its price shown as a pending change of the money panel.
#pragma once

#include <cstdint>
#include <memory>

#include "camp/item_list.h"

namespace sorvane::camp {

class money_viewer_t;

// The bit of a flag item (a plain item whose effect kind is 5: owning it is a bit of game variable
// 17), 0 for any other item.
std::int32_t flag_item_mask(const data::unit_record_t& record);
// The currency panel of the camp, null when it has none.
money_viewer_t* money_panel(system_t& system);

// A row with a price; its focus shows the price as the money panel's pending change.
class trade_row_t : public packed_items_item_data_t {
 public:
  trade_row_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
              std::int32_t price)
      : packed_items_item_data_t(system, item, list, index), price(price) {}
  void on_focus(focus_list_t& focus) const override;

  std::int32_t price;
};

// The quantity sub-menu of a trade row.
class trade_menu_t : public itemlike_submenu_t {
 public:
  trade_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);
  bool alive() override { return false; }
  menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool from_mouse) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  const trade_row_t& trade_row() const { return static_cast<const trade_row_t&>(*row); }
  screen_point_t anchor;
  // The last rebuild made quantity rows (not a message row).
  bool has_quantities = false;
};

// Buying the shop's goods.
class sell_menu_t final : public trade_menu_t {
 public:
  // A goods row: its price is the negated unit price (a cost).
  class data_t : public trade_row_t {
   public:
    data_t(system_t& system, const data::item_t& item, std::int32_t price)
        : trade_row_t(system, item, nullptr, 0, price) {}
    bool enabled() const override { return price < 0; }
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };
  // A goods row that also shows how many the player owns and the unit price.
  class data_ex final : public data_t {
   public:
    data_ex(system_t& system, const data::item_t& item, std::int32_t price, std::uint32_t owned)
        : data_t(system, item, price), owned(owned) {}
    text_t right_text() const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_ex>(*this); }
    std::uint32_t owned;
  };
  // The goods of the shop.
  class plugin_t final : public itemlike_plugin_t {
   public:
    explicit plugin_t(int mode) : mode(mode) {}
    int width() override { return 462; }
    void place(screen_point_t& position) override;
    text_t title() override;
    text_t header() override;
    std::string caption_prefix() override { return "{00}{00}"; }
    bool has_close_row() override { return true; }
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    int mode;
  };

  sell_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);
  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
};

// Selling the player's belongings.
class buy_menu_t final : public trade_menu_t {
 public:
  // A belongings row: its price is the unit sale price. Worn cursed equipment cannot leave the
  // belongings, so its row is refused whatever its price.
  class data_t final : public trade_row_t {
   public:
    data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index, std::int32_t price,
           bool removable)
        : trade_row_t(system, item, list, index, price), removable(removable) {}
    bool enabled() const override { return price > 0 && removable; }
    text_t right_text() const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
    bool removable;
  };
  // The belongings with their sale prices.
  class plugin_t final : public belongings_plugin_t {
   public:
    int width() override { return 399; }
    void place(screen_point_t& position) override;
    text_t title() override;
    text_t header() override;
    bool has_close_row() override { return true; }
    bool shortcut_keys() override { return true; }
    std::vector<int> organize_modes() const override { return {115, 116}; }
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override;
  };

  buy_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);
  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
};

// The unit sale price of an item: its base value times the sale rate, at least 1; 0 without a value.
std::int32_t sale_price(const data::item_t& item);

}  // namespace sorvane::camp
