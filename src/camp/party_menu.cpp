/*
 * Edits the party in place and settles the change when the player leaves. The list source copies
 * the party and the active valets at construction, then builds rows; a slot row opens the chooser,
 * whose rows write straight to the current party. The OK row and the list source share one STATE
 * value: the row writes the choice and on_close reads it. When the party differs from the copy,
 * on_close opens the check dialog, which holds both versions and makes one of them current through
 * restore_party.
 */
#include "camp/party_menu.h"

#include <algorithm>

#include "battle/interface/msgbox.h"
#include "camp/balloon_viewer.h"
#include "camp/row_payloads.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "camp/valet_panels.h"
#include "core/printf.h"
#include "data/items/passive_index.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"
#include "data/valets/valets.h"
#include "device/input/di_application.h"

namespace sorvane::camp {

namespace {

constexpr int kEmptySlotText = 25;
constexpr int kAddText = 191;
constexpr int kChangeText = 192;
constexpr int kRemoveText = 193;
constexpr int kUnchangedNotice = 227;
constexpr D3DCOLOR kHeadingColour = 0xFF00FFFF;
constexpr D3DCOLOR kOkColour = 0xFFFFFF00;
constexpr D3DCOLOR kGrey = 0xFF808080;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// The dialog's keys: Y, R and N.
constexpr int kKeyYes = 0x15;
constexpr int kKeyRevert = 0x13;
constexpr int kKeyNo = 0x31;
// The dialog's choices.
constexpr int kApply = 92;
constexpr int kApplyChanges = 93;
constexpr int kDiscard = 94;

// The cast turns a negative slot into a huge number, so one comparison rejects both ends. With two
// members, slots 0 and 1 pass, while 2 and -1 fail.
bool is_filled_slot(int slot) { return static_cast<unsigned>(slot) < data::party_size(); }

basic_string_t<char> slot_caption(int slot, const basic_string_t<char>& name) {
  return text_of(sorvane::format("%d`{00}%s", slot + 1, name.c_str()));
}

// Opens the check dialog over the list; false when it could not be made.
bool open_check(menu_node_t& list, const party_menu_t::plugin_t& plugin, inputter::state_t& input, int mode) {
  system_t& system = *list.system;
  const node_t::chain_t chain = list.chain;
  return list.open_child(
      [&]() -> std::shared_ptr<node_t> {
        // The constructor takes the parties and sets by value, so the dialog holds its own copies
        // and restore_party can overwrite the current ones without touching them.
        return pre_shared::make_shared<party_check_menu_t>(system, chain, plugin.saved_party, plugin.saved_active,
                                                           data::party(), data::active_valets().get(), mode);
      },
      input);
}

}  // namespace

// The passive index is reset just when the party really changes; an equal party is left unwritten.
void restore_party(const data::party_t& party, const data::id_set_t& active) {
  if (data::party() != party) {
    data::party_item().get_mutable() = party;
    data::reset_passive_index();
  }
  // Written outside the test, because an equal party does not mean an equal active set.
  data::active_valets().get_mutable() = active;
}

// ---- Party rows ----

itemlike_data_t::text_t base_party_menu_t::data_t::caption() const {
  // A valet outside the party has slot -1 and gets no slot number.
  if (slot < 0) return text_of(sorvane::format("{00}%s", name_of(valet_id).c_str()));
  return slot_caption(slot, valet_id == 0 ? text_id(kEmptySlotText) : name_of(valet_id));
}

// Shows a level for a known valet, else a number from the unit record with that id. An empty slot,
// a missing record or a record carrying another id leaves the text blank.
itemlike_data_t::text_t base_party_menu_t::data_t::right_text() const {
  if (valet_id == 0) return {};
  if (data::find_valet(valet_id) != nullptr) return valet_level_text(valet_id);
  const data::unit_record_t record = data::find_unit_record(valet_id);
  if (!record || record.id() != valet_id) return {};
  return text_of(sorvane::format("%d", static_cast<int>(record.data()[33])));
}

void base_party_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  if (balloon == nullptr) return;
  // Id 0 marks an empty slot, which has no valet to show, so the text for adding a member stands
  // in.
  list.push_back(valet_id == 0 ? balloon->text_id(kAddText) : balloon->valet(valet_id));
}

// The cast makes slot -1 larger than any party size, so valets outside the party can be looked at
// but not decided. With one member, slots 0 and 1 are enabled and slot 2 is not.
bool party_menu_t::data_t::enabled() const { return static_cast<unsigned>(slot) <= data::party().size(); }

