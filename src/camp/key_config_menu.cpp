/*
 * Lets the player change one binding at a time. Three screens follow one another: the device
 * choice, the list of actions for that device, and a node that waits for the press, with the
 * device and the action handed down through the constructors. They share one KEYCFG table, which
 * the functions in key_bindings read and change by walking its slots with battle::visit_bindings;
 * a callback that answers true ends the walk. The screens alter the table first and then call
 * commit, which links shared keys anew and saves. The list shows the result because a screen that
 * opened a child is rebuilt when it becomes active again.
 */
#include "camp/key_config_menu.h"

#include <algorithm>
#include <string>

#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "battle/interface/msgbox.h"
#include "battle/interface/pad_names.h"
#include "battle/scene/key_table_walks.h"
#include "battle/services/reserved_keys.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/config_menu.h"
#include "camp/facilities.h"
#include "camp/makers.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "core/log.h"
#include "core/printf.h"
#include "device/input/di_application.h"

namespace sorvane::camp {

namespace {

constexpr D3DCOLOR kCaptionColour = 0xFF00FFFF;
constexpr int kKeyConfigTitle = 80;
constexpr int kKeyboardText = 81;
constexpr int kPadText = 82;
constexpr int kClearRow = 83;
constexpr int kRestoreRow = 84;
constexpr int kBackRow = 57;
constexpr int kUnboundText = 25;
// Shares the value column of the target list with the action numbers and with 0 for the back row,
// so it has to be a number that no action uses.
constexpr std::int64_t kRestoreValue = std::int64_t{INT_MIN};
constexpr int kActionNameGroup = 4;
constexpr int kKeyNameGroup = 5;
constexpr int kPadNameGroup = 6;
constexpr int kEscapeKey = 1;
// Buttons run from 0 to 31 and are stored as 1 to 32, which leaves 0 in a slot to mean that
// nothing is bound.
constexpr int kPadButtons = 32;

// The target list: the actions in order, and the device that does not list them (0: none).
struct target_group_t {
  // The arrays behind these lists live as long as the namespace-scope table below. A group built
  // as a local and returned from a function would be left with a dangling list.
  std::initializer_list<int> actions;
  int hidden_on;
};
// The order here is the order of the rows on screen. The keyboard skips no group and gets 2 + 8 +
// 11 + 10 = 31 actions; the pad skips the second and fourth and gets 2 + 11 = 13.
const target_group_t target_groups[] = {
    {{2, 3}, 0},
    {{51, 50, 53, 52, 54, 57, 56, 55}, kPadDevice},
    {{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0},
    {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, kPadDevice},
};

// A missing entry and one that holds no 64-bit integer both give 0, so a menu read through this
// function must not use 0 for a row of its own. The target list does use 0 and reads its values
// directly.
std::int32_t entry_int(const any::CAny* entry) {
  const std::int64_t* v = entry != nullptr ? entry->get_int64() : nullptr;
  return v != nullptr ? static_cast<std::int32_t>(*v) : 0;
}

int device_text(int device) { return device == kPadDevice ? kPadText : kKeyboardText; }

bool pad_connected() { return DIApplication::Instance().PadPresent(); }

// The name of a keyboard key; a key the texts do not name is named by its code.
basic_string_t<char> key_name(int key) {
  basic_string_t<char> name = battle::bt_text(kKeyNameGroup, key);
  // For example, key 29 without a text becomes "0x1D".
  if (name.empty()) name = basic_string_t<char>::create(sorvane::format("0x%02X", key));
  return name;
}

// The first key (keyboard) or 0-based button (pad) the action holds; -1 when it holds none.
int bound_code(data::KEYCFG& config, int device, int action) {
  int found = -1;
  battle::visit_bindings(config, device, [device, action, &found](int kind, std::uint8_t& code) {
    if (kind != action || code == 0) return false;
    // Pad codes are stored one higher than the button, so a stored 1 is button 0. That makes 0 a
    // real answer, and only a negative result means that nothing is held.
    found = device == kPadDevice ? code - 1 : code;
    return true;
  });
  return found;
}

// The name of a pad button laid out for the connected pad.
basic_string_t<char> pad_text(basic_string_t<char> text) {
  if (pad_connected()) Interface::layout_text(text);
  return text;
}

// The help of an action: its name as title, its description as body.
std::shared_ptr<void> action_help_of(system_t& system, int action) {
  if (!system.balloon_viewer) return nullptr;
  return system.balloon_viewer->text(battle::bt_text(kActionNameGroup, action),
                                     battle::bt_text_at(kActionNameGroup, action, 1));
}

void add_caption(widget::menu::menu_t& menu, std::string_view text) { menu.add_colored_item(text, kCaptionColour); }

bool glide_under_way() {
  // A negative x in the target counts as no glide, whatever the setting says.
  return settings::MainSettingValues().GetInt("CursorAutoMove") != 0 && PointerGlideTarget.x >= 0.0;
}

}  // namespace

// ---- The questions on the bindings ----

namespace key_bindings {

bool has_binding(data::KEYCFG& config, int device, int action) {
  // One filled slot is enough, and the walk ends there with true.
  return battle::visit_bindings(config, device,
                                [action](int kind, std::uint8_t& code) { return kind == action && code != 0; });
}

bool clear_binding(data::KEYCFG& config, int device, int action) {
  bool changed = false;
  battle::visit_bindings(config, device, [action, &changed](int kind, std::uint8_t& code) {
    if (kind == action && code != 0) {
      code = 0;
      changed = true;
    }
    // Walks on after a hit, since an action may have more than one slot and all of them have to be
    // emptied.
    return false;
  });
  return changed;
}

bool bind(data::KEYCFG& config, int device, int action, int code) {
  // Zero is refused because it is the mark of an empty slot, and 255 is the largest code that fits
  // into the stored byte.
  if (device == kKeyboardDevice && (code < 1 || code > 255 || battle::is_reserved_key(code))) return false;
  if (device == kPadDevice && (code < 0 || code >= kPadButtons)) return false;
  // Button 0 is stored as 1 and button 31 as 32; keyboard codes are stored as they are.
  const auto value = static_cast<std::uint8_t>(device == kPadDevice ? code + 1 : code);
  bool given = false;
  battle::visit_bindings(config, device, [action, value, &given](int kind, std::uint8_t& held) {
    if (kind == action) {
      // Every slot of the action gets the same code. If the walk for this device meets no slot of
      // the action, nothing is written and the result stays false.
      held = value;
      given = true;
    }
    return false;
  });
  return given;
}

void release(data::KEYCFG& config, int device, int code, const std::vector<int>& actions) {
  const int value = device == kPadDevice ? code + 1 : code;
  battle::visit_bindings(config, device, [&actions, value](int kind, std::uint8_t& held) {
    // Actions outside the list keep the code, so a key may stay shared. If the list names the
    // action that was just bound, that one loses the code too, which is why the callers bind again
    // afterwards.
    if (held == value && std::find(actions.begin(), actions.end(), kind) != actions.end()) held = 0;
    return false;
  });
}

void copy_part(data::KEYCFG& config, const data::KEYCFG& from, int device) {
  // The walk hands out writable references, so the constant table is copied and the copy is
  // walked.
  data::KEYCFG source;
  source.assign(from);
  std::vector<std::uint8_t> codes;
  battle::visit_bindings(source, device, [&codes](int, std::uint8_t& code) {
    codes.push_back(code);
    return false;
  });
  std::size_t next = 0;
  battle::visit_bindings(config, device, [&codes, &next](int, std::uint8_t& code) {
    // The codes are matched by position alone. This relies on both walks visiting the same number
    // of slots in the same order for the device; there is no check on the index.
    code = codes[next++];
    return false;
  });
}

bool commit(data::KEYCFG& config) {
  // The links belong to the bindings before the change, so they are cleared before new ones are
  // made from the codes now in the table. Both steps come before the save.
  config.clear_overlaps();
  config.rebuild_overlaps();
  if (config.save()) return true;
  ErrorPrintf("key settings: save\\save%03d.dat could not be written; the new keys hold until the game ends",
              data::kKeyConfigFileNumber);
  return false;
}

}  // namespace key_bindings

std::vector<int> key_config_targets(int device) {
  std::vector<int> out;
  for (const target_group_t& group : target_groups) {
    if (group.hidden_on == device) continue;
    out.insert(out.end(), group.actions.begin(), group.actions.end());
  }
  return out;
}

// ---- The screens ----

key_config_base_t::key_config_base_t(system_t& system, const chain_t& chain)
    : menu_node_t(system, chain), config(&data::KEYCFG::instance()) {
  // Kept in a member so that the hold on the balloon lasts as long as the screen does.
  if (system.balloon_viewer) balloon_hold = system.balloon_viewer->show();
}

key_config_menu_t::key_config_menu_t(system_t& system, const chain_t& chain) : key_config_base_t(system, chain) {
  // The position has to be known before rebuild, which hands it to the menu. Building from the
  // constructor relies on the screen being made with pre_shared::make_shared, because open_menu
  // already asks for a shared handle to it.
  position = config_position(*this);
  rebuild();
}

void key_config_menu_t::rebuild() {
  open_plain_menu(20, position, [](widget::menu::menu_t& m) {
    add_caption(m, text_id(kKeyConfigTitle).view());
    m.add_item(text_id(kKeyboardText).view(), any::CAny(std::int64_t{kKeyboardDevice}), kCommandWhite);
    m.add_item(text_id(kPadText).view(), any::CAny(std::int64_t{kPadDevice}), kCommandWhite);
    // The back row is -1 and not 0, because entry_int answers 0 for an entry without a number.
    m.add_item(text_id(kBackRow).view(), any::CAny(std::int64_t{-1}), kCommandWhite);
  });
}

void key_config_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int32_t v = entry_int(entry);
  const int help = v == kKeyboardDevice ? kKeyboardText : v == kPadDevice ? kPadText : v == -1 ? kBackRow : 0;
  if (help != 0 && system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(help));
}

void key_config_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state,
                                  bool flag) {
  const std::int32_t v = entry_int(&value);
  // The back row ends up here, as does any value that is not one of the two devices.
  if (v != kKeyboardDevice && v != kPadDevice) {
    on_cancel(state, flag);
    return;
  }
  system_t& owner = *system;
  const chain_t links = chain;
  // The maker runs before open_child returns, so it can refer to these locals.
  const bool opened = open_child(
      [&]() -> std::shared_ptr<node_t> { return pre_shared::make_shared<kc_targets_menu_t>(owner, links, v); }, state);
  if (opened && item != nullptr) item->SetMarkedColor();
  play_cue(opened ? "se001" : "se003");
}

