/*
 * Runs the camp's item lists: a screen takes its rows from a source object, builds a menu of them
 * and passes decisions, focus and shortcut keys on to the row or the source. A menu entry carries
 * either a plain integer, for fixed rows such as organize, close and empty, or a boxed payload
 * with the row and its enabled state, and the handlers tell them apart by that. Row and source
 * handlers answer with result codes that apply_result acts on. Helpers further down add stat and
 * target previews to the focus list, which row focus uses, and serve sub-menus and titles.
 */
#include "camp/item_list.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/settings/main_settings.h"
#include "battle/interface/msgbox.h"
#include "battle/keys/key_latch.h"
#include "battle/keys/key_table.h"
#include "battle/scene/scene_state.h"
#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/makers.h"
#include "camp/row_payloads.h"
#include "camp/status_viewer.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/input.h"
#include "core/numbers.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/items/item_prices.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"
#include "device/input/di_application.h"
#include "widget/image/image_table.h"

namespace sorvane::camp {

namespace {

// DirectInput scan codes, as KeyDown takes them.
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
// Given to the organize and close rows; the empty row's flags 0x202 and 0x20a contain the same
// bit.
constexpr std::uint32_t kFixedRowFlags = 0x200;
constexpr D3DCOLOR kEmptyRowColour = 0xffa0a0a0;
// A plain item's row previews the first item action (command 99, throwing).
constexpr std::int32_t kPlainItemKind = 6;
constexpr int kThrowCommand = 99;
// Faces of units: the btImage keys 0x21100000 with the unit's number.
constexpr std::int32_t kFaceIconKeys = 0x21100000;

// The sort key of the active player: its unit id and base status.
sort_key_t sort_key(system_t& system) {
  // Without an io the key keeps its default values, and the sort goes ahead with those.
  sort_key_t key;
  if (system.io_raw != nullptr) {
    key.player = system.io_raw->active_player();
    system.io_raw->base_status(key.status);
  }
  return key;
}

// The element held at the list's index, null when the index is past its end.
const data::item_t* element_at(data::lazy_items_t* list, std::size_t index) {
  // The result points into the list's own storage, so it must not be kept across a change of the
  // list.
  if (list == nullptr) return nullptr;
  const data::item_list_t& items = list->peek();
  return index < items.items.size() ? &items.items[index] : nullptr;
}

}  // namespace

// ---- Item rows ----

itemlike_data_t::key_t item_data_t::key() const { return {item.id(), item.is_equipment() ? item.refinement() : 0}; }

itemlike_data_t::text_t item_data_t::caption() const {
  // Two tags of at most eight hex digits take 20 characters and the terminator, so 24 are enough.
  // No wearer and a family icon of 26 give "{00}{1a}" before the name.
  char marks[24];
  std::snprintf(marks, sizeof marks, "{%02x}{%02x}", static_cast<unsigned>(wearer_icon(item)),
                static_cast<unsigned>(family_icon(item)));
  return text_of(std::string(marks) + data::long_name(item).str());
}

// A lone item shows "x1" only when its record's class_bits is 2 or more; other items show a count
// from two upwards, and equipment shows none.
itemlike_data_t::text_t item_data_t::right_text() const {
  if (item.is_equipment()) return {};
  const data::unit_record_t record = item.record();
  const bool stacks = record && record.at<std::int32_t>(field_offset(data::unit_record_t::fields, "class_bits")) >= 2;
  if (item.count() > 1 || stacks) return text_of("x" + std::to_string(item.count()));
  return {};
}

// An item without a record counts as kind 0 and is refused.
bool item_data_t::shortcut_usable() const {
  const data::unit_record_t record = item.record();
  const std::int32_t kind = record ? record.kind() : 0;
  return kind >= 6 && kind <= 10 && item.is_identified();
}

// Mode 1 previews the item worn, 2 taken off, 3 picks between these two, and a negative mode
// previews the item refined by that many levels more. An empty or unidentified item, or a missing
// io, goes straight to the balloon at the end.
void item_data_t::focus(focus_list_t& focus, int mode) const {
  system_t& sys = *system;
  io_t* io = sys.io_raw;
  if (item.id() != 0 && item.is_identified() && io != nullptr) {
    const data::unit_record_t record = item.record();
    const std::int32_t kind = record ? record.kind() : 0;
    // A plain item: where it would land thrown, with its own skill.
    if (kind == kPlainItemKind) add_item_action_preview(sys, *io, item, kThrowCommand, focus);
    // A stackable item: the targets of its own skill too.
    if (!item.is_equipment()) {
      // A skill is looked up under the item's own id, so an item without such a skill simply adds
      // no targets.
      if (const data::skill_record_t skill = data::find_skill_record_by_id(item.id())) {
        const io_t::preview_t preview = io->skill_targets(skill);
        sys.add_focus_objects(focus, help_ref_t{preview.node, preview.flag});
      }
    }
    add_refine_preview(sys, *io, item, focus);
    // The stats with the item worn.
    const std::shared_ptr<status_viewer_t> status = status_of(sys);
    if (status && kind >= 7 && kind <= 9) {
      // Only an element of the belongings is asked about by its index (the io's wearing checks
      // count in the belongings); a row of the storage or the delivery box is asked about as an item.
      const data::item_t* held = held_list() == &data::belongings() ? element_at(held_list(), held_index()) : nullptr;
      const std::int32_t player = io->active_player();
      // The choice falls on taking off only when the element in the belongings is worn by the
      // active player; otherwise it is shown as put on.
      if (mode == 3) mode = held && held->is_equipment() && held->wearer() == player ? 2 : 1;
      if (mode < 0) {
        // Mode -2 previews two levels up and returns early, so the balloon at the end does not add
        // the unraised item as well. At the cap there is nothing to raise, and the item is
        // previewed as merely worn.
        if (item.refinement() < data::refine_level_cap()) {
          focus.push_back(raised_preview(*status, item, -mode));
          if (sys.balloon_viewer) focus.push_back(sys.balloon_viewer->item(item, -mode));
          return;
        }
        mode = 1;
      }
      if (mode == 1) {
        // An equip_result of 0 means that the player can wear the item; anything else leaves the
        // stats preview out.
        const bool wearable = held ? io->can_equip(held_index(), true) : data::equip_result(item, player) == 0;
        if (wearable) focus.push_back(status->preview(&item, true, 0));
      } else if (mode == 2 && held) {
        // Needs the real element, so a row from another list gets no preview of being taken off.
        focus.push_back(status->preview(held, false, 0));
      }
    }
  }
  if (sys.balloon_viewer) focus.push_back(sys.balloon_viewer->item(item, 0));
}

// ---- Sources ----

bool itemlike_plugin_t::in_battle() {
  // Also answers false while no system is set, which the screen's constructor does before it first
  // asks.
  return system != nullptr && system->io_raw != nullptr && system->io_raw->in_battle();
}

// Gives 19 modes: 110, 113 and the run from 118 to 134.
std::vector<int> organizable_t::organize_modes() const {
  std::vector<int> modes{110, 113};
  for (int mode = 118; mode <= 134; ++mode) modes.push_back(mode);
  return modes;
}

void organizable_t::organize(int) {}

void packed_itemlike_plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  const data::item_list_t& items = items_->peek();
  for (std::size_t i = 0; i < items.items.size(); ++i) {
    // Copied first: a row may be made over an element the list later moves.
    const data::item_t item = items.items[i];
    // A null row leaves its item out of the menu. The index is still the item's place in the list,
    // so it can differ from the row's number on screen.
    if (std::shared_ptr<itemlike_data_t> row = make_row(item, i)) add_row(menu, std::move(row));
  }
}

