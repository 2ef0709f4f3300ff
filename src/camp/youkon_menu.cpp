/*
 * Runs the youkon list and the small menu behind each of its rows. Deciding a row opens the
 * sub-menu as a child of the list, and the sub-menu either opens the distribution screen or asks
 * whether to take everything back. Previews are shared handles gathered in focus lists, so what
 * they show lasts as long as someone holds the list. The refund itself happens only in the
 * callback of the question, after a yes.
 */
#include "camp/youkon_menu.h"

#include <array>

#include "battle/interface/msgbox.h"
#include "camp/balloon_viewer.h"
#include "camp/distribute_menu.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "camp/valet_changes.h"
#include "camp/valet_panels.h"
#include "camp/youkon_viewer.h"
#include "core/printf.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"

namespace sorvane::camp {

namespace {

// The two numbers serve both as the text ids of the rows and as the values that previews and
// on_decide test.
constexpr int kDistribute = 75;
constexpr int kTakeBack = 74;
constexpr int kAllKinds = 4;
constexpr int kTakeBackQuestion = 208;
constexpr int kNothingToTake = 213;
// The summary box stands a little left of the centre.
constexpr float kSummaryShift = -0.075f;
constexpr D3DCOLOR kPartyDisabled = 0xFF73533E;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kGrey = 0xFF808080;

const std::array<std::int32_t, 4>& values_of(std::int32_t valet) { return data::valet_record(valet); }

// The change a take-back makes to the valet's four youkon values: values 1 to 3 go back to the pool.
std::array<std::int32_t, 4> taken_back(std::int32_t valet) {
  // Value 0 is left alone and the others are negated, so {5, 2, 0, 3} gives {0, -2, 0, -3}.
  const std::array<std::int32_t, 4>& v = values_of(valet);
  return {0, -v[1], -v[2], -v[3]};
}

}  // namespace

int youkon_total(std::int32_t valet) {
  // Value 0 does not count: {5, 2, 0, 3} gives 5. The same sum fills the list row, greys the
  // take-back row and decides whether a take-back is refused.
  const std::array<std::int32_t, 4>& v = values_of(valet);
  return v[1] + v[2] + v[3];
}

// ---- The list ----

itemlike_data_t::text_t youkon_menu_t::data_t::right_text() const {
  return text_of(sorvane::format("%d", youkon_total(valet)));
}

D3DCOLOR youkon_menu_t::data_t::colour(bool enabled) const {
  // Party membership is tested first, so it overrides the base colour for enabled and disabled
  // rows alike.
  if (data::is_in_party(valet)) return enabled ? kPartyMemberColour : kPartyDisabled;
  return itemlike_data_t::colour(enabled);
}

void youkon_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  // Without a balloon the profile views are left out, but the stages panel is still added.
  if (balloon != nullptr) {
    list.push_back(balloon->valet(valet));
    list.push_back(balloon->valet_youkon(valet, &values_of(valet), kAllKinds, 0, true));
  }
  list.push_back(valet_youkon_panel(valet, kAllKinds, nullptr, 0));
}

int youkon_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                  bool) const {
  // The factory captures these locals by reference, so it may only run before decide returns.
  system_t& owner = *system;
  const node_t::chain_t chain = screen.chain;
  const std::int32_t id = valet;
  const bool opened = screen.open_child(
      [&]() -> std::shared_ptr<node_t> { return pre_shared::make_shared<youkon_sub_menu_t>(owner, chain, id); }, state);
  // A child that could not be opened gives the refusal sound and -1; the row is marked only once
  // the child is open.
  if (!opened) {
    play_cue("se003");
    return -1;
  }
  if (item != nullptr) item->SetMarkedColor();
  play_cue("se001");
  return 0;
}

youkon_menu_t::plugin_t::plugin_t(system_t& owner) : base_valets_menu_t::plugin_t(false) {
  // The handle from push_mode keeps the panel in youkon mode until the plugin lets it go. If the
  // money viewer is of another type the cast gives null and youkon_hold stays empty.
  if (auto panel = std::dynamic_pointer_cast<dynamic_youkon_viewer_t>(owner.money_viewer))
    youkon_hold = panel->push_mode();
}

itemlike_plugin_t::text_t youkon_menu_t::plugin_t::title() { return text_id(72); }

itemlike_plugin_t::text_t youkon_menu_t::plugin_t::header() { return text_id(204); }

std::shared_ptr<itemlike_data_t> youkon_menu_t::plugin_t::make_row(const std::weak_ptr<menu_node_t>& node,
                                                                   const data::valet_entry_t& entry) {
  return std::make_shared<data_t>(*system, node, entry.id);
}

// ---- The sub-menu ----

youkon_sub_menu_t::youkon_sub_menu_t(system_t& system, const chain_t& chain, std::int32_t valet_id)
    : menu_node_t(system, chain), valet(valet_id), position(anchor_beside_opener(*this, -40, 0)) {
  // The position is worked out once, before this call, so each later rebuild opens the menu in the
  // same place.
  rebuild();
}