kc_targets_menu_t::kc_targets_menu_t(system_t& system, const chain_t& chain, int device_id)
    : key_config_base_t(system, chain), device(device_id) {
  position = config_position(*this);
  rebuild();
}

void kc_targets_menu_t::rebuild() {
  open_menu(20, position, 15, 380, true, [this](widget::menu::menu_t& m) {
    m.set_header(text_id(device_text(device)).view(), kCaptionColour);
    for (const int action : key_config_targets(device)) {
      // Four cases follow. A text is shown as it is on the keyboard and laid out first on the pad.
      // Without a text, a held code is shown by number: a stored pad code of 32 appears as "31",
      // and keyboard code 200 as "0xC8" if key_name finds no text either. With neither text nor
      // code, the row says that it is unbound.
      basic_string_t<char> bound = config->key_text(device, action);
      const int code = bound.empty() ? bound_code(*config, device, action) : -1;
      if (code >= 0) {
        // A key or button the texts do not name is shown by its code.
        bound = device == kPadDevice ? basic_string_t<char>::create(sorvane::format("%d", code)) : key_name(code);
      } else if (bound.empty()) {
        bound = text_id(kUnboundText);
      } else if (device == kPadDevice) {
        bound = pad_text(bound);
      }
      m.add_pair(battle::bt_text(kActionNameGroup, action).view(), bound.view(), any::CAny(std::int64_t{action}),
                 kCommandWhite);
    }
    m.add_pair(text_id(kRestoreRow).view(), "", any::CAny(kRestoreValue), kCommandWhite);
    m.add_pair(text_id(kBackRow).view(), "", any::CAny(std::int64_t{0}), kCommandWhite);
  });
}

