/*
 * Sells levels to a valet for money. A list row previews the price of one level more, and deciding
 * it opens a sub-menu with the raises the money covers. rebuild fills steps, where the index is
 * the number of levels and the value their total price; on_focus and on_decide use a row's number
 * as that index, so steps and the rows must come from the same rebuild. A purchase ends in
 * finish_payment, which receives the valet's state from before it.
 */
#include "camp/buildup_menu.h"

#include <algorithm>

#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/money_viewer.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"

namespace sorvane::camp {

namespace {

constexpr int kTitle = 67;
constexpr int kStepFormat = 162;
constexpr int kLevelAtLimit = 225;
constexpr int kMoneyShort = 154;

// The price goes to the panel as a negative change: a cost of 500 is pushed as -500. Without a
// money viewer nothing is pushed.
void push_price(system_t& system, std::int64_t cost, menu_node_t::focus_list_t& focus) {
  if (auto* money = dynamic_cast<money_viewer_t*>(system.money_viewer.get()))
    focus.push_back(money->push_change(static_cast<int>(-cost)));
}

}  // namespace

// ---- The list ----

D3DCOLOR buildup_menu_t::data_t::colour(bool enabled) const {
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  // A valet of 0 or one that isn't found counts as not below the limit, so its row is coloured as
  // disabled.
  const bool below_limit =
      entry != nullptr && entry->level.level < data::valet_max_level(data::find_unit_record(valet));
  return payment_row_colour(valet, enabled && below_limit);
}

void buildup_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  if (balloon != nullptr) list.push_back(balloon->valet(valet));
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  if (entry == nullptr) return;
  std::vector<std::int64_t> costs;
  const int level = entry->level.level;
  // The target is capped at the limit: a valet at level 9 with limit 10 asks for level 10, one
  // already at 10 asks for 10 again. Fewer than two costs means there is no next level to price.
  data::build_up_costs(costs, std::min(level + 1, data::valet_level_limit(*entry)), false, level);
  if (costs.size() >= 2) push_price(*system, costs[1], list);
}

int buildup_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                   bool) const {
  return open_payment_menu<buildup_menu_t>(screen, item, *this, state);
}

itemlike_plugin_t::text_t buildup_menu_t::plugin_t::title() { return text_id(kTitle); }

itemlike_plugin_t::text_t buildup_menu_t::plugin_t::header() { return text_id(kValetHeader); }

std::shared_ptr<itemlike_data_t> buildup_menu_t::plugin_t::make_row(const std::weak_ptr<menu_node_t>& node,
                                                                    const data::valet_entry_t& entry) {
  return std::make_shared<data_t>(*system, node, entry.id);
}

// ---- The sub-menu ----

buildup_menu_t::buildup_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : valet_payment_menu_t(system, chain, std::move(row)) {
  rebuild();
}

void buildup_menu_t::rebuild() {
  data::build_up_cost(steps, valet, true);
  std::vector<int> raises;
  // Element 0 stands for no raise and gets no row: four elements in steps give the raises 1, 2 and
  // 3.
  for (std::size_t n = 1; n < steps.size(); ++n) raises.push_back(static_cast<int>(n));
  std::vector<std::int64_t> all;
  data::build_up_cost(all, valet, false);
  // The second cost list is made without the money limit. If even that one has no step, the level
  // is what stops the valet; otherwise the text for too little money is passed.
  open_steps(raises, kStepFormat, all.size() < 2 ? kLevelAtLimit : kMoneyShort);
}

void buildup_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  if (entry == nullptr) return;
  if (const bool* close = entry->get_bool()) {
    // Only the close row has its help; any row of this kind shows the price 0.
    push_price(*system, 0, focus);
    if (*close && system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(kCloseRow));
    return;
  }
  const std::int64_t* n = entry->get_int64();
  // Checked before indexing, since the row's number comes from outside steps: with four elements
  // only 1 to 3 pass.
  if (n == nullptr || *n < 1 || static_cast<std::size_t>(*n) >= steps.size()) return;
  push_price(*system, steps[static_cast<std::size_t>(*n)], focus);
  if (system->balloon_viewer) focus.push_back(system->balloon_viewer->valet_level(valet, static_cast<int>(*n)));
}

void buildup_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool) {
  if (const bool* close = value.get_bool()) {
    // A row holding false does nothing when decided: no sound, no result.
    if (*close) {
      play_cue("se002");
      apply_result(2, state);
    }
    return;
  }
  const std::int64_t* n = value.get_int64();
  // A value that is no number, or not positive, ends with the same result 2 as the close row, but
  // silently.
  if (n == nullptr || *n <= 0) {
    apply_result(2, state);
    return;
  }
  if (static_cast<std::size_t>(*n) >= steps.size()) {
    play_cue("se003");
    return;
  }
  // Must come before the purchase, which changes the valet; taken afterwards, it would leave
  // finish_payment no difference to sum up.
  const valet_snapshot_t before = snapshot();
  // A refused purchase returns without applying a result and leaves the money panel as it was.
  if (!data::build_up_valet(valet, static_cast<int>(*n)).done) {
    play_cue("se003");
    return;
  }
  if (auto* money = dynamic_cast<money_viewer_t*>(system->money_viewer.get())) {
    // The amount is read back from the game variable after the purchase rather than worked out
    // from steps, so the panel follows the stored money.
    money->set_amount(data::get_variable(data::var::money));
    money->refresh();
  }
  finish_payment(before, {}, state);
}

}  // namespace sorvane::camp
