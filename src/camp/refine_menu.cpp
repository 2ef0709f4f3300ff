/*
 * Prices the refinement of a weapon and carries out the number of steps the player picks.
 * refine_costs turns the cost table and the money at hand into a map from step count to negative
 * running total. The row preview uses its first entry, while the sub-menu builds one row per
 * entry, previews the chosen one and pays with it. rebuild fills that map, so it has to run before
 * on_decide and on_focus look anything up.
 */
#include "camp/refine_menu.h"

#include <algorithm>
#include <climits>

#include "camp/balloon_viewer.h"
#include "camp/facilities.h"
#include "camp/money_viewer.h"
#include "camp/shop_menus.h"
#include "camp/solid_flash.h"
#include "camp/status_viewer.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "data/items/item_prices.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

namespace {

constexpr std::int32_t kWeaponKind = 7;
constexpr int kStepFormat = 162;

// The money of the facility's panel, 0 without one.
std::int64_t money_now(system_t& system) {
  const money_viewer_t* money = money_panel(system);
  return money != nullptr ? money->amount() : 0;
}

// Totals are 64-bit but the money panel takes an int, so 3000000000 becomes 2147483647 and does
// not wrap.
int clamp_to_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

bool is_weapon(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  return record && record.kind() == kWeaponKind;
}

}  // namespace

// False means there is no step to price: no record, or no level left in the table. True with an
// empty list means the money does not reach the first step. For the table 0, 100, 200, 300, level
// 1 and money 450, step 1 costs 200 and step 2 would bring the total to 500, so the list is {1:
// -200}.
bool refine_costs(refine_cost_list_t& costs, const data::item_t& item, std::int64_t money, bool force_first) {
  costs.clear();
  if (!item.record()) return false;
  const std::vector<std::int32_t>& table = data::build_up_cost_table();
  const std::int64_t size = static_cast<std::int64_t>(table.size());
  // An item that is not equipment has no refinement and counts as level 0.
  std::int64_t level = item.is_equipment() ? item.refinement() : 0;
  // The last index is the top level: a table of four entries ends at level 3.
  if (level + 1 >= size) return false;
  std::int64_t total = 0;
  int step = 0;
  // Each step adds its cost; a step the money does not reach ends the list, unless it is the first
  // one and the first is wanted anyway.
  const auto add = [&](std::int64_t cost) {
    if (total + cost > money && !(costs.empty() && force_first)) return false;
    total += cost;
    // Stored as a negative running total, so the entry can be shown as a change and added to the
    // money as it stands.
    costs[++step] = -total;
    return true;
  };
  // Below level 0 every step costs the same.
  const std::int64_t flat = table[0] != 0 ? table[0] : (size > 1 ? table[1] : 0);
  // Climbs to level 0 at the flat price before the table takes over. From level -2 with the table
  // 0, 100, 200 and enough money, the totals are -100, -200, then -300 and -500.
  for (; level < 0; ++level)
    if (!add(flat)) return true;
  // Entry i is the price of going from level i - 1 to level i.
  for (std::int64_t i = level + 1; i < size; ++i)
    if (!add(table[static_cast<std::size_t>(i)])) return true;
  return true;
}

// ---- Rows ----

bool refine_menu_t::data_t::refinable() const {
  io_t* io = system->io_raw;
  return io != nullptr && io->can_refine(list, index, 1) && is_weapon(item);
}

void refine_menu_t::data_t::on_focus(focus_list_t& focus) const {
  const std::shared_ptr<status_viewer_t> status = status_of(*system);
  // A row that cannot be refined, or a missing status view, falls back to the plain item focus.
  if (!is_weapon(item) || !refinable() || !status) {
    item_data_t::on_focus(focus);
    return;
  }
  // The weapon one level higher, also while it is unidentified (the row focus below previews only an
  // identified one).
  focus.push_back(raised_preview(*status, item, 1));
  if (money_viewer_t* money = money_panel(*system)) {
    refine_cost_list_t first;
    // The first step is forced into the list so that its price shows even when the money falls
    // short.
    refine_costs(first, item, money->amount(), true);
    if (!first.empty()) focus.push_back(money->push_change(clamp_to_int(first.begin()->second)));
  }
  // One level higher, with its help.
  this->focus(focus, -1);
}

int refine_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                  bool) const {
  open_row_submenu<refine_menu_t>(screen, item, *this, state,
                                  [](const refine_menu_t& menu) { return menu.has_steps(); });
  return 0;
}

// ---- Source ----

void refine_menu_t::plugin_t::place(screen_point_t& position) { place_centred(position, width()); }

itemlike_plugin_t::text_t refine_menu_t::plugin_t::title() { return title_with_room(58); }

std::shared_ptr<itemlike_data_t> refine_menu_t::plugin_t::make_row(const data::item_t& item, std::size_t index) {
  return std::make_shared<data_t>(*system, item, list(), index);
}

// ---- The sub-menu ----

refine_menu_t::refine_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row_in)
    : itemlike_submenu_t(system, chain, std::move(row_in)), anchor(anchor_beside_opener(*this, 0, 1)) {
  // Comes after anchor is set, because rebuild places the menu with it.
  rebuild();
}

