/*
 * Shows a facility's command list and the menu for what lies on the floor, and turns a decided row
 * into a child screen, a system screen or a change of game data. Both menus store a row's command
 * id, negated when the command is disabled, so on_decide can refuse by sign before it looks at the
 * command. The command menu takes its rows from the facilitator and hands item work to plugins
 * opened through open_item_screen, while the floor menu asks the io which commands are enabled and
 * runs the action there. Load, save and the battle's question can also close the camp.
 */
#include "camp/command_menu.h"

#include <cstdlib>

#include "adv/engine/script_engine.h"
#include "adv/system/system_commands.h"
#include "app/files/path_table.h"
#include "app/shell/messages.h"
#include "battle/commands/battle_process.h"
#include "battle/interface/msgbox.h"
#include "battle/scene/scene_state.h"
#include "camp/acting_item.h"
#include "camp/appraise_menu.h"
#include "camp/balloon_viewer.h"
#include "camp/belongings_menu.h"
#include "camp/buildup_menu.h"
#include "camp/camp_sounds.h"
#include "camp/config_menu.h"
#include "camp/extra_menu.h"
#include "camp/facilities.h"
#include "camp/item_list.h"
#include "camp/makers.h"
#include "camp/party_menu.h"
#include "camp/refine_menu.h"
#include "camp/shop_menus.h"
#include "camp/shortcuts_menu.h"
#include "camp/skill_menus.h"
#include "camp/status_viewer.h"
#include "camp/storage_menus.h"
#include "camp/swap_menu.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/transfer_menu.h"
#include "camp/valet_menu.h"
#include "camp/youkon_menu.h"
#include "camp/youriki_menu.h"
#include "core/numbers.h"
#include "data/items/item_names.h"
#include "data/record_tables.h"
#include "data/state/containers.h"

namespace sorvane::camp {

namespace {

constexpr int kCommandTextSize = 25;
constexpr screen_point_t kCommandPosition{70, 133};
constexpr D3DCOLOR kHeadingColour = 0xff00ffff;
// The items whose target lists the commands 105 (appraise) and 108 (transfer) open.
constexpr std::int32_t kLentAppraisal = 0x6200008;
constexpr std::int32_t kLentTransfer = 0x620001F;
// The int of a row's entry; 0 for any other entry.
std::int32_t entry_int(const any::CAny* entry) {
  const std::int64_t* v = entry ? entry->get_int64() : nullptr;
  return v ? static_cast<std::int32_t>(*v) : 0;
}

// A command whose screen the camp does not have: refused.
bool refuse() {
  play_cue("se003");
  return false;
}

}  // namespace

// A disabled row ignores the colour it was given and turns grey: id 58 disabled is stored as -58,
// which on_decide refuses while abs still finds text 58 for the notice. Ids must therefore be
// positive.
void add_command(widget::menu::menu_t& menu, std::int32_t id, bool enabled, D3DCOLOR colour) {
  menu.add_item(text_id(id).view(), any::CAny(enabled ? id : -id), enabled ? colour : kCommandGrey);
}

// ---- The command menu ----

command_menu_t::command_menu_t(system_t& system, const chain_t& chain) : menu_node_t(system, chain) {
  // The cast comes before rebuild, which takes its rows from the facilitator. For a facilitator
  // that lists no commands it gives null, and the menu then opens without rows.
  facilitator = dynamic_cast<command_facilitator_t*>(system.facilitator_raw);
  if (facilitator != nullptr && facilitator->has_command_help() && system.balloon_viewer)
    balloon_hold = system.balloon_viewer->show();
  rebuild();
}

void command_menu_t::rebuild() {
  // Each rebuild drops the facilitator's earlier result first, so the rows are filled from a clean
  // state and not beside a result left by an older choice.
  if (facilitator != nullptr) facilitator->clear_result();
  open_plain_menu(kCommandTextSize, kCommandPosition, [this](widget::menu::menu_t& m) {
    if (facilitator == nullptr || io == nullptr) return;
    const bool several_players = data::players().get().size() > 1;
    facilitator->fill_commands(*io, several_players, [&m](std::int32_t id, bool enabled, D3DCOLOR colour) {
      add_command(m, id, enabled, colour);
    });
  });
}

void command_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int32_t v = entry_int(entry);
  if (v != 0 && facilitator != nullptr && facilitator->has_command_help() && system->balloon_viewer)
    focus.push_back(system->balloon_viewer->text_id(v));
}

