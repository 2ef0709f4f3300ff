/*
 * Builds script menus, places them on the screen, moves their cursor and keeps the shared list of
 * them with one active menu. A menu enters the list when constructed; Init then sets it up, asks
 * its owner and gives it the default frames and font. Added items widen and lengthen it, and
 * Layout turns the sums into rectangles. Owners hear of changes through one callback, whose answer
 * can refuse a setup or suppress a follow-up event. Pointers to menus sit in the list, the hidden
 * record and the active field, so the destructor has to clear each of them.
 */
#include "adv/menus/script_menu.h"

#include <algorithm>
#include <cstring>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/bokeh/bokeh.h"
#include "menu2/widget/widgets.h"

namespace {

int WheelRest() { return static_cast<int>(DIApplication::Instance().wheelPosition); }

int Width(const texture_ref& t) { return t ? t->image_width : 0; }
int Height(const texture_ref& t) { return t ? t->image_height : 0; }

void ReadMetricsOnce() {
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.metricsRead) return;
  // Set before the attempt, so a missing file is looked for only once and the metrics keep their
  // defaults.
  g.metricsRead = true;
  const std::string path = MakeFilePath(5, "mainFrame");
  std::size_t size = 0;
  FileBuffer file = path.empty() || !LocateFile(path) ? FileBuffer{} : LoadFile(path, &size);
  if (file) g.metrics = ParseMenuFrameMetrics(reinterpret_cast<const std::uint8_t*>(file.data()), size);
}

}  // namespace

ScriptMenuGlobals& ScriptMenus() {
  static ScriptMenuGlobals globals;
  return globals;
}

MenuFrameMetrics ParseMenuFrameMetrics(const std::uint8_t* bytes, std::size_t size) {
  MenuFrameMetrics m;
  menu2::main_frame_data_t words{};
  if (!menu2::ParseMainFrameData(bytes, size, &words)) return m;
  m.edgeWidth = words[0];
  m.edgeHeight = words[1];
  for (int i = 0; i < 4; ++i) m.inset[i] = words[2 + i];
  m.thumb[0] = words[6];
  m.thumb[1] = words[7];
  m.upArrow[0] = words[8];
  m.upArrow[1] = words[9];
  m.downArrow[0] = words[10];
  m.downArrow[1] = words[11];
  return m;
}

// The number goes before the extension: "a/frame.png" with 2 becomes "a/frame2.png". A dot in a
// directory name does not count, so "a.b/frame" becomes "a.b/frame2".
std::string NumberedFrameName(const std::string& path, int i) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!has_ext) return path + std::to_string(i);
  return path.substr(0, dot) + std::to_string(i) + path.substr(dot);
}

void LoadNumberedFrames(texture_ref (&out)[5], const char* path) {
  for (int i = 0; i < 5; ++i) {
    // Emptied first, so a null path clears the whole set and a missing image leaves no old one
    // behind.
    out[i].reset();
    if (!path || !*path) continue;
    const std::string name = NumberedFrameName(path, i);
    if (LocateFile(name)) out[i] = menu2::GetTexture(name);
  }
}

void SetMenuDefaultFrame(const char* path) { LoadNumberedFrames(ScriptMenus().defaultFrames, path); }

void DismissMenuBalloon() {
  ScriptMenuGlobals& g = ScriptMenus();
  g.hoverTime = 0.0;
  // The same rest as the toolkit's tips: the setting itself, 0 showing the help at once.
  g.hoverDelay = menu2::BalloonDelayMilliseconds();
  g.balloon.reset();
}

CMenu::CMenu() {
  ScriptMenus().list.push_back(this);
  ReadMetricsOnce();
}

CMenu::~CMenu() {
  if (script_menus::IsListed(this)) {
    // Taken off the list before the owner is told, so a callback that walks or destroys the list
    // cannot reach this menu again. The items are still in place during that call.
    script_menus::Unlist(this);
    CallOwner(kMenuDestroy, 0);
    for (texture_ref& f : frames) f.reset();
    ClearItems();
    Deactivate();
  }
  // A menu taken off the list by ClearList may still be the active one: never leave it dangling.
  if (ScriptMenus().active == this) ScriptMenus().active = nullptr;
  std::erase(ScriptMenus().hidden, this);
  blur.reset();
}