// ---- Rows of a menu ----

void add_row(widget::menu::menu_t& menu, std::shared_ptr<const itemlike_data_t> row) {
  // Everything is read from the row before it is moved into the payload, as the order in which
  // arguments are evaluated is not fixed. The enabled state is stored with the row, so a later
  // decision uses the value from when the menu was filled.
  const bool enabled = row->enabled();
  const basic_string_t<char> caption = row->caption();
  const basic_string_t<char> right = row->right_text();
  const D3DCOLOR colour = row->colour(enabled);
  menu.add_pair(caption.view(), right.view(), make_item_payload(std::move(row), enabled), colour);
}

// Offers the numbers from n down to 1, then a close row. For n = 5 the places 0 to 4 count 5, 4,
// 3, 2, 1 and the result is 4; for n = 1 with a confirm_id there is a single confirmation row
// worth 1 and the result is 0. A negative n counts as 0 and gives -1.
int quantity_rows(widget::menu::menu_t& menu, std::int64_t n, int format_id, int confirm_id) {
  const int top = static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX));
  if (top == 1 && confirm_id != 0) {
    menu.add_item(text_id(confirm_id).view(), any::CAny(std::int64_t{1}), 0xffffffff);
  } else {
    // The row at place p of the run counts top - p.
    menu.add_row_run(top, widget::menu::make_run_maker([top, format_id](std::int64_t place) {
                       const std::int64_t k = top - place;
                       return widget::menu::run_row_t{std::string(text_id_format(format_id, {k}).view()), any::CAny(k),
                                                      0xffffffff, 1};
                     }),
                     top - 1);
  }
  // The close row carries a bool where the numbers carry an integer, which lets the reader of a
  // decision tell the two apart.
  menu.add_item(text_id(kCloseRow).view(), any::CAny(true), 0xffffffff);
  // The last number (the confirmation row), before the close row.
  menu.pending_row() = top == 1 && confirm_id != 0 ? 0 : menu.last_run_row();
  return top - 1;
}

