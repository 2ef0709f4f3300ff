/*
 * Builds the rows that trade a carried item for the one on the floor: usability is settled at
 * construction, and the trade itself is left to swap_item.
 */
#include "camp/swap_menu.h"

#include "camp/system.h"
#include "data/items/item_names.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

swap_menu_t::data_t::data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
                            std::shared_ptr<data::item_t> floor_item)
    : packed_items_item_data_t(system, item, list, index), floor(std::move(floor_item)) {
  // Tests the member floor, since the parameter floor_item was moved from and is null by now.
  usable = floor != nullptr && system.io_raw != nullptr && system.io_raw->item_check_57(index);
}

int swap_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const {
  io_t* io = system->io_raw;
  bool play = true;
  const int r = io != nullptr && floor != nullptr ? io->swap_item(floor.get(), play, index) : io_t::not_possible;
  // Without io or a floor item swap_item is not called, so play stays true and se003 sounds.
  if (play) play_cue(r == io_t::not_possible ? "se003" : "se001");
  return r;
}

itemlike_plugin_t::text_t swap_menu_t::plugin_t::title() { return floor ? data::long_name(*floor) : text_t{}; }

}  // namespace sorvane::camp