int party_menu_t::data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state,
                                 bool) const {
  // An empty slot has no member to check, so it goes straight to the chooser.
  if (is_filled_slot(slot) && system->io_raw != nullptr) {
    io_t::text_t message;
    if (!system->io_raw->unit_check(valet_id, message)) {
      if (!message.empty()) {
        // The callback captures this handle without using it, which keeps the preview held for as
        // long as the callback exists.
        std::shared_ptr<void> view = system->balloon_viewer ? system->balloon_viewer->valet(valet_id) : nullptr;
        // Held weakly, so the waiting notice does not keep a closed list alive.
        std::weak_ptr<menu_node_t> list = node;
        Interface::notice(*system, message.view(), [view, list]() {
          if (std::shared_ptr<menu_node_t> alive = list.lock()) alive->notify_cursor();
        });
      }
      play_cue("se003");
      return -1;
    }
  }
  std::shared_ptr<menu_node_t> list = node.lock();
  if (!list) return -1;
  // The chooser receives the slot number and not the valet, and looks up the member there itself.
  screen.open_item_screen(std::make_unique<party_in_menu_t::plugin_t>(slot), state);
  if (item != nullptr) item->SetMarkedColor();
  return 0;
}

// ---- The OK row ----

itemlike_data_t::text_t party_menu_t::ok_t::caption() const { return camp::text_id(text_id); }

// An unchanged party greys the row although enabled() returns true; it can still be decided, and
// decide then explains why nothing happens.
D3DCOLOR party_menu_t::ok_t::colour(bool enabled) const { return enabled && allowed != 0 ? kOkColour : kGrey; }

void party_menu_t::ok_t::on_focus(focus_list_t& focus) const {
  if (system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(text_id));
}

// With a changed party, the choice is left in the shared state for on_close to act on. With an
// unchanged one, a notice is shown and the list stays as it is.
int party_menu_t::ok_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const {
  if (allowed != 0) {
    // The list source owns the state; when it is gone there is nobody to read the choice, so the
    // row refuses.
    std::shared_ptr<STATE> shared = state.lock();
    if (!shared) {
      play_cue("se003");
      return -1;
    }
    play_cue("se001");
    *shared = kOkChosen;
    return 2;
  }
  std::shared_ptr<void> help = system->balloon_viewer ? system->balloon_viewer->text_id(text_id) : nullptr;
  std::weak_ptr<menu_node_t> list = node;
  Interface::notice_text_id(*system, kUnchangedNotice, [help, list]() {
    if (std::shared_ptr<menu_node_t> alive = list.lock()) alive->poll();
  });
  play_cue("se003");
  return -1;
}

// ---- The party list ----

party_menu_t::plugin_t::plugin_t(int list_mode)
    : mode(list_mode), saved_party(data::party()), saved_active(data::active_valets().get()) {}

// The shift follows the width up to 50 and no further: x 100, w 250 and adjust 0 give 150.
float party_menu_t::plugin_t::offset(float x, float w, float adjust) { return x + std::min(w, 50.0f) + adjust; }

int party_menu_t::plugin_t::visible_rows() {
  // Five rows are the three slots, the OK row and the close row.
  if (mode == 0) return 5;
  const int others = static_cast<int>(data::valets().size()) - static_cast<int>(data::party().size());
  // The sizes are made signed before subtracting, so a party larger than the valet list gives a
  // negative number that is raised to 0 and not a huge one. Eight valets and three members give 5
  // + 5 = 10 rows.
  return 5 + std::max(0, others);
}

itemlike_plugin_t::text_t party_menu_t::plugin_t::title() { return text_id(mode == 1 ? 71 : 68); }

itemlike_plugin_t::text_t party_menu_t::plugin_t::header() { return text_id(kValetHeader); }

void party_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) {
  // Kept for on_close, which needs the list as the parent of the dialog. The state starts over at
  // kOpen with each fill.
  node = screen.shared_from_this();
  *state = kOpen;
  const data::party_t& party = data::party();
  for (int i = 0; i < 3; ++i) {
    // Slots past the end of the party get id 0: two members give two filled rows and one empty
    // row.
    const std::int32_t member = static_cast<std::size_t>(i) < party.size() ? party[i] : 0;
    add_row(menu, std::make_shared<data_t>(*system, node, member, i));
  }
  if (mode == 1) {
    for (const auto& [id, valet] : data::valets())
      if (!data::is_in_party(id)) add_row(menu, std::make_shared<data_t>(*system, node, id, -1));
  }
  // The comparison is made here and stored in the row, so the OK row reflects the party as it was
  // at this fill.
  add_row(menu, std::make_shared<ok_t>(*system, state, node, differs(data::party(), saved_party) != 0));
}