// Null for the fixed rows, whose entries hold no payload. The pointer is borrowed from the entry
// and must not outlive it.
const itemlike_data_t* row_of(const any::CAny& entry) {
  const item_payload_t* payload = entry.get_boxed<item_payload_t>();
  return payload ? payload->first.get() : nullptr;
}

// ---- The list screen ----

itemlike_menu_t::itemlike_menu_t(system_t& system, const chain_t& chain, std::unique_ptr<itemlike_plugin_t> source_in,
                                 decide_hook_t hook)
    : menu_node_t(system, chain), inputter::node_t(kNumberKeysPriority), source(std::move(source_in)) {
  // Has to come first, because the source's in_battle() below reads it. The source itself must not
  // be null; open_item_screen sees to that for the screens it opens.
  source->system = &system;
  if (source->uses_balloon() && system.balloon_viewer) {
    std::shared_ptr<void> show = system.balloon_viewer->show();
    if (source->in_battle()) {
      // In battle two handles have to live as long as the screen, so they are packed into one
      // shared pair that fits the single balloon_hold.
      auto both = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
          std::move(show), system.balloon_viewer->sheer(false));
      balloon_hold = std::move(both);
    } else {
      balloon_hold = std::move(show);
    }
  }
  decide_hook = std::move(hook);
  // A source that is not organizable leaves the offer empty, and rebuild() then adds no organize
  // row.
  if (auto* organizable = dynamic_cast<organizable_t*>(source.get())) organize_offer = organizable->organize_modes();
  // The default place is beside the nearest menu above this one in the chain; without such a menu
  // the position is left as it was.
  widget::menu::menu_t* opener = nullptr;
  nearest_ancestor_menu(*this, opener);
  if (opener != nullptr) {
    const float x = menu_corner(*opener).x;
    position.x = round_half_even_int(offset(x, static_cast<float>(opener->laid_out_width()), -7.0f));
    position.y = 133;
  }
  // Called after the default is set, so that the source can override it, and before rebuild(),
  // which opens the menu at this position.
  source->place(position);
  rebuild();
}

itemlike_menu_t::~itemlike_menu_t() = default;

// The screen joins the input chain here and not in its constructor, since a shared pointer to
// itself is only available once it is owned by one. Doing so on the first activation alone keeps
// it from being entered again.
void itemlike_menu_t::activate(bool first) {
  if (first)
    system->inputters().push_derived(
        std::static_pointer_cast<inputter::node_t>(shared_from_this_as<itemlike_menu_t>()));
  menu_node_t::activate(first);
}

// Null for a source that cannot be organized; callers take that as a refusal.
data::lazy_items_t* itemlike_menu_t::list() {
  auto* organizable = dynamic_cast<organizable_t*>(source.get());
  return organizable ? organizable->list() : nullptr;
}

void itemlike_menu_t::organize(int mode) {
  data::lazy_items_t* items = list();
  if (items == nullptr) return;
  data::item_list_t& sorted = items->get_mutable();
  // The sort is handed over as a callback, which leaves it to the source what happens around it.
  // The callback refers to locals of this function, so it must be run before reorder returns.
  source->reorder(sorted, [&] { organize_items(sort_key(*system), sorted, mode); });
}

