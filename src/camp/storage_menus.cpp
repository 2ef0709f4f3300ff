#include "camp/storage_menus.h"

#include <algorithm>

#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "data/query/camp_io.h"
#include "device/input/di_application.h"

namespace sorvane::camp {

namespace {

constexpr int kLeftControl = 29;
constexpr int kRightControl = 157;

}  // namespace

int storage_row_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const {
  io_t* io = system->io_raw;
  // The move check refuses a piece with no room where it goes and worn cursed equipment.
  if (io != nullptr && io->can_move_item(destination, list, index)) {
    const DIApplication& keys = DIApplication::Instance();
    const bool whole = keys.KeyDown(kLeftControl) || keys.KeyDown(kRightControl);
    const int r = io->move_item(destination, list, index, whole);
    if (r != io_t::not_possible) {
      play_cue("se001");
      return r;
    }
  }
  play_cue("se003");
  return io_t::not_possible;
}

itemlike_plugin_t::text_t storage_plugin_t::title() {
  // The room left where the rows go: the storage when entrusting, else the belongings.
  const data::item_list_t& room = destination_->peek();
  return text_of(
      checked_format(text_id(title_id_).view(), {text_id(name_id_).view(), static_cast<unsigned>(room.items.size()),
                                                 static_cast<unsigned>(std::max(room.limit, 0))}));
}

}  // namespace sorvane::camp
