// The storage facility's lists and the delivery box: entrusting moves an element of the belongings
// to the storage, withdrawing one of the storage to the belongings, and the delivery box hands an
// element of the delivery list over to the belongings. Deciding a row moves one piece at once (a
// whole stack while Ctrl is held); there is no sub-menu.
#pragma once

#include <memory>

#include "camp/item_list.h"

namespace sorvane::camp {

// A row that moves its element to the destination list.
class storage_row_t : public packed_items_item_data_t {
 public:
  storage_row_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
                data::lazy_items_t* destination)
      : packed_items_item_data_t(system, item, list, index), destination(destination) {}
  int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
  std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<storage_row_t>(*this); }

  data::lazy_items_t* destination;
};

// The list shown and where its rows go; the title counts the room of the list the title names.
class storage_plugin_t : public packed_itemlike_plugin_t {
 public:
  storage_plugin_t(data::lazy_items_t& shown, data::lazy_items_t& destination, int title_id, int name_id)
      : packed_itemlike_plugin_t(shown), destination_(&destination), title_id_(title_id), name_id_(name_id) {}
  void place(screen_point_t& position) override { place_centred(position, width()); }
  text_t title() override;
  bool has_close_row() override { return true; }
  bool marked_cursor() override { return true; }
  std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) override {
    return std::make_shared<storage_row_t>(*system, item, list(), index, destination_);
  }

 private:
  data::lazy_items_t* destination_;
  int title_id_;
  int name_id_;
};

class entrust_menu_t final {
 public:
  using data_t = storage_row_t;
  class plugin_t final : public storage_plugin_t {
   public:
    plugin_t() : storage_plugin_t(data::belongings(), data::storage(), 187, 61) {}
    bool shortcut_keys() override { return true; }
  };
};

class withdraw_menu_t final {
 public:
  using data_t = storage_row_t;
  class plugin_t final : public storage_plugin_t {
   public:
    plugin_t() : storage_plugin_t(data::storage(), data::belongings(), 186, 62) {}
  };
};

class delivery_menu_t final {
 public:
  using data_t = storage_row_t;
  class plugin_t final : public storage_plugin_t {
   public:
    plugin_t() : storage_plugin_t(data::delivery(), data::belongings(), 186, 63) {}
  };
};

}  // namespace sorvane::camp
