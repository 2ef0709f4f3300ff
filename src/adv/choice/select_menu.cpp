/*
 * Runs the text choice and the message box as CMenu objects driven by event callbacks. Items from
 * CmdParam gather in the shared state's pending menu; CmdSelect takes that menu over or makes a
 * new one, adds its own options, then places and activates it. Decisions and cancels come back
 * through OnSelectMenuEvent, which fills "Result" and "Code", records the pair and deletes the
 * menu. In a replay CmdSelect takes the next recorded pair instead and CmdParam does nothing. The
 * message box has its own callback and leaves the shared select state alone.
 */
#include "adv/choice/select_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adv/choice/decision_history.h"
#include "adv/engine/lua_script.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/page_text.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "adv/variables/script_variables.h"
#include "app/settings/main_settings.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "core/printf.h"
#include "device/font/message_font_setting.h"
#include "device/input/di_application.h"

namespace {

bool Replaying() { return ScenarioServices().saveRecords->Replaying(); }

// 1.2 times the F size, cut to whole pixels: F = 24 gives 28. PlaceSelectMenu works out its row
// height by the same formula, so the two must change together.
int RowHeight() { return static_cast<int>(1.2 * CurrentMessageSizes().F); }

void SetResult(std::int32_t result, std::int32_t code) {
  SetVar("Result", result);
  SetVar("Code", code);
}

// The DirectInput key of a shortcut character (letters and digits); 0 for others.
int KeyCode(char c) {
  // Key codes run on without gaps along a keyboard row, so the code of a row's first key is
  // enough. For 'd': raised to 'D', third in the row starting at 0x1E, so 0x1E + 2 = 0x20.
  static const char kRows[][11] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int kFirst[] = {0x02, 0x10, 0x1E, 0x2C};
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int r = 0; r < 4; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (kRows[r][i] == c) return kFirst[r] + i;
  // The poll takes 0 as a key that is never down, so a shortcut with another character does
  // nothing.
  return 0;
}

// The decided item: taken in the choice history of the current script, "Result", "Code", the
// history, the backlog, the sound; the menu goes.
void Decide(CMenu* menu, int item) {
  const CMenuItem& it = menu->GetItem(item);
  LuaScript* engine = GetLuaScript();
  if (engine && !engine->frames.empty())
    ScenarioServices().saveRecords->RecordChoice(engine->frames.back().path, SelectMenus().selectNumber, it.value);
  // "Result" is the place in the menu, "Code" the item's own value. With two `_param` items in
  // front, the first option of CmdSelect gives Result 2 and Code 0.
  SetResult(item, it.value);
  RecordDecision({item, it.value});
  // The chosen option is an entry of its own, not a line of the page being prepared.
  if (it.hasText) ScenarioServices().backlog->Record(it.text, "", "", "");
  ScenarioServices().movieSound->PlaySound("se001");
  // Must stay last: `it` may refer into the menu. Callers must not touch the menu after Decide
  // returns.
  delete menu;
}

}  // namespace

SelectMenuState& SelectMenus() {
  static SelectMenuState state;
  return state;
}

// The pending menu is deleted before the state is overwritten, because the destroy handling still
// works on that state. The frame colour goes back to white as well.
void ResetSelectMenus() {
  SelectMenuState& s = SelectMenus();
  delete s.pending;
  s = SelectMenuState{};
}

CSelectMenu* CreateSelectMenu() {
  SelectMenuState& s = SelectMenus();
  auto* menu =
      static_cast<CSelectMenu*>(CMenu::Init(new CSelectMenu, CMenu::kAuto, RowHeight(), OnSelectMenuEvent, nullptr, 0));
  // The pending place and default are used up even when no menu could be made, so they cannot
  // carry over to a later one.
  if (!menu) {
    s.pendingPos[0] = s.pendingPos[1] = 0.5f;
    s.pendingDefault = -1;
    return nullptr;
  }
  // Kept by menu pointer until PlaceSelectMenu needs it; the destroy event removes the entry.
  s.positions[menu] = {s.pendingPos[0], s.pendingPos[1]};
  s.pendingPos[0] = s.pendingPos[1] = 0.5f;
  LOGFONTA font = ReadMessageFontSetting().desc;
  // Face and style come from the player's setting, but the height follows the message size that
  // RowHeight uses, so that text and rows fit together.
  font.lfHeight = CurrentMessageSizes().F;
  menu->SetFont(font);
  menu->frameColour = s.colour;
  if (s.pendingDefault >= 0) menu->current = s.pendingDefault;
  SetEnterCursorVisible(false);
  if (CProcess* battle = FindProcess("Battle"); battle && battle->draw_enabled) menu->flags |= kMenuBlur;
  return menu;
}