void youkon_sub_menu_t::rebuild() {
  open_plain_menu(25, position, [this](widget::menu::menu_t& m) {
    m.add_item(text_id(kDistribute).view(), any::CAny(std::int64_t{kDistribute}), kYellow);
    // Grey here is only a colour; on_decide tests the total again before it takes anything back.
    m.add_item(text_id(kTakeBack).view(), any::CAny(std::int64_t{kTakeBack}),
               youkon_total(valet) <= 0 ? kGrey : kWhite);
    m.add_item(text_id(kCloseRow).view(), any::CAny(std::int64_t{kCloseRow}), kWhite);
  });
}

void youkon_sub_menu_t::previews(int value, focus_list_t& focus) {
  balloon_viewer_t* balloon = system->balloon_viewer.get();
  if (value == kTakeBack) {
    // The money change is 0, while the youkon panel gets the total as a gain: with 100 in the pool
    // and 5 in the valet it shows 105. The second cast leaves that part out on a plain money
    // panel.
    if (auto money = std::dynamic_pointer_cast<dynamic_money_viewer_t>(system->money_viewer)) {
      focus.push_back(money->push_change(0));
      if (auto panel = std::dynamic_pointer_cast<dynamic_youkon_viewer_t>(money))
        focus.push_back(panel->push_modify(youkon_total(valet)));
    }
    // The profile previews the valet as the take-back leaves it: its three invested values gone.
    if (balloon != nullptr) {
      // These are changes, not resulting values, and go with a false last argument where the
      // stored values go with true. The array ends with this block.
      const std::array<std::int32_t, 4> taken = taken_back(valet);
      focus.push_back(balloon->valet_youkon(valet, &taken, kAllKinds, 0, false));
    }
  } else if (value == kDistribute) {
    if (balloon != nullptr) focus.push_back(balloon->valet_youkon(valet, &values_of(valet), kAllKinds, 0, true));
    focus.push_back(valet_youkon_panel(valet, kAllKinds, nullptr, 0));
  } else if (balloon != nullptr) {
    focus.push_back(balloon->text_id(value));
  }
}

void youkon_sub_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  // A missing entry, or one that holds no 64-bit integer, adds no preview.
  const std::int64_t* id = entry != nullptr ? entry->get_int64() : nullptr;
  if (id != nullptr) previews(static_cast<int>(*id), focus);
}

void youkon_sub_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state,
                                  bool flag) {
  const std::int64_t* id = value.get_int64();
  const int choice = id != nullptr ? static_cast<int>(*id) : 0;
  // Keeps this node alive until the method returns, even if closing it or opening a child drops
  // the other references.
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  if (choice == kCloseRow) {
    on_cancel(state, flag);
    return;
  }
  if (choice == kDistribute) {
    system_t& owner = *system;
    const chain_t opener = chain;
    const std::int32_t id_of_valet = valet;
    const bool opened = open_child(
        [&]() -> std::shared_ptr<node_t> {
          return pre_shared::make_shared<distribute_menu_t>(owner, opener, id_of_valet);
        },
        state);
    if (!opened) {
      play_cue("se003");
      return;
    }
    if (item != nullptr) item->SetMarkedColor();
    play_cue("se001");
    return;
  }
  if (choice != kTakeBack) {
    play_cue("se003");
    return;
  }
  // The callbacks below capture this list, so the take-back preview stays up while the notice or
  // question holds them, wherever the cursor's own focus goes.
  auto shown = std::make_shared<focus_list_t>();
  previews(kTakeBack, *shown);
  // A weak reference keeps the message box from prolonging the menu's life; poll_self does nothing
  // once the menu is gone.
  const std::weak_ptr<youkon_sub_menu_t> self = shared_from_this_as<youkon_sub_menu_t>();
  const auto poll_self = [self]() {
    if (std::shared_ptr<youkon_sub_menu_t> alive = self.lock()) alive->poll();
  };
  // Nothing is asked when the valet cannot be found or its total is 0; the notice appears instead.
  if (data::find_valet(valet) == nullptr || youkon_total(valet) <= 0) {
    Interface::notice_text_id(*system, kNothingToTake, [shown, poll_self]() { poll_self(); });
    play_cue("se003");
    return;
  }
  if (item != nullptr) item->SetMarkedColor();
  const std::string question = text_id_format(kTakeBackQuestion, {name_of(valet).view()}).str();
  system_t* owner = system;
  const std::int32_t id_of_valet = valet;
  Interface::query_text(
      *system, question,
      [shown, poll_self, self, owner, id_of_valet](bool yes) {
        // A no, or a menu that has gone in the meantime, leaves the valet unchanged.
        if (!yes || self.expired()) {
          poll_self();
          return;
        }
        // The snapshot must come before the refund, or the old values would be lost to the
        // summary. The callback works from copies of the system pointer and the valet id, not from
        // the menu's members.
        valet_change_t change{id_of_valet, take_valet_snapshot(id_of_valet), {}};
        play_cue("ef098");
        data::youkon_refund(id_of_valet);
        // Both views are made after the refund, so they are built from the new values, and
        // keep_alive holds them for as long as the change lives.
        if (owner->balloon_viewer) change.keep_alive.push_back(owner->balloon_viewer->valet(id_of_valet));
        change.keep_alive.push_back(valet_youkon_panel(id_of_valet, kAllKinds, nullptr, 0));
        announce_valet_changes(change, kSummaryShift, *owner, poll_self);
      },
      true);
  play_cue("se001");
}

}  // namespace sorvane::camp
