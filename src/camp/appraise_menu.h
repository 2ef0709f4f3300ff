// The appraisal target list: the belongings still unidentified, one of which the acting item
// identifies.
#pragma once

#include <memory>

#include "camp/acting_item.h"

namespace sorvane::camp {

// Pairs the rows of the list with the plugin that builds them from the belongings.
class appraise_menu_t final {
 public:
  class data_t final : public acting_row_t {
   public:
    using acting_row_t::acting_row_t;
    bool enabled() const override { return item.is_unidentified(); }
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    // Goes through the copy constructor, so the clone has its own acting item but points at the
    // same list.
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };
  class plugin_t final : public acting_item_plugin_t {
   public:
    using acting_item_plugin_t::acting_item_plugin_t;
    std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override {
      // The acting item is copied into the row, so a later change of the plugin's index does not
      // reach rows already built.
      return std::make_shared<data_t>(*system, item, list(), index, acting);
    }
  };
};

}  // namespace sorvane::camp