// Call this once the items are in. The first Layout gives the `widest` that the centring needs,
// the second applies the place worked out from it.
void PlaceSelectMenu(CMenu* menu) {
  if (CurrentPage().nameTop == 0) ScenarioServices().windowFrame->LoadMessageFrame();
  const int L = static_cast<int>(1.2 * CurrentMessageSizes().F);
  const int m = menu->ItemCount();
  const int limit = ScenarioServices().windowFrame->SelectLimitLine();
  // Shows as many rows as fit above the limit line, less four. With L = 28, top 0 and limit 500,
  // 500 / 28 = 17, so 13 rows at most; a menu of 5 items gets 5. The test on L avoids a division
  // by zero, and the next line raises a negative count to 0.
  const int rows = L > 0 ? std::min(m, static_cast<int>((limit - GameRect.top) / L) - 4) : m;
  menu->reqHeight = L * std::max(0, rows);
  menu->reqWidth = CMenu::kAuto;
  menu->Layout();
  std::pair<float, float> rel{0.5f, 0.5f};
  if (auto it = SelectMenus().positions.find(menu); it != SelectMenus().positions.end()) rel = it->second;
  // 0.5 is the centre, and the difference from it is a share of the game area: 0.75 on a width of
  // 1280 moves the menu 320 pixels to the right.
  menu->reqX = (ScreenWidth - menu->widest) / 2 +
               static_cast<int>(static_cast<float>(GameRect.right - GameRect.left) * (rel.first - 0.5f));
  menu->reqY = (ScreenHeight - menu->reqHeight) / 2 +
               static_cast<int>(static_cast<float>(GameRect.bottom - GameRect.top) * (rel.second - 0.5f));
  menu->Layout();
}

// Decide, cancel and poll can delete the menu, so the caller must not count on it still being
// there after a return of 1.
int OnSelectMenuEvent(CMenu* menu, int event, int item, void*) {
  SelectMenuState& s = SelectMenus();
  switch (event) {
    case kMenuDecide:
      if (item < 0 || item >= menu->ItemCount()) return 0;
      // While the question still types, the press shows it whole; the choice waits for the next.
      if (!AllGlyphsRevealed()) {
        RevealAllGlyphsNow();
        return 1;
      }
      Decide(menu, item);
      return 1;
    case kMenuCancel:
      if (!s.cancelAllowed) return 0;
      // A cancel is recorded as -1, -1 like any decision, so a replay meets it at the same place
      // in the history.
      SetResult(-1, -1);
      RecordDecision({-1, -1});
      ScenarioServices().movieSound->PlaySound("se002");
      delete menu;
      ResetWheelCounter();
      return 1;
    case kMenuPoll: {
      auto* select = dynamic_cast<CSelectMenu*>(menu);
      if (!select || select->keys.empty() || !ScenarioServices().inputConfig->WindowActive()) return 0;
      const DIApplication& in = DIApplication::Instance();
      // Shortcuts without a stored state start as up.
      select->keyWasDown.resize(select->keys.size(), false);
      int chosen = -1;
      // A shortcut fires only on the change from up to down, so a held key does not decide again.
      // The first match in list order wins, but the loop runs on to refresh the state of the
      // others.
      for (std::size_t i = 0; i < select->keys.size(); ++i) {
        const int code = KeyCode(select->keys[i].key);
        const bool down = code != 0 && in.KeyDown(code);
        const int target = select->keys[i].item;
        if (chosen < 0 && down && !select->keyWasDown[i] && target >= 0 && target < select->ItemCount() &&
            !(select->items[static_cast<std::size_t>(target)].flags & kItemUnselectable))
          chosen = target;
        select->keyWasDown[i] = down;
      }
      if (chosen < 0) return 0;
      select->current = chosen;
      Decide(select, chosen);
      return 1;
    }
    // The shared state must not keep the pointer of a menu that is going: `positions` is keyed by
    // it and `pending` may equal it.
    case kMenuDestroy:
      CurrentPage().lineCount = -1;
      s.positions.erase(menu);
      if (s.pending == menu) s.pending = nullptr;
      s.choiceOpen = false;
      ResetWheelCounter();
      CurrentPage().speakerName.clear();
      return 0;
    default:
      return 0;
  }
}