void kc_targets_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int64_t* v = entry != nullptr ? entry->get_int64() : nullptr;
  // The value is read directly here, because entry_int would turn a row without a value into 0,
  // the back row.
  if (v == nullptr || !system->balloon_viewer) return;
  if (*v == kRestoreValue) {
    focus.push_back(system->balloon_viewer->text_id(kRestoreRow));
  } else if (*v == 0) {
    focus.push_back(system->balloon_viewer->text_id(kBackRow));
  } else {
    focus.push_back(action_help_of(*system, static_cast<int>(*v)));
  }
}

void kc_targets_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state,
                                  bool flag) {
  const std::int64_t* v = value.get_int64();
  if (v == nullptr) return;
  if (*v == 0) {
    on_cancel(state, flag);
    return;
  }
  if (*v == kRestoreValue) {
    play_cue("se001");
    // The callback below captures this handle, so the help text is held as long as the question
    // holds its callback.
    std::shared_ptr<void> help = system->balloon_viewer ? system->balloon_viewer->text_id(kRestoreRow) : nullptr;
    // The question can outlast the list, so its callback must not own the screen. The lock covers
    // a screen that has been destroyed, and owned() one that is only still held by somebody after
    // it was closed.
    const std::weak_ptr<kc_targets_menu_t> self = shared_from_this_as<kc_targets_menu_t>();
    Interface::query_text(
        *system, text_id_format(343, {text_id(device_text(device)).view()}).str(),
        [self, help](bool yes) {
          if (std::shared_ptr<kc_targets_menu_t> alive = self.lock(); alive && alive->owned())
            alive->answer_restore(yes);
        },
        true);
    // Uses up the press, so that code testing state.fresh afterwards does not act on it again.
    state.fresh = 0;
    return;
  }
  const int action = static_cast<int>(*v);
  system_t& owner = *system;
  const chain_t links = chain;
  const int on = device;
  const bool opened = open_child(
      [&]() -> std::shared_ptr<node_t> {
        return pre_shared::make_shared<kc_reception_node_t>(owner, links, on, action);
      },
      state);
  if (opened && item != nullptr) item->SetMarkedColor();
  play_cue(opened ? "se001" : "se003");
}