// The menu must come from new: if the owner answers the setup call with anything but 0, it is
// deleted here and the result is null. Items may be added during that call, but the default font
// replaces the menu's font afterwards.
CMenu* CMenu::Init(CMenu* menu, int y, int rowHeight, MenuCallback callback, void* user, std::uint32_t flags) {
  if (!menu) return nullptr;
  menu->Setup(y, rowHeight, callback, user, flags);
  if (menu->CallOwner(kMenuSetup, 0) != 0) {
    delete menu;
    return nullptr;
  }
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.defaultFrames[0])
    for (int i = 0; i < 5; ++i) menu->frames[i] = g.defaultFrames[i];
  menu->SetFont(g.defaultFont);
  menu->Layout();
  return menu;
}

void CMenu::Setup(int y, int rh, MenuCallback cb, void* data, std::uint32_t f) {
  flags = f | kMenuFollow;
  reqY = y;
  rowHeight = rh;
  reqX = reqWidth = reqHeight = kAuto;
  callback = cb;
  user = data;
  if (!(f & kMenuNoKeyWait) && !(f & (kMenuInvisible | kMenuMessage))) ScriptMenus().keyReleaseWait = true;
  Layout();
}

int CMenu::AddItem(const MenuItemDesc& desc) {
  CMenuItem item;
  item.flags = desc.flags;
  item.colour = desc.colour;
  item.value = desc.value;
  item.hasText = desc.text != nullptr;
  if (desc.text) item.text = desc.text;
  item.hasHelp = desc.help != nullptr;
  if (desc.help) item.help = desc.help;
  // ClearItems drops the font, so the next item makes it again from the kept description.
  if (!font) font = MakeMenuFont(fontDesc);
  const SIZE size = font && item.hasText ? font->Measure(item.text) : SIZE{0, 0};
  const int lines = 1 + static_cast<int>(std::count(item.text.begin(), item.text.end(), '\n'));
  item.extent = RECT{0, 0, size.cx, size.cy};
  if (size.cy != 0 && lines > 1) {
    // An item of thousands of lines is as tall as a menu may be, not past the int range.
    rowHeight = static_cast<int>(std::min((lines + 0.8) * size.cy, double{kMaxMenuExtent}));
    mostLines = std::max(mostLines, lines);
  }
  // The extent takes the text's width but the row's height.
  item.extent.bottom = rowHeight;
  widest = std::max(widest, static_cast<int>(size.cx));
  items.push_back(std::move(item));
  // Keeps the fonts in step with the items, one empty place for each.
  itemFonts.emplace_back();
  // Summed in 64 bits, so the total is capped before it could overflow an int.
  totalHeight = static_cast<int>(std::min(std::int64_t{totalHeight} + rowHeight, std::int64_t{kMaxMenuExtent}));
  Layout();
  return ItemCount() - 1;
}

void CMenu::SetFont(const LOGFONTA& desc) {
  fontDesc = desc;
  font.reset();
  font = MakeMenuFont(fontDesc);
}

void CMenu::SetFrameImages(const char* path) {
  LoadNumberedFrames(frames, path);
  Layout();
}