void CmdSelect(std::int32_t number, bool cancel, std::int32_t cursor, const char* const options[16]) {
  SelectMenuState& s = SelectMenus();
  // The lines written before the choice are its question: they go into the window, which stays
  // shown with them while the options are open (a replay lays them out as the page command does).
  CheckPageTexts(sorvane::format("choice %d", number));
  ScenarioServices().saveRecords->RequestSaveSnapshot();
  // Each replayed select uses up one recorded decision. When the history has run out, "Result" and
  // "Code" keep their former values and only a debug line is written.
  if (Replaying()) {
    if (std::optional<Decision> d = Decisions().TakeNext())
      SetResult(d->result, d->code);
    else
      DebugPrintf("Script Loading Error. select(%d)", number);
    return;
  }
  // The pending menu may have gone since `_param` built it, so its pointer is used only while the
  // menu list still holds it.
  CSelectMenu* menu = s.pending && script_menus::IsListed(s.pending) ? s.pending : CreateSelectMenu();
  s.pending = nullptr;
  if (!menu) return;
  s.cancelAllowed = cancel;
  s.choiceOpen = true;
  const int first_option = menu->ItemCount();
  // The first null or empty option ends the list: "A", "B", "", "D" gives two items, with the
  // values 0 and 1.
  for (int i = 0; i < 16 && options[i] && options[i][0]; ++i) {
    const std::string text = " " + std::string(options[i]) + " ";
    MenuItemDesc item;
    item.text = text.c_str();
    item.value = i;
    menu->AddItem(item);
  }
  // Decide stores the choice under this number, so it has to be set before the menu can answer.
  s.selectNumber = number;
  PlaceSelectMenu(menu);
  menu->Activate();
  const int count = menu->ItemCount();
  // The cursor counts the options from 1; the options follow the items `_param` added.
  if (cursor > 0 && count > 0)
    menu->current = std::clamp(first_option + cursor - 1, 0, count - 1);
  else if (s.pendingDefault >= 0 && s.pendingDefault < count)
    menu->current = s.pendingDefault;
  s.pendingDefault = -1;
  ShowMessageWindowNow();
  if (sorvane::settings::MainSettingValues().GetInt("MsgSkipLowCancel") == 0) {
    ScenarioServices().skipAuto->SkipAutoOff();
    ScenarioServices().skipAuto->StopSkipping();
  }
}

// Reads the marks in front of the text, then adds one item. "!&1*Text" becomes the default item,
// with shortcut 1, unselectable, and shown as " Text(1) ".
void CmdParam(const char* text, std::int32_t value, const char*) {
  SelectMenuState& s = SelectMenus();
  if (Replaying()) return;
  if (s.pending && !script_menus::IsListed(s.pending)) s.pending = nullptr;
  if (!s.pending) s.pending = CreateSelectMenu();
  CSelectMenu* menu = s.pending;
  if (!menu) return;
  const char* p = text ? text : "";
  int flags = 0;
  D3DCOLOR colour = 0xFFFFFFFF;
  bool is_default = false, shown_key = false;
  char key = 0;
  for (;;) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == 0) {  // marks only: the menu being built is closed and forgotten
      s.pending = nullptr;
      delete menu;
      return;
    }
    // Letters end the marks at once, and other characters that are no mark end them further down.
    // '@' is 64 itself, so the comparison has to leave it in.
    if (c > 64) break;
    if (c == '!') {
      is_default = true;
    } else if (c == '&') {
      // "&x" and "&+x" show the key in brackets after the text; "&-x" sets the key without showing
      // it.
      shown_key = p[1] != '-';
      if (p[1] == '+' || p[1] == '-') ++p;
      // No key follows: step onto the terminator, so that the next pass treats the text as marks
      // only.
      if (!p[1]) {
        ++p;
        continue;
      }
      key = p[1];
      ++p;
    } else if (c == '*') {
      flags |= kItemUnselectable;
      colour = 0xFF0090FF;
    } else if (c == '+') {
      flags |= kItemCentred;
    } else if (c == '@') {
      flags |= kItemUndecidable;
      colour = 0xFF0090FF;
    } else {
      break;
    }
    ++p;
  }
  std::string shown = " " + std::string(p);
  if (key && shown_key && key >= 0x20 && key < 0x7F) shown += "(" + std::string(1, key) + ")";
  shown += " ";
  MenuItemDesc item;
  item.flags = flags;
  item.text = shown.c_str();
  item.colour = colour;
  item.value = value;
  const int index = menu->AddItem(item);
  if (is_default) s.pendingDefault = index;
  if (key) {
    // Both lists grow together, since the poll reads them by the same index.
    menu->keys.push_back({key, index});
    menu->keyWasDown.push_back(false);
  }
}

