/*
 * Lists valets with their current rank and opens, for the chosen row, a sub-menu that sells rank
 * raises. Rebuild fills the steps with the raises that can be paid now; a row's value is the size
 * of its raise as an integer, or a bool for the close row. Focusing and deciding both check that
 * integer against the steps, so the steps must match the current rank and money. A paid raise ends
 * with a money panel refresh and finish_payment.
 */
#include "camp/youriki_menu.h"

#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/money_viewer.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "camp/valet_panels.h"
#include "camp/youkon_viewer.h"
#include "core/printf.h"
#include "data/state/game_variables.h"

namespace sorvane::camp {

namespace {

constexpr int kTitle = 79;
constexpr int kHeader = 220;
constexpr int kStepFormat = 164;
// The four messages rebuild chooses from; it passes exactly one of them to open_steps.
constexpr int kRankAtLimit = 222;
constexpr int kYourikiShort = 223;
constexpr int kNoRanks = 224;
constexpr int kMoneyShort = 154;

// The barn's youkon panel shows the price of a rank; another money panel does not.
dynamic_youkon_viewer_t* price_panel(system_t& system) {
  // Null both when there is no viewer and when it is of another type, so callers must test the
  // result.
  return dynamic_cast<dynamic_youkon_viewer_t*>(system.money_viewer.get());
}

// The cost goes in with its sign turned, as a change of the amount: a price of 300 is pushed as
// -300. The focus list holds the handle.
void push_price(system_t& system, std::int64_t cost, menu_node_t::focus_list_t& focus) {
  if (dynamic_youkon_viewer_t* panel = price_panel(system))
    focus.push_back(panel->push_change(static_cast<int>(-cost)));
}

}  // namespace

// ---- The list ----

itemlike_data_t::text_t youriki_menu_t::data_t::right_text() const {
  return text_of(sorvane::format("%d", data::valet_youriki_rank(valet)));
}

// A valet already at its limit is coloured as not enabled, even when the row itself is enabled.
D3DCOLOR youriki_menu_t::data_t::colour(bool enabled) const {
  return payment_row_colour(valet, enabled && data::valet_youriki_rank(valet) < data::youriki_rank_limit(valet));
}

// Prices a raise by one rank without checking that it can be paid; the valet's own panel gets a
// raise of 0.
void youriki_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  if (balloon != nullptr) list.push_back(balloon->valet(valet));
  push_price(*system, data::try_add_youriki_rank(valet, 1).cost, list);
  list.push_back(valet_youriki_panel(valet, 0));
}

int youriki_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                   bool) const {
  return open_payment_menu<youriki_menu_t>(screen, item, *this, state);
}

itemlike_plugin_t::text_t youriki_menu_t::plugin_t::title() { return text_id(kTitle); }

itemlike_plugin_t::text_t youriki_menu_t::plugin_t::header() { return text_id(kHeader); }

std::shared_ptr<itemlike_data_t> youriki_menu_t::plugin_t::make_row(const std::weak_ptr<menu_node_t>& node,
                                                                    const data::valet_entry_t& entry) {
  return std::make_shared<data_t>(*system, node, entry.id);
}

// ---- The sub-menu ----

youriki_menu_t::youriki_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : valet_payment_menu_t(system, chain, std::move(row)) {
  // Runs after the base is constructed, because rebuild reads the valet.
  rebuild();
}

void youriki_menu_t::rebuild() {
  steps.clear();
  money_short = youriki_short = false;
  const int have = data::valet_youriki(valet);
  const int rank = data::valet_youriki_rank(valet);
  const int limit = data::youriki_rank_limit(valet);
  const std::int64_t money = data::get_variable(data::var::money);
  // The ranks one after another, up to the first that cannot be paid.
  for (int target = rank + 1; target <= limit && valet != 0; ++target) {
    // Each cost is held against the whole money, not against what earlier steps would leave. With
    // rank 3, limit 6, money 500 and costs of 200, 450 and 800 for ranks 4, 5 and 6, the raises
    // are 1 and 2 and money_short is set.
    const data::rank_info_t o = data::try_set_youriki_rank(valet, target);
    if (o.target <= rank) continue;
    // A target without a positive requirement and price ends the list with neither shortage flag
    // set.
    if (o.required < 1 || o.cost < 1) break;
    if (o.cost > money) {
      money_short = true;
      youriki_short = o.required > have;
      break;
    }
    if (o.required > have) {
      youriki_short = true;
      break;
    }
    steps.push_back(o);
  }
  std::vector<int> raises;
  for (const data::rank_info_t& step : steps) raises.push_back(step.target - rank);
  // A youriki shortage outranks a money shortage when both are set. With neither, valet 0 gets the
  // no-ranks message and other valets the limit message.
  const int message = youriki_short ? kYourikiShort : money_short ? kMoneyShort : valet != 0 ? kRankAtLimit : kNoRanks;
  open_steps(raises, kStepFormat, message);
}

void youriki_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  if (entry == nullptr) return;
  if (const bool* close = entry->get_bool()) {
    // Only the close row has its help; any row of this kind shows the price 0 and the panel.
    push_price(*system, 0, focus);
    if (*close && system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(kCloseRow));
    focus.push_back(valet_youriki_panel(valet, 0));
    return;
  }
  const std::int64_t* n = entry->get_int64();
  // Raises count from 1, so 0 or a number above the steps previews nothing.
  if (n == nullptr || *n < 1 || static_cast<std::size_t>(*n) > steps.size()) return;
  const int delta = static_cast<int>(*n);
  const int rank = data::valet_youriki_rank(valet);
  const data::rank_info_t o = data::try_add_youriki_rank(valet, delta);
  if (balloon_viewer_t* balloon = system->balloon_viewer.get()) {
    focus.push_back(balloon->valet(valet));
    focus.push_back(balloon->valet_youriki(valet, o.target - rank, rank));
  }
  push_price(*system, o.cost, focus);
  focus.push_back(valet_youriki_panel(valet, delta));
}

void youriki_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool) {
  if (const bool* close = value.get_bool()) {
    if (*close) {
      play_cue("se002");
      apply_result(2, state);
    }
    return;
  }
  const std::int64_t* n = value.get_int64();
  // Anything but a positive integer gives result 2 without a sound.
  if (n == nullptr || *n <= 0) {
    apply_result(2, state);
    return;
  }
  if (static_cast<std::size_t>(*n) > steps.size()) {
    play_cue("se003");
    return;
  }
  // Taken before the raise, so that finish_payment receives the state from before it.
  const valet_snapshot_t before = snapshot();
  // The raise can still be refused; then only the sound plays and finish_payment is not reached.
  if (!data::raise_youriki_rank(valet, static_cast<int>(*n)).raised) {
    play_cue("se003");
    return;
  }
  if (auto* money = dynamic_cast<money_viewer_t*>(system->money_viewer.get())) money->refresh();
  finish_payment(before, {valet_youriki_panel(valet, 0)}, state);
}

}  // namespace sorvane::camp