void CMenu::Layout() {
  const MenuFrameMetrics& m = ScriptMenus().metrics;
  // Without an image the edge is 0; otherwise the file's metric counts, and a metric of 0 falls
  // back to half the image, so 32 pixels give 16.
  edgeWidth = frames[1] ? (m.edgeWidth != 0 ? m.edgeWidth : Width(frames[1]) / 2) : 0;
  edgeHeight = frames[2] ? (m.edgeHeight != 0 ? m.edgeHeight : Height(frames[2]) / 2) : 0;
  cornerWidth = !frames[3] ? 0 : m.edgeWidth != 0 ? m.edgeWidth : edgeWidth != 0 ? edgeWidth : Width(frames[3]) / 2;
  cornerHeight = !frames[3]          ? 0
                 : m.edgeHeight != 0 ? m.edgeHeight
                 : edgeHeight != 0   ? edgeHeight
                                     : Height(frames[3]) / 2;
  const int w = reqWidth != kAuto ? reqWidth : widest;
  const int h = reqHeight != kAuto ? reqHeight : totalHeight;
  int x = reqX != kAuto ? reqX : (ScreenWidth - w) / 2;
  int y = reqY != kAuto ? reqY : (ScreenHeight - h) / 2;
  // The right side is corrected before the left, so a menu too wide for the screen keeps its left
  // edge visible. With a screen of 1280, w = 1300 and an edge of 10, x goes from -10 to -30 and
  // ends at 10. Top and bottom work the same way.
  if (x + w + edgeWidth > ScreenWidth) x = ScreenWidth - w - edgeWidth;
  if (x - edgeWidth < 0) x = edgeWidth;
  if (y + h + edgeHeight > ScreenHeight) y = ScreenHeight - h - edgeHeight;
  if (y - edgeHeight < 0) y = edgeHeight;
  itemArea = RECT{x, y, x + w, y + h};
  outer = RECT{x - edgeWidth, y - edgeHeight, x + w + edgeWidth, y + h + edgeHeight};
}

void CMenu::Activate() {
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.active == this) return;
  if (CMenu* old = g.active) {
    // An owner that answers 0 to the first event also gets the older event, with -1 for no current
    // item.
    if (old->CallOwner(kMenuOtherActivated, static_cast<int>(reinterpret_cast<std::intptr_t>(this))) == 0)
      old->CallOwner(kMenuCurrentChanged, -1);
  }
  // Set before the owner is called, so a callback that activates this menu again returns at once.
  // The callback must not delete the menu, since its fields are written afterwards.
  g.active = this;
  if (CallOwner(kMenuActivated, current) == 0) CallOwner(kMenuCurrentChanged, current);
  DismissMenuBalloon();
  flags |= kMenuFollow;
  wheelCount = WheelRest();
}

void CMenu::Deactivate() {
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.active != this) return;
  // Cleared first, so the successor's Activate finds no old menu to notify.
  g.active = nullptr;
  wheelCount = WheelRest();
  for (CMenu* m : g.list) {
    if (m != this && !m->items.empty() && !m->Has(kMenuInvisible | kMenuClosed | kMenuMessage)) {
      m->Activate();
      // Activate runs owner callbacks that may change the list, so the loop must not go on after
      // it.
      break;
    }
  }
  DismissMenuBalloon();
}

int CMenu::MoveCursor(int delta) {
  if (Has(kMenuMessage | kMenuInvisible)) return 0;
  const int count = ItemCount();
  const int before = current;
  if (count == 0) {
    current = 0;
  } else {
    const bool wrap = Has(kMenuWrap);
    int c = current + delta;
    if (wrap) {
      while (c < 0) c += count;
      // With 5 items, 4 + 3 = 7 comes round to 2, and 0 - 1 to 4.
      c %= count;
    } else {
      c = std::clamp(c, 0, count - 1);
    }
    if (items[c].flags & kItemUnselectable) {
      int step = delta < 0 ? -1 : 1;
      // Only single steps may wrap while looking for a selectable item, and only once; longer
      // jumps turn round at the end.
      bool may_wrap = wrap && (delta == 1 || delta == -1);
      const int start = c;
      for (;;) {
        int next = c + step;
        if (next < 0 || next >= count) {
          if (may_wrap) {
            may_wrap = false;
            next = next < 0 ? count - 1 : 0;
          } else {
            // With the last of 4 items unselectable and no wrapping, a step from 2 to 3 turns back
            // to 2.
            step = -step;
            next = c + step;
            if (next < 0 || next >= count) break;
          }
        }
        c = next;
        // Coming back to the start ends the search even if that item is unselectable, or a menu
        // without selectable items would loop forever.
        if (!(items[c].flags & kItemUnselectable) || c == start) break;
      }
    }
    current = c;
  }
  DismissMenuBalloon();
  const int area = itemArea.bottom - itemArea.top;
  // Scrolls just far enough to show the whole row: with rows of 30 and an area of 100, item 4 ends
  // at 150 and gives scroll 50; going back to item 1 gives 30.
  if (current * rowHeight < scroll) scroll = current * rowHeight;
  if ((current + 1) * rowHeight > scroll + area) scroll = (current + 1) * rowHeight - area;
  if (reqHeight != kAuto && rowHeight > 0 && count <= reqHeight / rowHeight && scroll >= rowHeight) scroll = 0;
  // The owner is called once cursor and scroll have settled, and must leave the menu alive, since
  // its flags are read next.
  if (current != before) CallOwner(kMenuCurrentChanged, current);
  if (Has(kMenuKeyboard | kMenuKeyboardPull) && ScriptMenus().pressTarget == 0) flags |= kMenuFollow;
  return 1;
}

