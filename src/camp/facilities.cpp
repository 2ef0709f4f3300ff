/*
 * Decides what a camp offers and what the script learns from it. Constructors set the flags for
 * the process beneath and, for a shop, collect the goods; fill_commands then hands text ids to the
 * sink in menu order. The camp, the shop and the refinery store "Result" in their destructors,
 * from fields that may change while they are open. A first screen that cannot be made is logged
 * and answered with a sound.
 */
#include "camp/facilities.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "adv/process/system_flags.h"
#include "adv/variables/script_variables.h"
#include "camp/camp_sounds.h"
#include "camp/command_menu.h"
#include "camp/item_list.h"
#include "camp/item_ordering.h"
#include "camp/shortcuts_menu.h"
#include "core/log.h"
#include "data/record_tables.h"
#include "widget/box/frame_box.h"

namespace sorvane::camp {
namespace {

constexpr std::int32_t kFirstItemId = 0x1000000;
constexpr std::size_t kGoodsRowSize = 20;

void add_commands(const command_facilitator_t::sink_t& sink, std::initializer_list<std::int32_t> yellow,
                  std::initializer_list<std::int32_t> white) {
  for (const std::int32_t id : yellow) sink(id, true, kCommandYellow);
  for (const std::int32_t id : white) sink(id, true, kCommandWhite);
}

// Every row of the goods table whose table id is the id adds its four item ids. A script that names
// a row the table does not have opens a shop without those goods: the log says which row it was.
void add_table_goods(data::table_id table, std::int32_t id, std::vector<data::unit_record_t>& goods) {
  data::record_table_t& rows = data::record_table(table);
  bool found = false;
  // A row is 20 bytes: the id at offset 0, then item ids at 4, 8, 12 and 16. The loop stops on
  // meeting end() exactly, so the table's size has to be a multiple of 20. It goes on after a
  // match, so several rows may share an id.
  for (const std::uint8_t* row = rows.begin(); row != rows.end(); row += kGoodsRowSize) {
    if (read_le<std::int32_t>(row) != id) continue;
    found = true;
    for (std::size_t k = 1; k <= 4; ++k) {
      const std::int32_t item = read_le<std::int32_t>(row + 4 * k);
      if (item == 0) continue;
      // The found record's own id is compared again, so a lookup that yields a different record
      // adds nothing.
      if (const data::unit_record_t record = data::find_unit_record(item); record && record.id() == item)
        goods.push_back(record);
    }
  }
  if (!found) {
    DebugPrintf("camp: the shop's goods row %d is not in %s; nothing of it is offered", id,
                table == data::table_id::shop ? "btShop" : "btExchange");
  }
}

// A facility that no battle runs beneath: the script opened it.
template <class Facility>
void opened_by_script(Facility& facility) {
  // A camp_t made by a script sets both flags; here script_successor stays 0, so the script is not
  // stepped beneath these facilities.
  facility.no_battle_successor = 1;
  facility.script_successor = 0;
}

}  // namespace

void start_command_menu(system_t& system) {
  std::shared_ptr<command_menu_t> menu;
  try {
    menu = pre_shared::make_shared<command_menu_t>(system, node_t::chain_t{});
  } catch (const std::exception& e) {
    DebugPrintf("camp: the command menu could not be made: %s", e.what());
  }
  // The menu is null after an exception; one that was made but is not owned() counts as a failure
  // too.
  if (!menu || !menu->owned()) play_cue("se003");
}

camp_t::camp_t(bool by_script) {
  no_battle_successor = by_script ? 1 : 0;
  script_successor = by_script ? 1 : 0;
  widget::frame_blur_switch() = true;
}

camp_t::~camp_t() {
  // no_battle_successor was set from by_script, so a camp opened over a battle leaves the variable
  // alone.
  if (no_battle_successor != 0) SetVar("Result", result);
}

void camp_t::fill_commands(io_t& io, bool, const sink_t& sink) {
  const bool may_save = GetSystemFlag(kFlagSavingEnabled);
  if (!io.in_battle()) {
    add_commands(sink, {}, {47, 71, 86});
    sink(55, may_save, kCommandWhite);
    sink(54, GetSystemFlag(kFlagLoadingEnabled), kCommandWhite);
    return;
  }
  // Has to come before command 49 is added, because pending_result() looks at this member.
  floor_items = io.floor_objects();
  sink(47, true, kCommandWhite);
  sink(49, pending_result() != nullptr, kCommandWhite);
  sink(50, true, kCommandWhite);
  const bool open = !io.floor_flag();
  const D3DCOLOR floor_colour = open ? kCommandWhite : kCommandGrey;
  sink(51, open, floor_colour);
  sink(78, open, floor_colour);
  // With the floor flag set, 51 and 78 are disabled, while 95 takes the place of 71 and stays
  // enabled though grey.
  sink(open ? 71 : 95, true, floor_colour);
  sink(86, true, kCommandWhite);
  sink(may_save ? 55 : 56, true, kCommandWhite);
}

const data::floor_objects_t* camp_t::pending_result() const {
  return floor_items.items.empty() && floor_items.others.empty() ? nullptr : &floor_items;
}

void camp_t::clear_result() {
  floor_items.items.clear();
  floor_items.others.clear();
}

shop_t::shop_t(int shop_mode, const std::vector<std::int32_t>& ids) : mode(shop_mode) {
  opened_by_script(*this);
  money_kind = shop_mode;
  for (const std::int32_t id : ids) {
    if (id >= kFirstItemId) {
      if (const data::unit_record_t record = data::find_unit_record(id); record && record.id() == id)
        goods.push_back(record);
      else
        DebugPrintf("camp: the shop's goods item 0x%08X is not in btUnit; it is not offered",
                    static_cast<unsigned>(id));
    } else if (mode == 0) {
      add_table_goods(data::table_id::shop, id, goods);
    } else if (mode == 1 || mode == 2) {
      add_table_goods(data::table_id::exchange, id, goods);
    }
  }
  // std::unique drops only neighbours, so records are first ordered by address to bring duplicates
  // together; std::less orders pointers even into different arrays. An item named both directly
  // and through a table row thus stays once, and the last sort sets the final order.
  std::sort(goods.begin(), goods.end(), [](const data::unit_record_t& a, const data::unit_record_t& b) {
    return std::less<const std::uint8_t*>()(a.data(), b.data());
  });
  goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
  sort_goods_by_row(goods.begin(), goods.end());
}

// Trade both ways stores 3; closing without any trade stores 0, replacing an earlier value.
shop_t::~shop_t() { SetVar("Result", (bought != 0 ? 2 : 0) + (sold != 0 ? 1 : 0)); }

void shop_t::fill_commands(io_t&, bool, const sink_t& sink) {
  if (mode == 0) {
    add_commands(sink, {59, 60}, {48, 57});
  } else if (mode == 1 || mode == 2) {
    add_commands(sink, {66}, {48, 57});
  } else {
    add_commands(sink, {}, {48, 57});
  }
}

refinery_t::refinery_t() { opened_by_script(*this); }
refinery_t::~refinery_t() { SetVar("Result", refined != 0 ? 1 : 0); }
void refinery_t::fill_commands(io_t&, bool, const sink_t& sink) { add_commands(sink, {58, 60}, {48, 57}); }

storage_t::storage_t() { opened_by_script(*this); }
void storage_t::fill_commands(io_t&, bool, const sink_t& sink) { add_commands(sink, {61, 62}, {48, 57}); }

delivery_t::delivery_t() { opened_by_script(*this); }
void delivery_t::fill_commands(io_t&, bool, const sink_t& sink) { add_commands(sink, {63}, {48, 57}); }

barn_t::barn_t() { opened_by_script(*this); }
void barn_t::fill_commands(io_t&, bool, const sink_t& sink) { add_commands(sink, {67, 72, 79, 68}, {57}); }

// Goes straight to the list for its slot, with no command menu in between.
void shortcut_t::start(system_t& system) {
  std::shared_ptr<itemlike_menu_t> list;
  try {
    list = pre_shared::make_shared<itemlike_menu_t>(
        system, node_t::chain_t{}, std::make_unique<shortcuts_menu_t::plugin_t>(slot), row_decide_hook());
  } catch (const std::exception& e) {
    DebugPrintf("camp: the shortcut list could not be made: %s", e.what());
  }
  if (!list || !list->owned()) play_cue("se003");
}

}  // namespace sorvane::camp