void kc_targets_menu_t::answer_restore(bool yes) {
  if (!yes) {
    // Nothing has changed, so there is no rebuild; the row under the cursor only gets its help
    // back.
    notify_cursor();
    if (menu && settings::MainSettingValues().GetInt("CursorAutoMove") != 0) menu->request_reshow();
    return;
  }
  if (device != kKeyboardDevice && device != kPadDevice) {
    play_cue("se003");
    return;
  }
  data::KEYCFG defaults;
  defaults.set_defaults();
  // Only this device's slots are taken from the defaults, so restoring the pad leaves the keyboard
  // bindings alone, and the other way round.
  key_bindings::copy_part(*config, defaults, device);
  key_bindings::commit(*config);
  // Builds the list again with the restored names while keeping the cursor row and the scroll
  // position.
  poll();
  Interface::notice(*system, text_id_format(344, {text_id(device_text(device)).view()}).view(), nullptr);
}

// ---- Waiting for the key ----

kc_reception_node_t::kc_reception_node_t(system_t& system, const chain_t& chain, int device_id, int action_id)
    : key_config_base_t(system, chain), device(device_id), action(action_id) {
  action_help = action_help_of(system, action);
  rebuild();
}

void kc_reception_node_t::activate(bool first) {
  // The node joins the input list once only, though activate runs again for later builds. The menu
  // is different: the base class pushes it each time, because each build makes a new one.
  if (first)
    system->inputters().push_derived(
        std::static_pointer_cast<inputter::node_t>(shared_from_this_as<kc_reception_node_t>()));
  key_config_base_t::activate(first);
}

void kc_reception_node_t::rebuild() {
  // In the default place: beside the target list it would leave the screen.
  open_centered_menu([this](widget::menu::menu_t& m) {
    const basic_string_t<char>& name = battle::bt_text(kActionNameGroup, action);
    add_caption(m, text_id_format(device == kPadDevice ? 339 : 338, {name.view()}).view());
    // An action without a binding gets the negated value. The row is grey but still carries a
    // value, so it can show its help, and deciding on it falls through to the refusal sound.
    const bool bound = key_bindings::has_binding(*config, device, action);
    m.add_item(text_id(kClearRow).view(), any::CAny(std::int64_t{bound ? kClearRow : -kClearRow}),
               bound ? kCommandWhite : kCommandGrey);
    m.add_item(text_id(kBackRow).view(), any::CAny(std::int64_t{kBackRow}), kCommandWhite);
  });
  DIApplication::Instance().Refresh();
  // Set after the menu is built, so that the cursor notice which open_menu sends during the first
  // build does not reach the help code in on_focus.
  ready = true;
}

menu2::Input_ID kc_reception_node_t::filter_input(menu2::Input_ID, bool, bool from_mouse) {
  // The hook that calls this passes any answer other than kInputNone on in place of the direction
  // handling. Keyboard input therefore does not steer the menu while its keys are being captured.
  if (device == kKeyboardDevice && !from_mouse) return static_cast<menu2::Input_ID>(-1);
  return menu2::kInputNone;
}

