// The swap list of the floor-object menu: the belongings, one of which changes places with the item
// on the floor.
#pragma once

#include <memory>

#include "camp/item_list.h"

namespace sorvane::camp {

// The plugin keeps the floor item and hands the same pointer to each row it makes, so the title
// and the rows speak of one item.
class swap_menu_t final {
 public:
  class data_t final : public packed_items_item_data_t {
   public:
    data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
           std::shared_ptr<data::item_t> floor);
    bool enabled() const override { return usable; }
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    // Copies the pointer, so a clone shares the floor item with its original.
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    std::shared_ptr<data::item_t> floor;
    // Decided once in the constructor, so it reflects the belongings as they were when the row was
    // made.
    bool usable = false;
  };
  class plugin_t final : public belongings_plugin_t {
   public:
    // Inside the parentheses floor names the parameter, which the move leaves null.
    explicit plugin_t(std::shared_ptr<data::item_t> floor) : floor(std::move(floor)) {}
    text_t title() override;
    bool shortcut_keys() override { return true; }
    bool rebuild_on_switch() override { return true; }
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override {
      return std::make_shared<data_t>(*system, item, list(), index, floor);
    }

    std::shared_ptr<data::item_t> floor;
  };
};

}  // namespace sorvane::camp