void command_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) {
  const std::int32_t v = entry_int(&value);
  // Catches disabled rows, whose entry is negative, and entries that hold no integer, which
  // entry_int turns into 0. Everything below can rely on a positive id.
  if (v < 1) {
    play_cue("se003");
    Interface::notice_text_id_args(*system, std::abs(v), 0, nullptr);
    return;
  }
  // Null when the facility is not a shop; command 59 then sells in mode 0.
  auto* shop = dynamic_cast<shop_t*>(facilitator);
  switch (v) {
    case 49: {
      const data::floor_objects_t* floor = facilitator != nullptr ? facilitator->pending_result() : nullptr;
      if (floor == nullptr) {
        play_cue("se003");
        return;
      }
      // The new menu gets its own copy of the lists, because the pending result belongs to the
      // facilitator and clear_result can drop it.
      const data::floor_objects_t lists = *floor;
      system_t& sys = *system;
      const chain_t links = chain;
      const bool opened = open_child(
          [&]() -> std::shared_ptr<node_t> { return pre_shared::make_shared<lower_menu_t>(sys, links, lists); }, state);
      play_cue(opened ? "se001" : "se003");
      return;
    }
    case 54:
      load(state);
      return;
    case 55:
      save(state);
      return;
    case 56:
      ask_battle(state);
      return;
    case 57:
      on_cancel(state, flag);
      return;
    case 47:
    case 48:
      open_item_screen(std::make_unique<belongings_menu_t::plugin_t>(v), state);
      return;
    case 58:
      open_item_screen(std::make_unique<refine_menu_t::plugin_t>(), state);
      return;
    case 59:
      // Sells in the mode of the open shop, whereas command 66 below forces mode 2 whatever the
      // facilitator is.
      open_item_screen(std::make_unique<sell_menu_t::plugin_t>(shop != nullptr ? shop->mode : 0), state);
      return;
    case 60:
      open_item_screen(std::make_unique<buy_menu_t::plugin_t>(), state);
      return;
    case 66:
      open_item_screen(std::make_unique<sell_menu_t::plugin_t>(2), state);
      return;
    case 50:
      open_item_screen(std::make_unique<skill_menu_t::plugin_t>(), state);
      return;
    case 51:
      open_item_screen(std::make_unique<devil_menu_t::plugin_t>(), state);
      return;
    case 78:
      open_item_screen(std::make_unique<repos_menu_t::plugin_t>(), state);
      return;
    case 64:
      open_item_screen(std::make_unique<shortcuts_menu_t::plugin_t>(0), state);
      return;
    case 61:
      open_item_screen(std::make_unique<entrust_menu_t::plugin_t>(), state);
      return;
    case 62:
      open_item_screen(std::make_unique<withdraw_menu_t::plugin_t>(), state);
      return;
    case 63:
      open_item_screen(std::make_unique<delivery_menu_t::plugin_t>(), state);
      return;
    case 68:
    case 71:
      // One screen serves both commands: 71 passes 1 and 68 passes 0.
      open_item_screen(std::make_unique<party_menu_t::plugin_t>(v == 71 ? 1 : 0), state);
      return;
    case 95:
      open_item_screen(std::make_unique<valet_menu_t::plugin_t>(), state);
      return;
    case 72:
      open_item_screen(std::make_unique<youkon_menu_t::plugin_t>(*system), state);
      return;
    case 79:
      open_item_screen(std::make_unique<youriki_menu_t::plugin_t>(), state);
      return;
    case 67:
      open_item_screen(std::make_unique<buildup_menu_t::plugin_t>(), state);
      return;
    case 105:
      // No item of the player's is involved here: the plugin gets a fixed item id marked as lent
      // and a null item pointer, so it must not expect an item object. Command 108 does the same.
      open_item_screen(
          std::make_unique<appraise_menu_t::plugin_t>(acting_item_t{kLentAppraisal, acting_item_t::kLent, nullptr}),
          state);
      return;
    case 108:
      open_item_screen(
          std::make_unique<transfer_menu_t::plugin_t>(acting_item_t{kLentTransfer, acting_item_t::kLent, nullptr}),
          state);
      return;
    case 86: {
      system_t& sys = *system;
      const chain_t links = chain;
      const bool opened = open_child(
          [&]() -> std::shared_ptr<node_t> { return pre_shared::make_shared<config_menu_t>(sys, links); }, state);
      // The row is marked only once the child has opened, so a refused open leaves it as it was.
      if (opened && item != nullptr) item->SetMarkedColor();
      play_cue(opened ? "se001" : "se003");
      return;
    }
    default:
      // No other command opens a screen from this menu.
      refuse();
      return;
  }
}