CMenuItem& CMenu::GetItem(int index) {
  if (index < 0) index = current;
  // Checked after the current index is filled in, so asking for the current item of an empty menu
  // throws too.
  if (index >= ItemCount()) throw std::out_of_range("CMenu::GetItem");
  return items[static_cast<std::size_t>(index)];
}

bool CMenu::GetItemRect(RECT* out, int index) const {
  if (index >= ItemCount()) return false;
  if (index < 0) index = current;
  const LONG top = itemArea.top + index * rowHeight - scroll;
  out->left = itemArea.left;
  out->right = itemArea.right;
  // A row scrolled out of the area gets an empty rectangle at its border: with the area from 100
  // to 200, rows of 30 and scroll 50, row 0 is empty and row 1 covers 100 to 110.
  out->top = std::clamp(top, itemArea.top, itemArea.bottom);
  out->bottom = std::clamp(top + rowHeight, itemArea.top, itemArea.bottom);
  return true;
}

int CMenu::CallOwner(int event, int param) { return callback ? callback(this, event, param, user) : 0; }

void CMenu::ClearItems() {
  items.clear();
  itemFonts.clear();
  font.reset();
  widest = 0;
  totalHeight = 0;
  Layout();
}

namespace script_menus {

bool IsListed(const CMenu* menu) {
  const auto& l = ScriptMenus().list;
  return std::find(l.begin(), l.end(), menu) != l.end();
}

// The pointer is only compared until it is found on the list, so one to a destroyed menu is turned
// down unread.
bool ActivateIfListed(CMenu* menu) {
  if (!IsListed(menu)) return false;
  menu->Activate();
  DismissMenuBalloon();
  return true;
}

// True for an empty list as well.
bool AreAllClosed() {
  for (const CMenu* m : ScriptMenus().list)
    if (!m->Has(kMenuClosed)) return false;
  return true;
}

// The loop ends because the destructor takes its menu off the list. The front is read anew each
// time, as an owner's callback may delete further menus.
void DestroyAll() {
  while (!ScriptMenus().list.empty()) delete ScriptMenus().list.front();
}

void Unlist(const CMenu* menu) {
  auto& l = ScriptMenus().list;
  l.erase(std::remove(l.begin(), l.end(), menu), l.end());
}

// The menus themselves live on; when deleted later they skip the owner's destroy event.
void ClearList() { ScriptMenus().list.clear(); }

void HideShown() {
  ScriptMenuGlobals& g = ScriptMenus();
  g.hidden.clear();
  for (CMenu* menu : g.list) {
    // Menus already closed are not recorded, so ShowHidden will not open them. A second call
    // before ShowHidden finds nothing open and loses the first record.
    if (menu->Has(kMenuClosed)) continue;
    menu->flags |= kMenuClosed;
    g.hidden.push_back(menu);
  }
}

void ShowHidden() {
  ScriptMenuGlobals& g = ScriptMenus();
  CMenu* last = nullptr;
  for (CMenu* menu : g.hidden) {
    menu->flags &= ~kMenuClosed;
    last = menu;
  }
  // Emptied before the last menu is activated, because that runs owner callbacks.
  g.hidden.clear();
  if (last) ActivateIfListed(last);
}

}  // namespace script_menus