void itemlike_menu_t::mark_organize_row() {
  if (!menu) return;
  // The row that sorted the list shows it did, as a row that opened a sub-screen does.
  menu->for_each_entry([](const any::CAny& entry, menu2::CMenu2Item& label, menu2::CMenu2Item* value) {
    const std::int64_t* id = entry.get_int64();
    if (id == nullptr || *id != kOrganizeRow) return true;
    label.SetMarkedColor();
    if (value != nullptr) value->SetMarkedColor();
    return true;
  });
}

// Answers whether the organize row is wanted, but can also sort the list as a side effect. A held
// shift key forces the row and skips the setting, including its automatic sort.
bool itemlike_menu_t::organize_row_shown() {
  const DIApplication& keys = DIApplication::Instance();
  if (keys.KeyDown(kLeftShift) || keys.KeyDown(kRightShift)) return true;
  switch (settings::MainSettingValues().GetInt("BtlSortMode")) {
    case 0:
      return false;
    case 1:
      return !source->in_battle();
    case 3: {
      const int own = source->organize_mode();
      // Automatic sorting applies when the source's mode is 0 and it offers modes, or when it is
      // 2. The list is then sorted on the spot and needs no row; if there is no list to sort, the
      // row is shown after all.
      if (((own == 0 && !organize_offer.empty()) || own == 2) && list() != nullptr) {
        organize(110);
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

void itemlike_menu_t::rebuild() {
  // Asked before the menu is opened, because it may sort the list that the source's fill() then
  // reads.
  const bool organize_row = organize_row_shown();
  open_menu(20, position, source->visible_rows(), source->width(), true, [&](widget::menu::menu_t& m) {
    m.set_icon_sheet(kCampIconSheet);
    m.grid().highestRepeat = source->marked_cursor() ? 19 : 18;
    const basic_string_t<char> title = source->title();
    const basic_string_t<char> header = source->header();
    // The header stands over the second column.
    if (header.empty()) {
      m.set_header(title.view(), 0xff00ffff);
    } else {
      m.set_header_pair(title.view(), header.view());
    }
    const std::string prefix = source->caption_prefix();
    const bool offer = organize_row && !organize_offer.empty();
    if (offer) m.add_item(prefix + text_id(kOrganizeRow).str(), any::CAny(kOrganizeRow), 0xffffffff, kFixedRowFlags);
    // Counted after the organize row is added, so that this row alone does not make the list look
    // filled.
    const int before = static_cast<int>(m.grid().Items().size());
    source->fill(m, *this);
    const bool close_row = source->has_close_row();
    // When the source added nothing, one grey row with its own text stands in. It takes the
    // caption prefix only if a close row follows, which keeps the two captions alike.
    if (static_cast<int>(m.grid().Items().size()) == before) {
      m.add_item((close_row ? prefix : std::string()) + text_id(source->empty_text_id()).str(), any::CAny(kEmptyRow),
                 kEmptyRowColour, close_row ? 0x20a : 0x202);
      m.grid().decideAnywhere = true;
    }
    if (close_row) m.add_item(prefix + text_id(kCloseRow).str(), any::CAny(kCloseRow), 0xffffffff, kFixedRowFlags);
    // An initial row of -1 means that the source has no preference; the cursor then starts on the
    // organize row if there is one.
    const int initial = source->initial_row();
    if (initial != -1) {
      m.pending_row() = initial;
    } else if (offer) {
      m.pending_row() = 0;
    }
  });
}

// Integer entries are handled here, while rows with a payload go to the hook. Without a hook all
// decisions are ignored.
void itemlike_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) {
  if (!decide_hook) return;
  if (const std::int64_t* id = value.get_int64()) {
    if (*id == kCloseRow || *id == kEmptyRow) {
      play_cue("se002");
      // The source answers -2 when it has no result of its own, and the screen then uses 2.
      const int r = source->on_close(state);
      apply_result(r == -2 ? 2 : r, state);
    } else if (*id == kOrganizeRow) {
      if (list() == nullptr) {
        play_cue("se003");
        return;
      }
      play_cue("se001");
      organize(110);
      // Keeps this screen alive through poll() and apply_result(), which may drop other references
      // to it.
      std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
      poll();
      // Follows poll() because the colour is set on the labels of the menu that stands at that
      // moment; a menu built later would not carry it.
      mark_organize_row();
      apply_result(0, state);
    }
    return;
  }
  const item_payload_t* payload = value.get_boxed<item_payload_t>();
  if (payload == nullptr || !payload->first) return;
  if (!payload->second) {
    if (menu) menu->grid().highestRepeat = 18;
    play_cue("se003");
    return;
  }
  // The row is held by its own reference, since the hook may rebuild the menu and destroy the
  // payload it came from.
  std::shared_ptr<const itemlike_data_t> row = payload->first;
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  int r = decide_hook(*this, item, *row, state, flag);
  if (r == 1 && menu) menu->grid().highestRepeat = source->marked_cursor() ? 19 : 18;
  // A result above 1 also goes past the source's on_close, whose answer replaces it unless that is
  // -2. A hook result of 3, for example, stays 3 only when the source answers -2 or 3.
  if (r > 1) {
    const int own = source->on_close(state);
    if (own != -2) r = own;
  }
  if (!apply_result(r, state) && menu) menu->grid().highestRepeat = 18;
}

void itemlike_menu_t::on_cancel(inputter::state_t& state, bool) {
  play_cue("se002");
  // Marks the input as used before the source is asked, so that the same press is not handled
  // twice.
  state.fresh = 0;
  const int r = source->on_close(state);
  apply_result(r == -2 ? 2 : r, state);
}

// Rows add their own previews, whereas a fixed row shows a balloon with the text of its id, and
// only if the source uses the balloon.
void itemlike_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  if (entry == nullptr) return;
  if (const itemlike_data_t* row = row_of(*entry)) {
    row->on_focus(focus);
  } else if (const std::int64_t* id = entry->get_int64()) {
    if (source->uses_balloon() && system->balloon_viewer)
      focus.push_back(system->balloon_viewer->text_id(static_cast<int>(*id)));
  }
}

// Sources whose rows depend on the player are refreshed through poll(); for the others it is
// enough to announce the cursor again, so that the previews follow the new player.
void itemlike_menu_t::on_switch_player(int) {
  if (!menu) return;
  if (source->rebuild_on_switch()) {
    poll();
  } else {
    menu->notify_cursor();
  }
}

// Turns a number key or pad button into a slot from 0 to 9, then either registers the row under
// the cursor as a shortcut or decides the row at that place. Only the front menu reacts, and only
// to fresh input.
void itemlike_menu_t::input(inputter::state_t& state) {
  if (state.fresh == 0 || !menu || !menu->is_front()) return;
  if (!source->shortcut_keys() && !source->number_keys_decide()) return;
  int slot = -1;
  data::KEYCFG& keys = data::KEYCFG::instance();
  const battle::key_latch_t keyboard = battle::key_latch_t::set(true);
  for (int k = 0; k < 10; ++k) {
    // The trigger test comes first in the condition, so all ten keys are polled even after a hit;
    // the lowest one wins.
    if (keys.shortcut(k).triggered(keyboard, false) && slot < 0) slot = k;
  }
  if (slot < 0) {
    const DIApplication& device = DIApplication::Instance();
    const int page = input::device_mode_bits();
    if (page == 1 || page == 2) {
      // Each pad page covers five slots: button 2 gives slot 2 on page 1 and slot 7 on page 2,
      // while buttons 4 and 5 share the page's last slot, 4 or 9.
      const int base = page == 1 ? 0 : 5;
      for (int button = 0; button < 4 && slot < 0; ++button)
        if (device.PadButtonTrigger(button)) slot = base + button;
      if (slot < 0 && (device.PadButtonTrigger(4) || device.PadButtonTrigger(5))) slot = base + 4;
    }
  }
  if (slot < 0) return;
  state.fresh = 0;
  // Registering takes precedence when a source allows both uses.
  if (source->shortcut_keys()) {
    register_shortcut(slot);
  } else if (source->number_keys_decide()) {
    // The slot counts menu rows from the top, fixed rows included, so with an organize row slot 0
    // decides that one.
    if (const any::CAny* entry = menu->entry_of(slot)) {
      on_decide(menu->item_at(slot), *entry, state, false);
      return;
    }
    play_cue("se003");
  } else {
    play_cue("se003");
  }
}

void itemlike_menu_t::register_shortcut(int slot) {
  const any::CAny* entry = entry_under_cursor();
  const itemlike_data_t* row = entry ? row_of(*entry) : nullptr;
  const itemlike_data_t::key_t key = row ? row->key() : itemlike_data_t::key_t{0, 0};
  // A key of two zeros is refused because 0 marks a cleared slot in the table.
  if (row == nullptr || (key.first == 0 && key.second == 0) || !row->shortcut_usable()) {
    play_cue("se003");
    return;
  }
  // The id fills the low half and the second key the high half: {5, 2} becomes 0x0000000200000005.
  // Going through an unsigned 32-bit value keeps a negative id from spilling into the high half.
  const std::uint64_t packed = static_cast<std::uint32_t>(key.first) |
                               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.second)) << 32);
  data::shortcut_table_t& table = data::shortcuts_item().get_mutable();
  bool set = false;
  // An item ends up in one slot at most. Pressing the slot it already has clears it and leaves set
  // false; pressing another slot moves it there, overwriting what that slot held.
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k] == packed) {
      table[k] = 0;
    } else if (static_cast<int>(k) == slot) {
      table[k] = packed;
      set = true;
    }
  }
  if (menu) menu->notify_cursor();
  play_cue(set ? "se001" : "se002");
}