bool command_menu_t::leave_with(std::int32_t request, inputter::state_t& state) {
  // Both tests must pass for the exit request to be used: the facilitator is a full camp, and its
  // no_battle_successor is set. Otherwise false sends load and save on to the system screens.
  auto* camp = dynamic_cast<camp_t*>(facilitator);
  if (camp == nullptr || camp->no_battle_successor == 0) return false;
  // The request is stored before close_all, so that it is already in place for whoever reads the
  // result once the camp has closed.
  camp->result = request;
  play_cue("se001");
  state.fresh = 0;
  close_all();
  return true;
}

void command_menu_t::load(inputter::state_t& state) {
  // The exit request has priority: 2 asks for a load, as 1 does for a save, and the system screen
  // opens only when the camp does not end this way.
  if (leave_with(2, state)) return;
  if (SystemScreensSlot()->OpenLoadMenu(false)) {
    state.fresh = 0;
    play_cue("se001");
  } else {
    play_cue("se003");
  }
}

void command_menu_t::save(inputter::state_t& state) {
  // The snapshot is taken before the two ways of saving part, so both the exit request and the
  // save screen come after it.
  const bool built = battle::take_save_command_snapshot();
  battle::state_dirty() = 0;
  // A save point no load could enter is not offered: the player has been told why.
  if (!built) {
    play_cue("se003");
    return;
  }
  if (leave_with(1, state)) return;
  if (SystemScreensSlot()->OpenSaveMenu(false, false)) {
    state.fresh = 0;
    play_cue("se001");
  } else {
    play_cue("se003");
  }
}

std::function<int(const char* path, const char* label)>& return_title_caller() {
  // The static is built on the first call and returned by reference, so a caller can replace the
  // function for all later uses. It may also be set empty, which leave_to_title treats like a
  // refused call.
  static std::function<int(const char*, const char*)> caller = [](const char* path, const char* label) {
    return CallScript(path, label);
  };
  return caller;
}

void command_menu_t::leave_to_title() {
  if (facilitator != nullptr) facilitator->clear_result();
  // close_all may release the last owner of this menu, so the hold keeps the object alive until
  // the function returns.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  close_all();
  // The battle script takes the game back to the title; without it the shell restarts the game.
  const std::string path = MakeFilePath(7, "%s", "battle");
  const std::function<int(const char*, const char*)>& call = return_title_caller();
  if (!call || call(path.c_str(), "return_title") == 0)
    PostMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(kCmdRestartGame), 0);
}

void command_menu_t::ask_battle(inputter::state_t& state) {
  core::core_t* core = system;
  // The question and the notice after it are answered later, when this menu may be gone. Their
  // callbacks therefore hold it weakly and test it again each time; a strong pointer would keep a
  // closed menu alive.
  const std::weak_ptr<command_menu_t> self = shared_from_this_as<command_menu_t>();
  const std::weak_ptr<Interface::query_msgbox_t> box = Interface::query(
      *system, text_id(44).view(), text_id(45).view(),
      [core, self](bool yes) {
        if (!yes || self.expired()) return;
        // The floor save image is pushed on a yes, before the notice appears; the camp closes only
        // from the notice's own callback.
        battle::push_floor_save_image();
        Interface::notice_text_id(*core, 46, [self]() {
          if (std::shared_ptr<command_menu_t> alive = self.lock()) alive->leave_to_title();
        });
      },
      false);
  // An expired box means that no question was opened, so the fresh input is left alone and the
  // refusal cue plays.
  if (box.expired()) {
    play_cue("se003");
    return;
  }
  play_cue("se001");
  state.fresh = 0;
}