// Returns 0 when the dialog has taken over the decision, and 2 when there is nothing left to ask.
// Without a dialog, OK applies the edit directly and any other way out puts the saved party back.
int party_menu_t::plugin_t::on_close(inputter::state_t& input) {
  if (!state || *state == kLeaveHandled) return 2;
  // Read before the state is marked as handled. After the marking, a further call returns 2 at
  // once until fill or the OK row writes the state again.
  const STATE chosen = *state;
  *state = kLeaveHandled;
  if (differs(data::party(), saved_party) == 0) return 2;
  std::shared_ptr<menu_node_t> list = node.lock();
  if (chosen == kOkChosen) {
    if (list && open_check(*list, *this, input, 1)) return 0;
    io_t* io = system->io_raw;
    // The current party already is the edited one, so it is passed as the new party beside the
    // saved one.
    return io != nullptr ? io->apply_party(&input, saved_party, data::party()) : 0;
  }
  if (list && open_check(*list, *this, input, 0)) return 0;
  restore_party(saved_party, saved_active);
  return 2;
}

// ---- The chooser ----

itemlike_data_t::text_t party_in_menu_t::data_t::caption() const {
  // The remove row's value is a marker and not a valet id, so it must be caught before the base
  // class looks up a name for it.
  if (row_valet == kRemoveRowValet) return text_id(kRemoveText);
  return valetslike_menu_t::data_t::caption();
}

itemlike_data_t::text_t party_in_menu_t::data_t::right_text() const {
  if (row_valet == kRemoveRowValet) return {};
  return valetslike_menu_t::data_t::right_text();
}

// The first match wins: disabled, then the member now in the target slot, then members in other
// slots, then the rest.
D3DCOLOR party_in_menu_t::data_t::colour(bool enabled) const {
  if (!enabled) return kGrey;
  // The slot is tested first because party_member_at needs a position inside the party.
  if (is_filled_slot(target_slot) && data::party_member_at(static_cast<std::size_t>(target_slot)) == row_valet) {
    return kMarkedRowColour;
  }
  if (row_valet == 0) return kWhite;
  return data::is_in_party(row_valet) ? kPartyMemberColour : kWhite;
}

void party_in_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  if (balloon == nullptr) return;
  list.push_back(row_valet == kRemoveRowValet ? balloon->text_id(kRemoveText) : balloon->valet(row_valet));
}

// Removes, replaces or adds, depending on the row and on whether the target slot is filled. The
// party changes at once; the list's saved copy is what allows it to be undone.
int party_in_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const {
  bool done = false;
  if (row_valet == kRemoveRowValet) {
    done = data::party_remove_at(static_cast<std::size_t>(target_slot));
  } else if (is_filled_slot(target_slot)) {
    done = data::party_set_at(static_cast<std::size_t>(target_slot), row_valet);
  } else {
    // A valet who is already a member is taken out first, so adding does not meet an existing
    // entry.
    if (data::is_in_party(row_valet)) data::party_out_valet(row_valet);
    done = data::party_in_valet(row_valet).second;
  }
  play_cue(done ? "se001" : "se003");
  return done ? 2 : -1;
}

itemlike_plugin_t::text_t party_in_menu_t::plugin_t::title() {
  return text_id(is_filled_slot(target_slot) ? kChangeText : kAddText);
}

// The base class creates the valet rows through make_row; the remove row follows, and the cursor
// is placed last because the search needs the finished rows.
void party_in_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) {
  base_valets_menu_t::plugin_t::fill(menu, screen);
  const std::weak_ptr<menu_node_t> node = screen.shared_from_this();
  // An empty slot has nothing to remove and no member to find, so cursor_row keeps its value.
  if (!is_filled_slot(target_slot)) return;
  add_row(menu, std::make_shared<data_t>(*system, node, kRemoveRowValet, target_slot));
  const std::int32_t member = data::party_member_at(static_cast<std::size_t>(target_slot));
  for (int r = 0; r < static_cast<int>(menu.grid().Items().size()); ++r) {
    const any::CAny* entry = menu.entry_of(r);
    // Entries that are not chooser rows give null here and are passed over.
    const auto* row = entry != nullptr ? dynamic_cast<const data_t*>(row_of(*entry)) : nullptr;
    if (row != nullptr && row->row_valet == member) cursor_row = r;
  }
}

