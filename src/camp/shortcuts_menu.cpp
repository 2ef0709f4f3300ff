/*
 * Lists the player's shortcut slots and carries out the chosen item's action. The fill step reads
 * the shortcut table and makes a row for each slot: a skill, a deviltry entry, a carried item, an
 * item no longer carried, or an empty slot. A carried item's row works out one action number from
 * the io's checks and keeps it; focus and decide both branch on that number, so the preview fits
 * what deciding does. Deciding either opens a screen to pick a target or calls the io directly.
 */
#include "camp/shortcuts_menu.h"

#include <algorithm>
#include <regex>
#include <vector>

#include "battle/interface/pad_names.h"
#include "camp/acting_item.h"
#include "camp/appraise_menu.h"
#include "camp/balloon_viewer.h"
#include "camp/extra_menu.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "camp/transfer_menu.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"

namespace sorvane::camp {

// Takes the first match in list order and returns last when there is none, so the caller must
// compare before dereferencing.
skill_ids_t::const_iterator first_flagged_shortcut(skill_ids_t::const_iterator first,
                                                   skill_ids_t::const_iterator last) {
  return std::find_if(first, last, [](std::int32_t s) { return is_flagged_skill(exact_skill_record(s)); });
}

namespace {

constexpr std::uint32_t kSkillClass = 0x10;
constexpr std::uint32_t kDeviltryClass = 0x12;
constexpr int kEmptyText = 144;
constexpr int kTitle = 64;
constexpr std::uint8_t kNoUseBit = 0x4;

// The item's name without its icon marks.
std::string without_icon_marks(const basic_string_t<char>& name) {
  // Static, so the pattern is compiled once. It removes braces around any number of hex digits,
  // even none: "{1f}Sword" becomes "Sword".
  static const std::wregex marks(L"\\{[0123456789abcdefABCDEF]*\\}");
  return Interface::from_regex_text(std::regex_replace(Interface::to_regex_text(name), marks, L"")).str();
}

// Gives null for an index past the end. The pointer refers into the live list, so it must not be
// kept across a change to the belongings.
const data::item_t* belonging_at(std::size_t index) {
  const data::item_list_t& items = data::belongings().peek();
  return index < items.items.size() ? &items.items[index] : nullptr;
}

// The action of a usable item that asks for a target: the list of its use kind.
int target_action(const data::unit_record_t& record) {
  // The results are action numbers that decide turns into screens: 11 appraise, 4 extra, 2
  // transfer. 0 means that no target screen applies.
  switch (target_list_kind(record)) {
    case 1:
      return 11;
    case 3:
      return 4;
    case 6:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

itemlike_data_t::text_t shortcuts_menu_t::slot_caption(std::int32_t number, const itemlike_data_t::text_t& text) {
  // Slot 3 with the text "Herb" becomes "3 {00}Herb".
  return text_of(checked_format("%d {00}%s", {number, text.view()}));
}

// ---- An item in the belongings ----

shortcuts_menu_t::have_data_t::have_data_t(system_t& system, const data::item_t& item, std::size_t index,
                                           std::int32_t number)
    : item_data_t(system, item), list(&data::belongings()), index(index) {
  this->number = number;
}

itemlike_data_t::text_t shortcuts_menu_t::have_data_t::caption() const {
  // The name as the item shows it (with its level), its own icon mark giving way to the wearer's face.
  return text_of(checked_format(
      "%d {%02x}%s", {number, wearer_icon(item), std::string_view(without_icon_marks(data::item_name(item, true)))}));
}

// Tries equipping first, then direct use, then the item's skill actions, and the first that fits
// wins. Action 1 means nothing can be done, and decide refuses it.
int shortcuts_menu_t::have_data_t::action_kind() const {
  // 0 marks an action not yet worked out. Each exit below stores a nonzero number, so a later
  // change to the belongings is not noticed until the row is made anew.
  if (action != 0) return action;
  io_t* io = system->io_raw;
  const data::item_t* element = belonging_at(index);
  if (io == nullptr || element == nullptr) return action = 1;
  // Equipment that can be neither put on nor taken off is not refused yet; it goes on to the use
  // checks below.
  if (element->is_equipment()) {
    const std::int32_t player = io->active_player();
    if (element->wearer() == player && io->can_unequip(index, false)) return action = 7;
    if (element->wearer() != player && io->can_equip(index, false)) return action = 6;
  }
  const std::int32_t usable = io->item_use_state(index);
  // A negative state refuses the item outright, a positive one allows direct use, and 0 leaves
  // only the skill actions further down.
  if (usable < 0) return action = 1;
  // A usable item without a target list but with kNoUseBit set falls through to the skill actions,
  // just as state 0 does.
  if (const data::unit_record_t record = element->record(); usable > 0 && record) {
    if (const int target = target_action(record); target != 0) return action = target;
    // Any other usable item (a plain item of use kind 4 too) is used at once.
    if ((record.flags71() & kNoUseBit) == 0) return action = 5;
  }
  if (!io->item_check_43(index, false)) return action = 1;
  // Actions 8, 9 and 10 stand for skill actions 0, 1 and 2. Action 2 is preferred over 1 when
  // item_skill_allowed accepts it; otherwise it is tried last. When none is possible the answer is
  // 9, and item_action decides the outcome.
  if (io->can_item_skill(index, 0)) return action = 8;
  if (io->item_skill_allowed(index, 2)) return action = 10;
  if (io->can_item_skill(index, 1)) return action = 9;
  return action = io->can_item_skill(index, 2) ? 10 : 9;
}

void shortcuts_menu_t::have_data_t::on_focus(focus_list_t& focus) const {
  io_t* io = system->io_raw;
  if (io == nullptr) return;
  const int kind = action_kind();
  if (kind == 5) {
    // The skill is looked up under the item's own id, and an item without such a record shows no
    // preview.
    if (const data::skill_record_t skill = data::find_skill_record_by_id(item.id())) {
      const io_t::preview_t preview = io->skill_targets(skill);
      system->add_focus_objects(focus, help_ref_t{preview.node, preview.flag});
    }
  } else if (kind >= 8 && kind <= 10) {
    // Actions 0, 1 and 2 are the commands 99, 100 and 101.
    add_item_action_preview(*system, *io, item, kind + 91, focus);
  } else if (kind == 2 || kind == 4 || kind == 11) {
    // The marker can be null, and then nothing is pushed.
    if (std::shared_ptr<draw::node_t> around = io->cell_marker()) focus.push_back(std::move(around));
  }
}

int shortcuts_menu_t::have_data_t::decide(itemlike_menu_t& screen, menu2::CMenu2Item*, inputter::state_t& state,
                                          bool) const {
  io_t* io = system->io_raw;
  const int kind = action_kind();
  if (io != nullptr && (kind == 2 || kind == 4 || kind == 11)) {
    // Nothing is used up here: the target screen receives the item's id and its index in the
    // belongings and continues from there.
    const acting_item_t acting{item.id(), index, nullptr};
    std::unique_ptr<itemlike_plugin_t> targets;
    if (kind == 2) {
      targets = std::make_unique<transfer_menu_t::plugin_t>(acting);
    } else if (kind == 4) {
      targets = std::make_unique<extra_menu_t::plugin_t>(acting);
    } else {
      targets = std::make_unique<appraise_menu_t::plugin_t>(acting);
    }
    return screen.open_item_screen(std::move(targets), state) ? io_t::nothing : io_t::not_possible;
  }
  // Starting from not_possible lets a missing io and action 1 share the refusal below.
  int r = io_t::not_possible;
  if (io != nullptr) {
    switch (kind) {
      case 5:
        r = io->use_item(index, &state, nullptr, nullptr);
        break;
      case 6:
        r = io->equip(index, &state);
        break;
      case 7:
        r = io->unequip(index);
        break;
      case 8:
      case 9:
      case 10:
        // Subtracting 8 turns actions 8 to 10 back into the io's numbers 0 to 2.
        r = io->item_action(index, &state, kind - 8);
        break;
      default:
        break;
    }
  }
  // Only not_possible counts as failure; any other result is reported as a turn taken.
  if (r == io_t::not_possible) {
    play_cue("se003");
    return io_t::not_possible;
  }
  state.fresh = 0;
  play_cue("se001");
  return io_t::done_turn_taken;
}

// ---- An item no longer carried ----

shortcuts_menu_t::devoid_data_t::devoid_data_t(system_t& system, const data::item_t& item, std::int32_t number)
    : item_data_t(system, item) {
  this->number = number;
}

itemlike_data_t::text_t shortcuts_menu_t::devoid_data_t::caption() const {
  std::string name = name_of(item.id()).str();
  // The sign is always printed, so level 2 adds " +2" and -1 adds " -1". Level 0 adds nothing.
  if (item.is_equipment() && item.refinement() != 0) name += checked_format(" %+d", {item.refinement()});
  return slot_caption(number, text_of(name));
}

void shortcuts_menu_t::devoid_data_t::on_focus(focus_list_t& focus) const {
  if (system->balloon_viewer) focus.push_back(system->balloon_viewer->item(item, 0));
}

itemlike_data_t::text_t shortcuts_menu_t::empty_data_t::caption() const {
  return slot_caption(number, text_id(kEmptyText));
}

// ---- The list ----

itemlike_plugin_t::text_t shortcuts_menu_t::plugin_t::title() { return text_id(kTitle); }

void shortcuts_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  if (system == nullptr || system->io_raw == nullptr) return;
  system_t& sys = *system;
  io_t& io = *system->io_raw;
  const std::int32_t player = io.active_player();
  const std::vector<std::int32_t> skills = io.player_skills();
  const std::vector<data::skill_ref_t> deviltry = io.deviltry();
  const data::shortcut_table_t table = data::shortcuts();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Each table entry packs two 32-bit halves: the id below and extra data above.
    // 0x0000000210000005 gives id 0x10000005 and extra 2.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(table[i]));
    const auto extra = static_cast<std::int32_t>(static_cast<std::uint32_t>(table[i] >> 32));
    // Slots are numbered 1 to 9 and then 0 for the tenth, so index 0 gives 1 and index 9 gives 0.
    const auto number = static_cast<std::int32_t>((i + 1) % 10);
    // The top byte of the id picks the kind of row: 0x10 is a skill, 0x12 deviltry, and anything
    // else is treated as an item.
    const std::uint32_t top = static_cast<std::uint32_t>(id) >> 24;
    std::shared_ptr<itemlike_data_t> row;
    if (top == kSkillClass) {
      const bool known = std::find(skills.begin(), skills.end(), id) != skills.end();
      if (id == kFlaggedSkillKey) {
        // The player's skill that stands for every flagged one.
        const auto found = first_flagged_shortcut(skills.begin(), skills.end());
        const bool present = found != skills.end();
        // The row acts for the flagged skill that was found; without one it keeps the table's id
        // and is marked as not present.
        row = std::make_shared<skill_data_t<skill_menu_t>>(number, present, sys, present ? *found : id);
      } else if (is_reposition_skill(exact_skill_record(id))) {
        // Here an active valet decides availability, not whether the player's skill list holds the
        // id.
        row = std::make_shared<skill_data_t<repos_menu_t>>(number, has_active_valet(), sys, id);
      } else {
        row = std::make_shared<skill_data_t<skill_menu_t>>(number, known, sys, id);
      }
    } else if (top == kDeviltryClass) {
      const auto found = std::find_if(deviltry.begin(), deviltry.end(), [id](const data::skill_ref_t& ref) {
        // The null test must come first, because the entry is read right after it.
        return ref.entry != nullptr && data::read_skill_entry(ref.entry).skill == id;
      });
      const bool present = found != deviltry.end();
      row = std::make_shared<skill_data_t<devil_menu_t>>(number, present, sys, id, present ? found->flag : true);
    } else {
      const data::item_list_t& items = data::belongings().peek();
      const std::size_t at = data::find_equipment(items, id, extra, player);
      // An index at or past the end means the item is not carried.
      if (at < items.items.size()) {
        row = std::make_shared<have_data_t>(sys, items.items[at], at, number);
      } else if (const data::unit_record_t record = data::find_unit_record(id); record && record.id() == id) {
        data::item_t item(record, 2);
        if (item.is_equipment()) {
          item.set_owner(0);
          // For equipment the upper half of the entry is the refinement level, which the caption
          // then shows.
          item.set_refinement(extra);
        } else {
          // For items that are not equipment the owner field holds the number of pieces, as in
          // buy_pieces, so this makes a single piece.
          item.set_owner(1);
        }
        row = std::make_shared<devoid_data_t>(sys, item, number);
      } else {
        row = std::make_shared<empty_data_t>(sys, number);
      }
    }
    add_row(menu, std::move(row));
  }
}

}  // namespace sorvane::camp