// ---- The floor-object menu ----

lower_menu_t::lower_menu_t(system_t& system, const chain_t& chain, const data::floor_objects_t& floor)
    : menu_node_t(system, chain) {
  // Items come before other objects, and only the first entry of a list is used. With two items
  // and a trap the menu is about the first item; the trap is looked at only when there are no
  // items. With both lists empty the menu gets no rows.
  if (floor.items.empty()) {
    if (!floor.others.empty()) {
      floor_trap = floor.others.front();
      floor_other = floor_trap ? floor_trap.id() : 0;
    }
  } else {
    floor_item = data::make_item(floor.items.front());
    if (system.balloon_viewer) {
      balloon_hold = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
          system.balloon_viewer->sheer(false), system.balloon_viewer->show());
      item_help = system.balloon_viewer->item(*floor_item, 0);
    }
  }
  // The menu stands beside the nearest menu beneath it: x comes from that menu's corner, its
  // laid-out width and an offset of -7, rounded to a whole number. This must precede rebuild,
  // which opens the menu at the anchor. Without such a menu the anchor keeps its default.
  widget::menu::menu_t* opener = nullptr;
  nearest_ancestor_menu(*this, opener);
  if (opener != nullptr) {
    anchor.x = round_half_even_int(offset(menu_corner(*opener).x, static_cast<float>(opener->laid_out_width()), -7.0f));
    anchor.y = 133;
  }
  rebuild();
}

void lower_menu_t::rebuild() {
  // Set afresh on each rebuild and cleared only when the equip row 97 is listed. on_switch_player
  // reads it to choose between notifying the cursor and polling.
  poll_on_switch = true;
  open_plain_menu(kCommandTextSize, anchor, [this](widget::menu::menu_t& m) {
    io_t* data = io;
    // Without an io every test fails, so the rows are still listed but grey and with negated ids.
    auto check = [data](auto&& test) { return data != nullptr && test(*data); };
    if (floor_item) {
      const data::item_t* item = floor_item.get();
      m.add_colored_item(data::item_name(*item, true).view(), kHeadingColour);
      const data::unit_record_t record = item->record();
      // Items whose record is of kind 6 get neither the equip row nor the use row. An item without
      // a record counts as any other kind.
      if (!record || record.kind() != 6) {
        if (item->is_equipment()) {
          add_command(m, 97, check([item](io_t& d) { return d.can_pick_up_and_equip(item); }), kCommandWhite);
          poll_on_switch = false;
        } else {
          add_command(m, 96, check([item](io_t& d) { return d.is_usable_item(item); }), kCommandWhite);
        }
      }
      const bool skill = check([item](io_t& d) { return d.item_check_54(item); });
      // The three rows share one test and stand in the order 99, 101, 100, which is not the order
      // of their ids.
      for (const std::int32_t id : {99, 101, 100}) add_command(m, id, skill, kCommandWhite);
      add_command(m, 103, check([item](io_t& d) { return d.can_pick_up(item); }), kCommandWhite);
      add_command(m, 104, check([item](io_t& d) { return d.check_58(item); }), kCommandWhite);
    } else if (floor_other != 0) {
      m.add_colored_item(name_of(floor_other).view(), kHeadingColour);
      const data::unit_record_t trap = floor_trap;
      add_command(m, 135, check([trap](io_t& d) { return d.has_trap(trap); }), kCommandWhite);
    }
  });
}

