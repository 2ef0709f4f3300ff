/*
 * Lets the player change settings in two menus: the first leads to the key configuration and the
 * battle settings, the second toggles the on-off settings and picks one of four sort modes. Rows
 * carry their meaning in their entry: a positive text id, or -1 to -4 for the sort modes 0 to 3. A
 * choice in the second menu goes through store_main_setting, which sets the value in memory before
 * it turns to the registry, and the menu is then polled. The same poll follows a settings-changed
 * message.
 */
#include "camp/config_menu.h"

#include <regex>
#include <string>
#include <vector>

#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/shell/messages.h"
#include "battle/interface/pad_names.h"
#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/facilities.h"
#include "camp/key_config_menu.h"
#include "camp/makers.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/printf.h"
#include "core/scene/message_hooks.h"

namespace sorvane::camp {

namespace {

constexpr D3DCOLOR kCaptionColour = 0xFF00FFFF;
constexpr int kConfigTitle = 86;
constexpr int kKeyConfigRow = 80;
constexpr int kBattleSettingsRow = 85;
constexpr int kBackRow = 57;
constexpr const char* kSortModeName = "BtlSortMode";
constexpr int kSortModeDefault = 2;
// The on-off settings by their row ids.
struct flag_row_t {
  int row;
  const char* name;
};
// Both the listing and the decision walk this table, so an entry added here gets its row and its
// toggle. The row id needs a text and must stay positive, clear of the sort modes' -1 to -4.
constexpr flag_row_t kFlagRows[] = {{87, "BtlSkipEnable"}, {88, "BtlTextVisible"}, {90, "BtlExclamation"}};
// The right-hand check mark of a setting that is on.
constexpr const char* kCheckMark = "`{20}";

// The labels of the sort modes 0 to 3 and their one help text.
constexpr const char* kSortModeLabels[] = {
    "\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2",
    "\x83_\x83\x93\x83W\x83\x87\x83\x93\x82\xc5\x82\xcd\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2",
    "\x90\xae\x93\xda\x82\xc5\x82\xab\x82\xe9",
    "\x8e\xa9\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb7\x82\xe9",
};
// sort_mode_help cuts this text by its layout: what follows a run of tabs is the entry of one
// mode, in the order 0 to 3, and the last line is the shared note. An edit must keep four tabbed
// entries in that order and put no tabs elsewhere.
constexpr const char* kSortModeHelp =
    "\x93\xb9\x8b\xef\x82\xf0\x90\xae\x93\xda\x82\xb7\x82\xe9\x82\xa9\x82\xc7\x82\xa4\x82\xa9\x82\xf0\x8c\x88\x82\xdf"
    "\x82\xdc\x82\xb7\x81\x42\n\n"
    "\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2\t\t\x90\xae\x93\xda\x83R\x83}\x83\x93\x83h\x82\xaa\x95\x5c\x8e\xa6\x82"
    "\xb3\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42\n"
    "\x83_\x83\x93\x83W\x83\x87\x83\x93\x82\xc5\x82\xcd\x90\xae\x93\xda\x82\xb5\x82\xc8\x82\xa2\t\x83_\x83\x93\x83W"
    "\x83\x87\x83\x93\x93\xe0\x82\xc5\x82\xcd\x90\xae\x93\xda\x83R\x83}\x83\x93\x83h\x82\xaa\x95\x5c\x8e\xa6\x82\xb3"
    "\x82\xea\x82\xdc\x82\xb9\x82\xf1\x81\x42\n"
    "\x90\xae\x93\xda\x82\xc5\x82\xab\x82\xe9\t\t\x90\xae\x93\xda\x83R\x83}\x83\x93\x83h\x82\xaa\x95\x5c\x8e\xa6\x82"
    "\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42\n"
    "\x8e\xa9\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb7\x82\xe9\t\t\x93\xb9\x8b\xef\x88\xea\x97\x97\x82\xf0\x8aJ\x82\xad"
    "\x82\xbd\x82\xd1\x82\xc9\x8e\xa9\x93\xae\x82\xc5\x90\xae\x93\xda\x82\xb5\x82\xdc\x82\xb7\x81\x42\n\n"
    "Shift\x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc8\x82\xaa\x82\xe7\x93\xb9\x8b\xef\x88\xea\x97\x97\x82\xf0\x8aJ\x82"
    "\xa2\x82\xbd\x82\xc6\x82\xab\x82\xcd \x82\xb1\x82\xcc\x90\xdd\x92\xe8\x82\xf0\x96\xb3\x8e\x8b\x82\xb5\x81\x41\x90"
    "\xae\x93\xda\x83R\x83}\x83\x93\x83h\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42";

std::int32_t entry_int(const any::CAny* entry) {
  const std::int64_t* v = entry != nullptr ? entry->get_int64() : nullptr;
  return v != nullptr ? static_cast<std::int32_t>(*v) : 0;
}

bool setting_on(const char* name) { return settings::MainSettingValues().GetInt(name) != 0; }

// "{00} <label>" with the check mark when on.
std::string setting_label(std::string_view label, bool on) {
  // The label is copied into a string because %s needs a terminating null, which a string_view
  // does not promise.
  std::string text = sorvane::format("{00} %s", std::string(label).c_str());
  if (on) text += kCheckMark;
  return text;
}

void add_caption(widget::menu::menu_t& menu, int id) { menu.add_colored_item(text_id(id).view(), kCaptionColour); }

void add_row(widget::menu::menu_t& menu, int id) {
  menu.add_item(text_id(id).view(), any::CAny(std::int64_t{id}), kCommandWhite);
}

}  // namespace

screen_point_t config_position(menu_node_t& screen) {
  menu_node_t* below = nullptr;
  nearest_ancestor_screen(screen, below);
  // With no screen beneath, the default point is used.
  if (below == nullptr) return screen_point_t{};
  // The screen below says where the screens it opens stand.
  const widget::menu::menu_t& opener = *below->menu;
  const float x = below->offset(menu_corner(opener).x, static_cast<float>(opener.laid_out_width()), -7.0f);
  return screen_point_t{round_half_even_int(x), 133};
}

bool store_main_setting(std::string_view name, int value) {
  const std::string key(name);
  // The value in memory changes first, so the choice takes effect even when the registry write
  // below fails.
  settings::MainSettingValues().Set(key, static_cast<DWORD>(value));
  const bool stored = RegistryValueExists(settings::kMainSection, key.c_str());
  // A default that was never stored needs no registry value. If one is stored it must be
  // overwritten even by the default: with default 0 and a stored 1, choosing 0 has to write, or
  // the old 1 would remain.
  if (static_cast<DWORD>(value) == settings::MainSettingDefault(key) && !stored) return true;
  if (WriteRegistryDword(static_cast<DWORD>(value), settings::kMainSection, key.c_str())) return true;
  ErrorPrintf("settings: %s could not be stored; %d holds until the game ends", key.c_str(), value);
  return false;
}

std::pair<basic_string_t<char>, basic_string_t<char>> sort_mode_help(int mode) {
  static const std::wregex tab_entry(L"\t+([^\t\r\n]+)");
  static const std::wregex last_line(L"([^\t\r\n].+)\\s*$");
  static const std::wregex line_breaks(L"[\r\n]+");
  const std::wstring help = Interface::to_regex_text(basic_string_t<char>::from_cstr(kSortModeHelp));
  std::vector<std::wstring> entries;
  // Follows the end of the last tabbed entry, so the search for the note starts after the table
  // and cannot pick up one of its lines.
  std::wstring::const_iterator rest = help.begin();
  for (std::wsregex_iterator it(help.begin(), help.end(), tab_entry), end; it != end; ++it) {
    entries.push_back((*it)[1].str());
    rest = (*it)[0].second;
  }
  std::wstring body;
  // A mode outside the table gets no entry, and its title below is empty too.
  if (mode >= 0 && static_cast<std::size_t>(mode) < entries.size())
    body = with_icon_00(entries[static_cast<std::size_t>(mode)]);
  std::wsmatch note;
  // Mode 2 is shown without the shared note. The other modes get it on a new line after their
  // entry.
  if (mode != 2 && std::regex_search(rest, help.cend(), note, last_line)) {
    if (!body.empty()) body += L"\n";
    body += note[1].str();
  }
  // A whole run of line breaks becomes a single "/{00}", and so does the one just added: an entry
  // and its note end up as the entry, "/{00}", then the note.
  body = std::regex_replace(body, line_breaks, L"/{00}");
  const char* title = mode >= 0 && mode < 4 ? kSortModeLabels[mode] : "";
  return {basic_string_t<char>::from_cstr(title), Interface::from_regex_text(body)};
}

// ---- The configuration menu ----

config_menu_t::config_menu_t(system_t& system, const chain_t& chain) : menu_node_t(system, chain) {
  if (system.balloon_viewer) balloon_hold = system.balloon_viewer->show();
  // The position must be known before rebuild, which opens the menu there.
  position = config_position(*this);
  rebuild();
}

void config_menu_t::rebuild() {
  open_plain_menu(20, position, [](widget::menu::menu_t& m) {
    add_caption(m, kConfigTitle);
    for (const int id : {kKeyConfigRow, kBattleSettingsRow, kBackRow}) add_row(m, id);
  });
}

void config_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  const std::int32_t id = entry_int(entry);
  if (id > 0 && system->balloon_viewer) focus.push_back(system->balloon_viewer->text_id(id));
}