void refine_menu_t::rebuild() {
  const std::int64_t money = money_now(*system);
  const data_t& source = refine_row();
  const data::item_t* element = nullptr;
  // The item is read from the list again and not from the row's copy; an index past the end leaves
  // element null and leads to the first message.
  if (source.list != nullptr && source.index < source.list->peek().items.size())
    element = &source.list->peek().items[source.index];
  // Zero means no message. The tests run from the most basic reason to the last, and the order
  // matters: costs are worked out just for an existing weapon, and an empty list is judged only
  // after refine_costs has returned true.
  message_ = 0;
  if (element == nullptr || !element->record()) {
    message_ = 157;
  } else if (element->record().kind() != kWeaponKind) {
    message_ = 226;
  } else if (!refine_costs(costs, *element, money, false)) {
    message_ = 158;
  } else if (costs.empty()) {
    message_ = 154;
  }
  // The extra row is the close row: three affordable steps need four rows, up to the limit of
  // kQuantityRows.
  const int rows = message_ != 0 ? 1 : static_cast<int>(std::min<std::size_t>(kQuantityRows, costs.size() + 1));
  open_submenu(20, message_ != 0 ? screen_point_t{} : anchor, rows, [&](widget::menu::menu_t& m) {
    if (message_ != 0) {
      // The focus previews the first step all the same.
      if (element != nullptr) refine_costs(costs, *element, money, true);
      // The empty value is neither a bool nor a number, which is how on_decide and on_focus
      // recognise the message row.
      m.add_item(text_id(message_).view(), any::CAny(), 0xffffffff);
      m.grid().decideAnywhere = true;
      return;
    }
    // The steps 1, 2, ... in order (the cost list holds every step from 1 on): one run of rows.
    const auto steps = static_cast<std::int64_t>(costs.size());
    m.add_row_run(steps, widget::menu::make_run_maker([](std::int64_t place) {
                    // Places count from 0 and steps from 1, so place 2 carries step 3, the key
                    // used in the cost list.
                    const std::int64_t step = place + 1;
                    return widget::menu::run_row_t{std::string(text_id_format(kStepFormat, {step}).view()),
                                                   any::CAny(step), 0xffffffff, 1};
                  }),
                  steps - 1);
    // A bool sets this row apart from the steps, which carry numbers.
    m.add_item(text_id(kCloseRow).view(), any::CAny(true), 0xffffffff);
    m.pending_row() = m.last_run_row();
  });
}

menu2::Input_ID refine_menu_t::filter_input(menu2::Input_ID id, bool, bool) { return page_with_left_right(id); }

void refine_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool flag) {
  if (value.get_bool() != nullptr) {
    play_cue("se002");
    apply_result(2, state);
    return;
  }
  const std::int64_t* k = value.get_int64();
  if (k == nullptr) {
    // The message row only explains: it cancels.
    on_cancel(state, flag);
    return;
  }
  money_viewer_t* money = money_panel(*system);
  const data_t& source = refine_row();
  if (*k < 1 || money == nullptr || io == nullptr) {
    play_cue("se003");
    return;
  }
  io_t::change_t change;
  // The request may be met in part: change reports the levels gained, and that amount, not the one
  // asked for, selects the price.
  io->refine(change, source.list, source.index, static_cast<std::int32_t>(*k));
  // Only the levels gained are paid for.
  if (const auto paid = costs.find(change.amount); paid != costs.end()) {
    // The entry is negative, so adding it pays: 1000 and -300 leave 700. An amount missing from
    // the list, such as 0, costs nothing.
    money->set_amount(clamp_to_int(money->amount() + paid->second));
    money->refresh();
    if (auto* refinery = dynamic_cast<refinery_t*>(system->facilitator_raw)) refinery->refined = 1;
  }
  // Keeps the menu alive while apply_result runs, in case that call releases it.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  if (change.result == io_t::not_possible) {
    play_cue("se003");
    apply_result(change.result, state);
    return;
  }
  pre_shared::make_shared<solid_flash_t>(*system, 0);
  play_cue("se087");
  apply_result(change.result, state);
}

void refine_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  money_viewer_t* money = money_panel(*system);
  if (entry == nullptr) return;
  if (entry->get_bool() != nullptr) {
    // Closing costs nothing, so the shown change goes back to 0.
    if (money != nullptr) focus.push_back(money->push_change(0));
    if (system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(kCloseRow));
    return;
  }
  if (money == nullptr) return;
  const std::int64_t* entry_k = entry->get_int64();
  // The message row has no number and becomes 0.
  const int k = entry_k != nullptr ? static_cast<int>(*entry_k) : 0;
  if (k < 0) return;
  const data_t& source = refine_row();
  // Step 0 is priced as step 1, so the message row still shows what the first step would cost.
  const auto cost = costs.find(std::max(k, 1));
  // With no price to show, as at the top level, the source row's own preview is used.
  if (cost == costs.end()) {
    source.on_focus(focus);
    return;
  }
  focus.push_back(money->push_change(clamp_to_int(cost->second)));
  const std::shared_ptr<status_viewer_t> status = status_of(*system);
  // The raised preview is for real steps; the message row, with k at 0, goes on to the source
  // row's focus at the end.
  if (is_weapon(source.item) && k > 0 && status) {
    // A weapon that cannot be equipped shows the price alone.
    if (io != nullptr && io->can_equip(source.index, false)) {
      focus.push_back(raised_preview(*status, source.item, k));
      if (system->balloon_viewer) focus.push_back(system->balloon_viewer->item(source.item, k));
    }
    return;
  }
  source.focus(focus, 1);
}

}  // namespace sorvane::camp