namespace {

// Up from the box's first line (or the wheel turned up) opens the backlog over the box, which it
// hides until it closes. Not where the backlog is forbidden, locked or has nothing to show.
int OpenBacklogOverBox() {
  BacklogService& backlog = *ScenarioServices().backlog;
  if (backlog.IsOpen() || !backlog.HasPages() || GetSystemFlag(kFlagBacklogForbidden) ||
      GetSystemFlag(kFlagInterfaceLock))
    return 0;
  return backlog.Open(false) ? 1 : 0;
}

int OnMessageBoxEvent(CMenu* menu, int event, int item, void*) {
  BacklogService& backlog = *ScenarioServices().backlog;
  switch (event) {
    case kMenuDecide:
    case kMenuCancel:
      // Neither while the backlog is open nor while the click that closed it still counts.
      if (backlog.IsOpen() || ScenarioPlay().advance.inputLockTime > 0.0) return 1;
      delete menu;
      return 1;
    case kMenuPageUp:
    case kMenuUp:
      return item <= 0 ? OpenBacklogOverBox() : 0;
    case kMenuDown:
      // Moving down past the last line closes the box by way of the cancel case, so the same
      // backlog and lock test applies.
      if (item == menu->ItemCount() - 1) return OnMessageBoxEvent(menu, kMenuCancel, item, nullptr);
      return 0;
    case kMenuWheel:
      if (backlog.IsOpen()) return 1;
      // For the wheel event `item` carries the turn, not a line: negative is up, positive closes
      // the box.
      if (item < 0) return OpenBacklogOverBox();
      if (item > 0) return OnMessageBoxEvent(menu, kMenuCancel, item, nullptr);
      return 0;
    case kMenuDestroy:
      ResetWheelCounter();
      return 0;
    default:
      return 0;
  }
}

}  // namespace

void CmdMessage(const char* text, bool flag, std::int32_t y) {
  CMenu* menu = CMenu::Init(new CMenu, y, RowHeight(), OnMessageBoxEvent, nullptr, flag ? kMenuDecision : kMenuMessage);
  if (!menu) return;
  if (CProcess* battle = FindProcess("Battle"); battle && battle->draw_enabled) menu->flags |= kMenuBlur;
  // Lines split at CR, LF and "/" (empty lines are skipped).
  const std::string all = text ? text : "";
  std::string joined;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find_first_of("\r\n/", start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    MenuItemDesc item;
    item.flags = 2;
    if (line[0] == '*') {
      item.flags = 10;
      item.colour = 0xFF0090FF;
      line.erase(0, 1);
    } else if (line[0] == '+') {
      item.flags = 6;
      line.erase(0, 1);
    }
    item.text = line.c_str();
    menu->AddItem(item);
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  // The backlog takes the lines without their {...} groups.
  std::string plain;
  // "Hello {x}you" is recorded as "Hello you". A '{' without a closing '}' stays in the text.
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '{') {
      const std::size_t close = joined.find('}', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    plain += joined[i];
  }
  ScenarioServices().backlog->Record(plain, "", "", "");
  ResetWheelCounter();
  menu->Activate();
}