void config_menu_t::on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) {
  const std::int32_t id = entry_int(&value);
  if (id == kBackRow) {
    on_cancel(state, flag);
    return;
  }
  if (id != kKeyConfigRow && id != kBattleSettingsRow) {
    play_cue("se003");
    return;
  }
  system_t& owner = *system;
  const chain_t links = chain;
  // One maker serves both rows, since only the two ids let through above reach it: the key
  // configuration for its own row, the battle settings for the other.
  const bool opened = open_child(
      [&]() -> std::shared_ptr<node_t> {
        if (id == kKeyConfigRow) return pre_shared::make_shared<key_config_menu_t>(owner, links);
        return pre_shared::make_shared<any_config_menu_t>(owner, links);
      },
      state);
  if (opened && item != nullptr) item->SetMarkedColor();
  play_cue(opened ? "se001" : "se003");
}

// ---- The battle settings ----

any_config_menu_t::any_config_menu_t(system_t& system, const chain_t& chain) : menu_node_t(system, chain) {
  if (system.balloon_viewer) balloon_hold = system.balloon_viewer->show();
  position = config_position(*this);
  rebuild();
}

void any_config_menu_t::rebuild() {
  open_config_menu(position, [](widget::menu::menu_t& m) {
    add_caption(m, kBattleSettingsRow);
    // The check mark, a segment of its own, stands at the right of the row.
    for (const flag_row_t& row : kFlagRows)
      m.add_item(setting_label(text_id(row.row).view(), setting_on(row.name)), any::CAny(std::int64_t{row.row}),
                 kCommandWhite);
    // The check mark follows the stored number, so a value outside 0 to 3 marks none of the four
    // modes.
    const int mode = settings::MainSettingValues().GetInt(kSortModeName);
    // Sort modes are stored as -1 minus the mode, which keeps mode 0 apart from an empty entry:
    // mode 0 gives -1 and mode 3 gives -4. The same formula turns them back, as -1 - (-4) is 3.
    for (int m_index = 0; m_index < 4; ++m_index)
      m.add_item(setting_label(kSortModeLabels[m_index], m_index == mode), any::CAny(std::int64_t{-1 - m_index}),
                 kCommandWhite);
    m.add_item_ex(-1, text_id(kBackRow).view(), any::CAny(std::int64_t{kBackRow}), kCommandWhite);
  });
  // Rebuild can run many times but hooks the message only once. The menu owns the hook, so the
  // callback holds the menu weakly; a strong pointer would make the two keep each other alive. A
  // menu that is no longer owned is not polled.
  if (!settings_hook) {
    const std::weak_ptr<any_config_menu_t> self = shared_from_this_as<any_config_menu_t>();
    settings_hook = core::hook_message(*system, kMsgSettingsChanged, [self]() {
      if (std::shared_ptr<any_config_menu_t> alive = self.lock(); alive && alive->owned()) alive->poll();
    });
  }
}

