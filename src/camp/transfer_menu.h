// The transfer target list: in a battle, the acting item sends one piece of an element of the
// belongings to the storage. Rows that cannot go show their coloured names dimmed.
#pragma once

#include <memory>

#include "camp/acting_item.h"

namespace sorvane::camp {

// The caption with every colour tag's hex digits d made (d + 1) / 2.
basic_string_t<char> dim_colour_tags(const basic_string_t<char>& caption);

class transfer_menu_t final {
 public:
  class data_t final : public acting_row_t {
   public:
    data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
           acting_item_t acting);
    bool enabled() const override { return usable; }
    text_t caption() const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    bool usable = false;

   private:
    // Moves one piece into the storage and uses the acting item up on it; both lists come back as
    // they were when the use is refused.
    int move(inputter::state_t& state, const data::item_t& copy) const;
  };
  class plugin_t final : public acting_item_plugin_t {
   public:
    using acting_item_plugin_t::acting_item_plugin_t;
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override {
      return std::make_shared<data_t>(*system, item, list(), index, acting);
    }
  };
};

}  // namespace sorvane::camp