// Leaves the decision to the row itself, so one screen class serves rows of different kinds.
itemlike_menu_t::decide_hook_t row_decide_hook() {
  return [](itemlike_menu_t& screen, menu2::CMenu2Item* item, const itemlike_data_t& row, inputter::state_t& s,
            bool flag) { return row.decide(screen, item, s, flag); };
}

bool menu_node_t::open_item_screen(std::unique_ptr<itemlike_plugin_t> source, inputter::state_t& state) {
  system_t& camp = *system;
  // Chain and hook are copied into locals so that the factory does not read them from this node.
  const node_t::chain_t links = chain;
  const itemlike_menu_t::decide_hook_t hook = row_decide_hook();
  const bool opened = open_child(
      [&]() -> std::shared_ptr<node_t> {
        // The source is moved away when the child is made, so the factory can succeed once. A null
        // source makes no child, which ends in the refusal cue.
        if (!source) return nullptr;
        return pre_shared::make_shared<itemlike_menu_t>(camp, links, std::move(source), hook);
      },
      state);
  play_cue(opened ? "se001" : "se003");
  return opened;
}

// ---- Row sub-menus ----

void itemlike_submenu_ex::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool flag) {
  // The sign carries the state: a positive id is a command to run, a negative one is disabled and
  // its positive value names the notice, so -205 shows text 205. An entry without an integer
  // counts as 0 and is refused too.
  const std::int64_t* id = value.get_int64();
  const int command = id ? static_cast<int>(*id) : 0;
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  if (command < 1) {
    // A disabled command: refused with its notice.
    play_cue("se003");
    Interface::notice_text_id_args(*system, -command, 0, nullptr);
    return;
  }
  const int r = act(command, state, flag);
  // Results of 0 and above are committed before apply_result gets to act on this menu; a negative
  // one changes nothing here.
  if (r >= 0) commit_game_data_change();
  if (!apply_result(r, state)) Interface::notice_text_id_args(*system, command, 0, nullptr);
}

