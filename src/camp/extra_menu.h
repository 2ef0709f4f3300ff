// The extra target list: the belongings a refining item (effect kind 14: its target kind and
// amount) raises or an enchanting item (kind 15: its amount) appends a value to.
#pragma once

#include <memory>

#include "camp/acting_item.h"
#include "data/records.h"

namespace sorvane::camp {

class extra_menu_t final {
 public:
  class data_t final : public acting_row_t {
   public:
    data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
           acting_item_t acting);
    bool enabled() const override { return usable; }
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    // The acting item's effect row (null when it has none).
    data::skill_record_t record;
    bool usable = false;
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
