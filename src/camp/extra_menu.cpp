/*
 * Decides which belongings an acting item can refine or append a value to, previews the gain and
 * carries it out. The constructor looks up the acting item's effect and sets usable, which
 * enabled() reports and on_focus relies on. On a decide the change is made first and the acting
 * item is consumed only if something changed.
 */
#include "camp/extra_menu.h"

#include <algorithm>

#include "camp/balloon_viewer.h"
#include "camp/system.h"
#include "data/items/appended_values.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"

namespace sorvane::camp {

namespace {

constexpr std::int32_t kRefining = kRefiningEffect;
constexpr std::int32_t kEnchanting = 15;
constexpr std::int32_t kWeaponKind = 7;

std::int32_t amount_of(const data::skill_record_t& record) { return record.param(0); }

}  // namespace

extra_menu_t::data_t::data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index,
                             acting_item_t acting_in)
    : acting_row_t(system, item, list, index, std::move(acting_in)), record(data::find_skill_record_by_id(acting.id)) {
  io_t* io = system.io_raw;
  const data::unit_record_t target = item.record();
  // Any missing part, or an item not yet identified, leaves usable false and the row disabled.
  if (!record || !item.is_identified() || !target || io == nullptr) return;
  if (record.kind() == kRefining) {
    usable = target.kind() == refining_target_kind(record) && io->can_refine(list, index, amount_of(record));
  } else if (record.kind() == kEnchanting) {
    usable = target.kind() == kWeaponKind && data::append_value_checked(item, amount_of(record));
  }
}

void extra_menu_t::data_t::on_focus(focus_list_t& focus) const {
  // The levels a refining item would add to a piece of equipment.
  if (usable && record.kind() == kRefining && item.is_equipment()) {
    const std::int64_t cap = data::refine_level_cap();
    const std::int64_t level = item.refinement();
    // The gain is what remains after clamping: at level 8 with an amount of 5 and a cap of 10 it
    // is 2. A gain of 0 falls back to the plain preview.
    const auto gained = static_cast<int>(std::clamp<std::int64_t>(level + amount_of(record), -cap, cap) - level);
    if (const std::shared_ptr<status_viewer_t> status = status_of(*system); status && gained != 0) {
      focus.push_back(raised_preview(*status, item, gained));
      if (system->balloon_viewer) focus.push_back(system->balloon_viewer->item(item, gained));
      return;
    }
  }
  acting_row_t::on_focus(focus);
}

int extra_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  io_t* io = system->io_raw;
  data::item_t* target = element();
  if (!acting.valid() || !record || target == nullptr || io == nullptr) {
    play_cue("se003");
    return -1;
  }
  // Copied before the change, because consume_on_element needs the item as it was.
  const data::item_t before = *target;
  bool changed = false;
  if (record.kind() == kRefining) {
    io_t::change_t change;
    changed = io->refine(change, list, index, amount_of(record)).result != io_t::not_possible;
  } else if (record.kind() == kEnchanting) {
    changed = data::append_value(*target, amount_of(record));
  }
  // An effect of any other kind also ends here, with nothing consumed.
  if (!changed) {
    play_cue("se003");
    return -1;
  }
  data::reset_passive_index();
  const int r = consume_on_element(state, before);
  // The index is reset a second time when consuming reports not_possible.
  if (r == io_t::not_possible) data::reset_passive_index();
  return r;
}

}  // namespace sorvane::camp