void itemlike_submenu_ex::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int64_t* id = entry ? entry->get_int64() : nullptr;
  focus_command(id ? static_cast<int>(*id) : 0, focus);
}

// Null when there is no status viewer or it is of another type, so callers test the result.
std::shared_ptr<status_viewer_t> status_of(system_t& system) {
  return std::dynamic_pointer_cast<status_viewer_t>(system.status_viewer);
}

// Works on a copy, which leaves the real item's refinement and owner untouched. Levels are added
// as given; item_data_t::focus checks the cap before it calls.
std::shared_ptr<void> raised_preview(status_viewer_t& status, const data::item_t& item, int levels) {
  data::item_t raised = item;
  raised.set_refinement(item.refinement() + levels);
  raised.set_owner(0);
  return status.preview(&raised, true, 0);
}

void add_item_action_preview(system_t& system, io_t& io, const data::item_t& item, int command,
                             menu_node_t::focus_list_t& focus) {
  static constexpr std::int32_t kActionSkills[] = {0x10000020, 0x10000029, 0x1000002A};
  // Commands 99 to 101 index the three skills above, 99 being the first; others add no preview.
  if (command < 99 || command > 101) return;
  const data::skill_record_t skill = data::find_skill_record_by_id(kActionSkills[command - 99]);
  if (!skill) return;
  // Equipment and unidentified items pass an empty skill, so the preview shows nothing of what an
  // unidentified item does.
  const data::skill_record_t own =
      item.is_equipment() || !item.is_identified() ? data::skill_record_t{} : data::find_skill_record_by_id(item.id());
  const io_t::preview_t preview = io.skill_targets_with(skill, own);
  system.add_focus_objects(focus, help_ref_t{preview.node, preview.flag});
}