void kc_reception_node_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  // While the pointer glides to its target, the rows it touches on the way must not change the
  // help.
  if (!ready || glide_under_way() || !system->balloon_viewer) return;
  const std::int32_t v = entry_int(entry);
  // The help of the action stays up at first, and the back row does not replace it. Once the clear
  // row has had the focus, the flag is false and the back row shows its own help.
  if (v == kBackRow && !action_help_shown) {
    focus.push_back(system->balloon_viewer->text_id(kBackRow));
  } else if (v == kClearRow || v == -kClearRow) {
    action_help_shown = false;
    focus.push_back(system->balloon_viewer->text_id(kClearRow));
  }
}

void kc_reception_node_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool flag) {
  // The flag tells whether the mouse decided. A key that would decide in other menus is a
  // candidate for binding here, so only a click counts on the keyboard screen.
  if (device == kKeyboardDevice && !flag) return;
  const std::int32_t v = entry_int(&value);
  if (v == kBackRow) {
    on_cancel(state, flag);
    return;
  }
  // When the action holds nothing, clear_binding answers false and control reaches the refusal
  // sound without a save.
  if (v == kClearRow && key_bindings::clear_binding(*config, device, action)) {
    key_bindings::commit(*config);
    play_cue("se001");
    state.fresh = 0;
    suicide();
    return;
  }
  play_cue("se003");
}

bool kc_reception_node_t::try_key(int key) {
  const data::KEYCFG::check_t check = config->check_key(action, key);
  if (!check.allowed) {
    Interface::notice(*system, text_id_format(340, {key_name(key).view()}).view(), nullptr);
    play_cue("se003");
    return false;
  }
  // The first bind tests whether the key can be given at all, before any other action loses it.
  // The release then takes the key from the actions in check.users. The second bind writes it
  // again in case this action was among them. With users {5}, binding key 30 to action 4 leaves 30
  // on action 4 and empties the slots of action 5 that held it.
  if (key_bindings::bind(*config, kKeyboardDevice, action, key)) {
    key_bindings::release(*config, kKeyboardDevice, key, check.users);
    if (key_bindings::bind(*config, kKeyboardDevice, action, key)) return true;
  }
  play_cue("se003");
  return false;
}

bool kc_reception_node_t::try_button(int button) {
  const data::KEYCFG::check_t check = config->check_pad_button(action, button);
  if (!check.allowed) {
    const basic_string_t<char> name = pad_text(battle::bt_text(kPadNameGroup, button));
    Interface::notice(*system, text_id_format(341, {name.view()}).view(), nullptr);
    play_cue("se003");
    return false;
  }
  // The same three steps as in try_key: test by binding, take the button from the listed users,
  // then bind again.
  if (key_bindings::bind(*config, kPadDevice, action, button)) {
    key_bindings::release(*config, kPadDevice, button, check.users);
    if (key_bindings::bind(*config, kPadDevice, action, button)) return true;
  }
  play_cue("se003");
  return false;
}

void kc_reception_node_t::input(inputter::state_t& state) {
  if (!state.first_sub_step) return;
  const DIApplication& keys = DIApplication::Instance();
  // Asked again before each key or button, because try_key and try_button may open a notice. Once
  // the menu is no longer in front, the rest of the scan is dropped.
  const auto listening = [&] { return state.fresh != 0 && menu && menu->is_front(); };
  if (device == kKeyboardDevice) {
    // Starts at 1 because code 0 stands for an empty slot.
    for (int key = 1; key < 256 && listening(); ++key) {
      if (!keys.KeyTrigger(key)) continue;
      // Escape leaves the keyboard screen without a change, so it does not get as far as try_key.
      if (key == kEscapeKey) {
        // Keeps the node alive through suicide() until this method returns.
        std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
        play_cue("se002");
        state.fresh = 0;
        suicide();
        return;
      }
      if (try_key(key)) {
        finish(state);
        return;
      }
    }
  } else if (device == kPadDevice) {
    for (int button = 0; button < kPadButtons && listening(); ++button) {
      // A refused button does not end the scan by itself; the next one is tried as long as the
      // menu is still listening.
      if (keys.PadButtonTrigger(button) && try_button(button)) {
        finish(state);
        return;
      }
    }
  }
}

void kc_reception_node_t::finish(inputter::state_t& state) {
  // The node may lose its last owner in suicide(), so it is held here, and the callers return at
  // once without touching it. The table is committed before the node closes.
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  key_bindings::commit(*config);
  play_cue("se001");
  state.fresh = 0;
  suicide();
}

}  // namespace sorvane::camp