void any_config_menu_t::on_focus(const any::CAny* entry, focus_list_t& focus) {
  balloon_viewer_t* balloon = system->balloon_viewer.get();
  if (balloon == nullptr) return;
  const std::int32_t id = entry_int(entry);
  if (id > 0) {
    focus.push_back(balloon->text_id(id));
  } else if (id <= -1 && id >= -4) {
    const auto [title, body] = sort_mode_help(-1 - id);
    focus.push_back(balloon->text(title, body));
  }
}

void any_config_menu_t::store_flag(std::string_view name, bool on) {
  // The result is not needed here: a failed registry write has been logged, and the value already
  // holds in memory for the poll that follows.
  store_main_setting(name, on ? 1 : 0);
  poll();
  play_cue("se001");
}

void any_config_menu_t::store_sort_mode(int mode) {
  store_main_setting(kSortModeName, mode);
  poll();
  play_cue("se001");
}

void any_config_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny& value, inputter::state_t& state, bool flag) {
  const std::int32_t id = entry_int(&value);
  // Polling or cancelling may release this menu, so it is held until the decision is done.
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  if (id == kBackRow) {
    // The hook goes before the menu closes, so a settings message cannot poll it on its way out.
    settings_hook.reset();
    on_cancel(state, flag);
    return;
  }
  for (const flag_row_t& row : kFlagRows) {
    if (row.row == id) {
      store_flag(row.name, !setting_on(row.name));
      return;
    }
  }
  if (id <= -1 && id >= -4) {
    store_sort_mode(-1 - id);
    return;
  }
  // Reached by entries that are no setting, such as the 0 that entry_int gives for a row without
  // an integer.
  play_cue("se003");
}

}  // namespace sorvane::camp