void lower_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool) {
  const std::int32_t c = entry_int(&value);
  if (c < 1) {
    play_cue("se003");
    Interface::notice_text_id_args(*system, std::abs(c), 0, nullptr);
    return;
  }
  // Stays -1 when the item or the io is missing or the command has no case, and so ends in the
  // refusal cue with no commit.
  int r = -1;
  bool play_sound = true;
  const data::item_t* item = floor_item.get();
  const bool has_io = io != nullptr;
  switch (c) {
    case 96:
      // An item that needs a target opens its list instead of being used at once. The list then
      // carries on, so nothing below may run for this decision.
      if (item != nullptr && open_target_list(state)) return;
      if (item != nullptr && has_io) r = io->use_floor_item(item, &state, nullptr, nullptr);
      break;
    case 97:
      if (item != nullptr && has_io) r = io->pick_up_and_equip(item, 0, &state);
      break;
    case 99:
    case 100:
    case 101:
      // The last argument numbers the action from zero: 99 gives 0, 100 gives 1 and 101 gives 2.
      if (item != nullptr && has_io) r = io->floor_item_action(item->id(), 0, &state, c - 99);
      break;
    case 103:
      if (item != nullptr && has_io) r = io->pick_up(item, play_sound);
      break;
    case 104:
      open_item_screen(std::make_unique<swap_menu_t::plugin_t>(floor_item), state);
      return;
    case 135:
      if (has_io) r = io->operate_trap(floor_trap);
      // Keeps both cues below silent for the trap, whether it worked or not.
      play_sound = false;
      break;
    default:
      break;
  }
  // The change is committed before apply_result, which may close this menu. Negative results
  // commit nothing.
  if (r >= 0) commit_game_data_change();
  if (play_sound) play_cue(r == -1 ? "se003" : "se001");
  // Keeps the menu alive past apply_result, since the notice after it still reads the system
  // through this object.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  if (!apply_result(r, state)) Interface::notice_text_id_args(*system, c, 0, nullptr);
}

bool lower_menu_t::open_target_list(inputter::state_t& state) {
  const acting_item_t acting{floor_item->id(), 0, floor_item};
  std::unique_ptr<itemlike_plugin_t> list;
  // The record of the item decides the list. Any other kind returns false, and command 96 then
  // uses the item directly.
  switch (target_list_kind(floor_item->record())) {
    case 1:
      list = std::make_unique<appraise_menu_t::plugin_t>(acting);
      break;
    case 3:
      list = std::make_unique<extra_menu_t::plugin_t>(acting);
      break;
    case 6:
      list = std::make_unique<transfer_menu_t::plugin_t>(acting);
      break;
    default:
      return false;
  }
  open_item_screen(std::move(list), state);
  return true;
}

void lower_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int32_t c = entry_int(entry);
  const std::int32_t id = std::abs(c);
  balloon_viewer_t* balloon = system->balloon_viewer.get();
  const bool help = facilitator != nullptr && facilitator->has_command_help();
  if (help && balloon != nullptr) focus.push_back(balloon->text_id(c));
  const data::item_t* item = floor_item.get();
  if (io != nullptr && item != nullptr) {
    // Previews are given for identified items only. Equipment gets the status preview under 97,
    // other items the skill and refine previews under 96, and the actions 99 to 101 have one of
    // their own without that condition.
    if (id == 97 && item->is_identified()) {
      if (auto status = std::dynamic_pointer_cast<status_viewer_t>(system->status_viewer))
        focus.push_back(status->preview(item, true, 0));
    } else if (id == 96 && !item->is_equipment() && item->is_identified()) {
      if (const data::skill_record_t skill = data::find_skill_record_by_id(item->id())) {
        const io_t::preview_t preview = io->skill_targets(skill);
        system->add_focus_objects(focus, help_ref_t{preview.node, preview.flag});
      }
      add_refine_preview(*system, *io, *item, focus);
    } else if (id >= 99 && id <= 101) {
      add_item_action_preview(*system, *io, *item, id, focus);
    }
  }
  // Only commands with at least two texts get this balloon. It includes the item when there is
  // one, and a zero entry, which is no command, is skipped.
  if (balloon != nullptr && id != 0 && text_id_count(id) >= 2) {
    focus.push_back(item != nullptr ? balloon->command_item(id, item) : balloon->text_id(id));
  }
}

void lower_menu_t::on_switch_player(int) {
  // Polls when the equip row is listed; for the other rows the cursor is notified again, so that
  // its help can follow the new player.
  if (poll_on_switch) {
    notify_cursor();
  } else {
    poll();
  }
}

}  // namespace sorvane::camp