// Replaces the base class's rows with ones that know the target slot, which decide and the cursor
// search in fill depend on.
std::shared_ptr<itemlike_data_t> party_in_menu_t::plugin_t::make_row(const std::weak_ptr<menu_node_t>& node,
                                                                     const data::valet_entry_t& valet) {
  return std::make_shared<data_t>(*system, node, valet.id, target_slot);
}

// ---- The check dialog ----

party_check_menu_t::party_check_menu_t(system_t& system, const chain_t& chain, data::party_t saved,
                                       data::id_set_t saved_set, data::party_t edited, data::id_set_t edited_set,
                                       int check_mode)
    : menu_node_t(system, chain),
      saved_party(std::move(saved)),
      saved_active(std::move(saved_set)),
      edited_party(std::move(edited)),
      edited_active(std::move(edited_set)),
      mode(check_mode) {
  // Runs after the members are set, since the rows depend on mode.
  rebuild();
}

party_check_menu_t::~party_check_menu_t() = default;

// The dialog joins the key inputs on the first activation alone, so a later one does not add it
// twice.
void party_check_menu_t::activate(bool first) {
  if (first)
    system->inputters().push_derived(
        std::static_pointer_cast<inputter::node_t>(shared_from_this_as<party_check_menu_t>()));
  menu_node_t::activate(first);
}

void party_check_menu_t::rebuild() {
  open_centered_menu([this](widget::menu::menu_t& m) {
    const auto choice = [&](int text, int value) {
      m.add_item(text_id(text).view(), any::CAny(std::int64_t{value}), kWhite);
    };
    if (mode == 1) {
      m.add_colored_item(text_id(228).view(), kHeadingColour);
      choice(15, kApply);
      choice(16, kCloseRow);
    } else {
      m.add_colored_item(text_id(229).view(), kHeadingColour);
      // The heading is row 0, so these are rows 1 to 3. The key handler posts rows 1 and 2 by
      // number; changing the order here means changing it there too.
      choice(kApplyChanges, kApplyChanges);
      choice(kDiscard, kDiscard);
      choice(kCloseRow, kCloseRow);
    }
    // The heading takes no cursor: both modes start on the first choice.
    m.pending_row() = 1;
  });
}

void party_check_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool flag) {
  const std::int64_t* id = value.get_int64();
  // A value without a number becomes 0, which matches no choice and ends in the refusal below.
  const int choice = id != nullptr ? static_cast<int>(*id) : 0;
  // Keeps the dialog alive to the end of this function, even if apply_result lets go of it.
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  switch (choice) {
    case kCloseRow:
      on_cancel(state, flag);
      return;
    case kApply:
    case kApplyChanges:
      play_cue("se001");
      // The edited party is made current first, then io is told of the step from the saved party
      // to it.
      restore_party(edited_party, edited_active);
      if (io != nullptr) io->apply_party(&state, saved_party, edited_party);
      apply_result(5, state);
      return;
    case kDiscard:
      play_cue("se001");
      restore_party(saved_party, saved_active);
      apply_result(5, state);
      return;
    default:
      play_cue("se003");
      return;
  }
}

void party_check_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int64_t* id = entry != nullptr ? entry->get_int64() : nullptr;
  if (id == nullptr) return;
  const int choice = static_cast<int>(*id);
  // The figures shown so far are handed over before the new ones are made.
  if (panels) retire_figures(panels->figures, old_panels);
  panels.reset();
  if (choice == kCloseRow) {
    if (system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(kCloseRow));
    return;
  }
  // Discarding previews the saved party; both ways of applying preview the edited one.
  const data::party_t& shown = choice == kDiscard ? saved_party : edited_party;
  if (system->balloon_viewer) focus.push_back(system->balloon_viewer->party(choice, shown));
  panels = party_panels(*system, shown);
}

void party_check_menu_t::input(inputter::state_t& state) {
  // Keys count just while this menu is in front, so a screen above it does not trigger a choice
  // here.
  if (state.fresh == 0 || !menu || !menu->is_front()) return;
  DIApplication& keys = DIApplication::Instance();
  bool posted = false;
  if (keys.KeyTrigger(kKeyYes)) {
    menu->post_decide(1);
    posted = true;
  } else if (mode == 0 && keys.KeyTrigger(kKeyRevert)) {
    // Row 2 is the discard choice in mode 0 but the close row in mode 1, hence the test on mode.
    menu->post_decide(2);
    posted = true;
  } else if (keys.KeyTrigger(kKeyNo)) {
    menu->post_cancel();
    posted = true;
  }
  if (posted) keys.Refresh();
}

}  // namespace sorvane::camp