// For an item whose effect refines equipment, previews the stats after its use on the active
// player's worn piece of the matching kind. Anything else adds nothing.
void add_refine_preview(system_t& system, io_t& io, const data::item_t& item, menu_node_t::focus_list_t& focus) {
  const std::shared_ptr<status_viewer_t> status = status_of(system);
  if (!status || item.is_equipment()) return;
  const data::skill_record_t effect = data::find_skill_record_by_id(item.id());
  if (!effect || effect.kind() != kRefiningEffect) return;
  const std::int32_t player = io.active_player();
  const std::int32_t target = refining_target_kind(effect);
  if (player == 0 || (target != 7 && target != 8)) return;
  for (const data::item_t& element : data::belongings().peek().items) {
    const data::unit_record_t record = element.record();
    // Only the first worn element of the target kind is considered; the loop returns after it in
    // either case.
    if (!element.is_equipment() || element.wearer() != player || !record || record.kind() != target) continue;
    const std::int64_t cap = data::refine_level_cap();
    const std::int64_t level = element.refinement();
    // Summed in 64 bits and kept within the cap on both sides: with a cap of 10, level 8 and an
    // amount of 5 give 10, and the preview is told a difference of 2.
    const auto raised = static_cast<std::int32_t>(std::clamp<std::int64_t>(level + refining_amount(effect), -cap, cap));
    // A piece already at the bound would not change, so no preview is made.
    if (raised == level) return;
    data::item_t copy = element;
    copy.set_refinement(raised);
    copy.set_owner(0);
    focus.push_back(status->preview(&copy, true, static_cast<int>(raised - level)));
    return;
  }
}

int family_icon(const data::item_t& item) {
  if (item.empty()) return 0;
  const data::unit_record_t record = item.record();
  const std::int32_t family = record ? record.family() : 0;
  // Items of one family share its icon; an item without a family is looked up by its own id.
  return widget::image_record_value(family != 0 ? family : item.id());
}

int wearer_icon(const data::item_t& item) {
  if (!item.is_equipment() || item.wearer() == 0) return 0;
  // Keeps the low 20 bits of the wearer under the face prefix: 0x10000005 becomes 0x21100005.
  return widget::image_record_value((item.wearer() & 0xFFFFF) | kFaceIconKeys);
}

// With 12 items and a limit of 100 the title ends in "12/100"; a negative limit is shown as 0.
basic_string_t<char> title_with_room(int id) {
  const data::item_list_t& items = data::belongings().peek();
  return text_of(checked_format("%s %u/%u", {text_id(id).view(), static_cast<unsigned>(items.items.size()),
                                             static_cast<unsigned>(std::max(items.limit, 0))}));
}

void place_centred(screen_point_t& position, int width) {
  // Centred on a width of 1280 and then moved 50 to the left: a menu 400 wide stands at 390.
  position.x = round_half_even_int(static_cast<float>(1280 - width) * 0.5f - 50.0f);
  position.y = 133;
}

// Left pages down and right pages up. In a run from quantity_rows the numbers fall from top to
// bottom, so there left leads to smaller numbers and right to larger ones.
menu2::Input_ID page_with_left_right(menu2::Input_ID id) {
  if (id == menu2::kInputLeft) return menu2::kInputPageDown;
  if (id == menu2::kInputRight) return menu2::kInputPageUp;
  return menu2::kInputNone;
}

void commit_game_data_change() {
  // The snapshot is taken first, and only then is the state marked as having no pending change.
  battle::take_resume_snapshot();
  battle::state_dirty() = 0;
}

}  // namespace sorvane::camp
