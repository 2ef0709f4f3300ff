// The frame's update of the active script menu and the pointer hover.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "adv/menus/script_menu.h"
#include "adv/menus/script_menu_frame.h"
#include "adv/process/scenario_services.h"
#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"

namespace {

enum Key : int { kNone, kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kEnter, kPadEnter, kEscape, kBack, kSpace };

struct KeyScan {
  int code;
  Key key;
  bool held;  // counts while held (else only in the frame it goes down)
};

// In the order they are scanned.
constexpr KeyScan kScan[] = {
    {0xC8, kUp, true},      {0x48, kUp, true},       {0xD0, kDown, true},   {0x50, kDown, true},
    {0xCB, kLeft, true},    {0x4B, kLeft, true},     {0xCD, kRight, true},  {0x4D, kRight, true},
    {0xC9, kPageUp, true},  {0xD1, kPageDown, true}, {0x1C, kEnter, false}, {0x9C, kPadEnter, false},
    {0x01, kEscape, false}, {0x0E, kBack, false},    {0x39, kSpace, false},
};

bool SettingOn(const char* name) { return sorvane::settings::MainSettingValues().GetInt(name) != 0; }

// The right and bottom edges are outside, so the empty rectangle of an undrawn control contains no
// point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The key of the keyboard scan, then the pad; `pull` is set for the keys that set flag 0x2000.
Key ReadKey(const DIApplication& in, bool* pull) {
  Key key = kNone;
  // The first match wins: with up and down both held, up counts.
  for (const KeyScan& k : kScan) {
    if (k.held ? in.KeyDown(k.code) : in.KeyTrigger(k.code)) {
      key = k.key;
      break;
    }
  }
  *pull = key == kUp || key == kDown;
  if (!in.PadPresent()) return key;
  const LONG range = in.AxisRange();
  LONG ax = in.padAxis[0], ay = in.padAxis[1];
  // With a range of 1000, deflections under 450 count as 0 and a direction needs more than 900.
  // Between the two the axis gives no key, but can still outweigh the other.
  const LONG dead = 9 * range / 20, far = 9 * range / 10;
  if (std::labs(ax) < dead) ax = 0;
  if (std::labs(ay) < dead) ay = 0;
  // The weaker axis is dropped, so a diagonal push gives one direction; on a tie the horizontal
  // one stays.
  if (ax != 0 && ay != 0) (std::labs(ax) < std::labs(ay) ? ax : ay) = 0;
  // The stick's vertical direction replaces a keyboard key, while the horizontal one only fills in
  // when there is none.
  if (ay < -far) key = kUp, *pull = true;
  if (ay > far) key = kDown, *pull = true;
  if (key == kNone && ax < -far) key = kLeft;
  if (key == kNone && ax > far) key = kRight;
  const struct {
    int button;
    Key key;
  } buttons[] = {{0, kEnter},  {3, kEnter},  {1, kEscape},   {2, kEscape},
                 {4, kPageUp}, {6, kPageUp}, {5, kPageDown}, {7, kPageDown}};
  // Pad buttons override what was found before, and the last one triggered in table order wins.
  for (const auto& b : buttons) {
    if (!in.PadButtonTrigger(b.button)) continue;
    key = b.key;
    if (key == kPageUp || key == kPageDown) *pull = true;
  }
  return key;
}

// A menu of automatic height has no scroll range and is held at 0; others stop where the last row
// meets the bottom of the requested height.
void ClampScroll(CMenu& m) {
  const int most = m.reqHeight == CMenu::kAuto ? 0 : std::max(0, m.totalHeight - m.reqHeight);
  m.scroll = std::clamp(m.scroll, 0, most);
}

int RowsOf(int pixels, int row) { return row > 0 ? pixels / row : 0; }

// Starts at a position no pointer has, so the first update counts as a movement.
POINT LastPointer{CMenu::kAuto, CMenu::kAuto};

// The pointer of an inactive window: far outside every menu (and safe to subtract from).
constexpr POINT kNoPointer{-0x40000000, -0x40000000};

}  // namespace

// Finds the menu under the pointer, tells its owner, then moves the cursor and the activation
// there. The active menu is asked first, so it wins where menus overlap.
void ScriptMenusPointerMoved(POINT p, bool window_active) {
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.list.empty()) return;
  SetCursorType(1);
  if (!window_active) return;
  CMenu* active = g.active;
  CMenu* target = nullptr;
  int event = 0;
  auto on_control = [&](const CMenu* m) {
    return Inside(m->upArrow, p) || Inside(m->downArrow, p) || Inside(m->thumb, p);
  };
  if (active && Inside(active->outer, p)) {
    target = active, event = kMenuPointerOver;
  } else if (active && on_control(active)) {
    target = active, event = kMenuPointerOverControl;
  } else {
    // Other menus compete only from the active one's layer upwards, and the first hit in list
    // order is taken.
    const int layer = active ? active->layer : 0;
    for (CMenu* m : g.list) {
      if (m->layer < layer || m->Has(kMenuInvisible | kMenuMessage)) continue;
      if (Inside(m->outer, p)) {
        target = m, event = kMenuPointerOver;
        break;
      }
      if (on_control(m)) {
        target = m, event = kMenuPointerOverControl;
        break;
      }
    }
  }
  if (!target) return;
  // The position travels in one int, y in the upper 16 bits and x in the lower: x 300, y 200 gives
  // 200 * 65536 + 300 = 13107500.
  target->CallOwner(event, static_cast<int>((static_cast<std::uint32_t>(p.y) << 16) | (p.x & 0xFFFF)));
  // The owner may have destroyed the target in the call, so the list is asked before its fields
  // are read.
  if (!active || !script_menus::IsListed(target) || target->Has(kMenuInvisible | kMenuMessage)) return;
  // An active menu that demands a decision does not lose the activation to hovering.
  if (target != active && active->Has(kMenuDecision)) return;
  if (target->items.empty() || !Inside(target->itemArea, p)) return;
  const int row = RowsOf(p.y - target->itemArea.top + target->scroll, target->rowHeight);
  const int before = target->current;
  // An unselectable row changes nothing, not even the activation. Below the last row the cursor
  // stays, but the menu is still activated.
  if (row >= 0 && row < target->ItemCount()) {
    if (target->items[static_cast<std::size_t>(row)].flags & kItemUnselectable) return;
    target->current = row;
  }
  // The menu losing the activation hears -1 before the switch; the new one hears its row
  // afterwards, and only if the row changed.
  if (target != active) active->CallOwner(kMenuCurrentChanged, -1);
  target->Activate();
  if (target->current != before) {
    target->CallOwner(kMenuCurrentChanged, target->current);
    DismissMenuBalloon();
  }
}

// Runs one frame for the active menu: hover, then key, wheel and drag, then the cursor move,
// balloon and poll event. Owners may destroy the menu in a callback, so the list is checked again
// before the menu is used further.
int UpdateScriptMenus(double dt) {
  ScriptMenuGlobals& g = ScriptMenus();
  if (g.list.empty()) return 0;
  DIApplication& in = DIApplication::Instance();
  g.hoverTime += dt;
  // Milliseconds left until help may show; the balloon below waits for 0.
  g.hoverDelay = std::max(0, g.hoverDelay - static_cast<int>(dt * 1000.0));
  // DrawScriptMenus takes only unmarked menus besides the active one, so the marks must go before
  // each drawing.
  for (CMenu* m : g.list) m->flags &= ~kMenuDrawn;
  // The pointer hover runs when the pointer moved since the last frame, by the player: the glide
  // towards the cursor's row moves it too, and may pass over other rows on its way.
  if (in.pointer.x != LastPointer.x || in.pointer.y != LastPointer.y) {
    LastPointer = in.pointer;
    if (!PointerPlacedByGlide(static_cast<int>(in.pointer.x), static_cast<int>(in.pointer.y)))
      ScriptMenusPointerMoved(in.pointer, ScenarioServices().inputConfig->WindowActive());
  }
  // Read after the hover, which may have activated another menu.
  CMenu* m = g.active;
  if (!m) return 0;

  bool pull = false;
  Key key = ReadKey(in, &pull);
  // While a release is awaited, a held key stops the whole update, the mouse and the poll event
  // included, until a frame without a key.
  if (key == kNone) {
    g.keyReleaseWait = false;
  } else if (g.keyReleaseWait) {
    return 0;
  }
  // While the game's window is not active the menu sees no pointer: it lies on no row and no control.
  const POINT p = ScenarioServices().inputConfig->WindowActive() ? in.pointer : kNoPointer;
  RECT current_row{};
  const bool on_row = m->GetItemRect(&current_row, -1) && Inside(current_row, p);
  SetCursorType(key != kNone                                                                          ? 0
                : (Inside(m->upArrow, p) || Inside(m->downArrow, p) || Inside(m->thumb, p) || on_row) ? 2
                                                                                                      : 1);

  if (SettingOn("WheelEnable") && in.wheelStep > 0) {
    if (m->Has(kMenuInvisible | kMenuClosed | kMenuMessage))
      m->wheelCount = static_cast<int>(in.wheelPosition);
    else
      m->wheelCount += static_cast<int>(in.wheelMove);
  }
  // Numbered like pressTarget. The thumb is tested first and wins where its wider target overlaps
  // an arrow.
  int spot = Inside(m->thumb, p) ? 3 : Inside(m->downArrow, p) ? 2 : Inside(m->upArrow, p) ? 1 : 0;

  if (in.MouseButtonTrigger(0) && !m->items.empty()) {
    g.pressTarget = spot;
    // Remembers where the thumb was grabbed, so it does not jump under the pointer when the drag
    // starts.
    g.dragAnchor = p.y - m->thumb.top;
    const int f = m->GetItem(-1).flags;
    // A click on the cursor's row acts as Enter. Elsewhere, a message or decision menu reports a
    // decision of -1, and a nonzero answer ends the frame with that result.
    if (on_row && !(f & (kItemUnselectable | kItemUndecidable))) {
      key = kEnter;
      spot = 0;
    } else if (m->Has(kMenuMessage | kMenuDecision) && !m->Has(kMenuInvisible)) {
      if (const int r = m->CallOwner(kMenuDecide, -1)) return r;
      if (!script_menus::IsListed(m)) return 0;
    }
  } else if (!in.MouseButtonDown(0)) {
    g.pressTarget = 0;
    // A control acts only while the button is held on the one where the press began; sliding off
    // pauses it and coming back resumes it.
    spot = 0;
  } else if (spot != g.pressTarget) {
    spot = 0;
  }
  bool pointer_press = false;
  if (spot == 1 || spot == 2) {
    // Arrow presses become keys so that they share the repeat timing; pointer_press lets the owner
    // hear the arrow event first.
    key = spot == 1 ? kUp : kDown;
    pointer_press = true;
  }
  if (in.MouseButtonTrigger(1)) key = kEscape;

  int move = 0;
  const int V = static_cast<int>(in.wheelStep);
  if (V > 0 && (m->wheelCount > V || m->wheelCount < -V)) {
    const int W = m->wheelCount;
    // With V 120 and W 240 this is (240 + 120) / 120 = 3 rows, negated to move up. The count must
    // exceed a full step before anything moves.
    int rows = std::max(1, (std::abs(W) + V) / V);
    if (W > V) rows = -rows;
    if (m->CallOwner(kMenuWheel, rows) == 0) {
      // View and cursor shift by the same rows, so the bar tends to keep its place on the screen.
      m->scroll += rows * m->rowHeight;
      m->flags |= kMenuKeyboardPull;
      move = rows;
    }
    const int rest = static_cast<int>(in.wheelPosition);
    if (script_menus::IsListed(m)) m->wheelCount = W > V ? -rest : rest;
  }
  if (!script_menus::IsListed(m)) return 0;
  ClampScroll(*m);

  if (g.pressTarget == 3) {
    // The drag maps the thumb's way along the frame to the scroll range. Frame 320, thumb 32 and
    // range 600 leave a track of 288; position 150 gives 312, which without kMenuSmooth rounds to
    // 300 for rows of 30.
    const int track = (m->outer.bottom - m->outer.top) - (m->thumb.bottom - m->thumb.top);
    const int range = m->reqHeight == CMenu::kAuto ? 0 : m->totalHeight - m->reqHeight;
    // A thumb as tall as the frame leaves no track: the drag then has nothing to move.
    if (track > 0 && range > 0) {
      const int pos = std::max(0, std::min(p.y - static_cast<int>(m->outer.top) - g.dragAnchor, track));
      int scroll = static_cast<int>(static_cast<long long>(pos) * range / track);
      if (!m->Has(kMenuSmooth) && m->rowHeight > 0)
        scroll = static_cast<int>(std::lround(static_cast<double>(scroll) / m->rowHeight)) * m->rowHeight;
      m->scroll = scroll;
      const int area = m->itemArea.bottom - m->itemArea.top;
      if (m->rowHeight > 0) {
        // The first and last rows wholly in view; the cursor is pulled between them. Scroll 300,
        // area 300 and rows of 30 give 10 and 19, so a cursor on 4 moves by 6.
        const int first = (scroll + m->rowHeight - 1) / m->rowHeight;
        const int last = std::max(first, (scroll + area) / m->rowHeight - 1);
        if (m->current < first) move = first - m->current;
        if (m->current > last) move = last - m->current;
      }
    }
    // Keys are ignored during a drag.
    key = kNone;
  }

  // Repeats: the same key as last frame acts when its timer runs out.
  bool acts = key != kNone;
  if (key != kNone && key == g.lastKey) {
    // Enter acts once per press, so a held key cannot confirm the next choice as well.
    if (key == kEnter || key == kPadEnter) {
      acts = false;
    } else {
      g.repeatTimer -= dt;
      acts = g.repeatTimer <= 0.0;
      if (acts)
        while (g.repeatTimer <= 0.0) g.repeatTimer += std::max(in.keyRepeatInterval, 1e-3);
    }
  } else if (key != kNone) {
    // A new key acts at once and then waits out the longer first delay set for it.
    g.repeatTimer = in.keyRepeatDelay;
  }
  g.lastKey = key;
  if (pull) m->flags |= kMenuKeyboardPull;

  if (acts) {
    if (m->Has(kMenuKeyboard | kMenuKeyboardPull) && g.pressTarget == 0) {
      if (key == kUp || key == kDown || key == kLeft || key == kRight) m->flags |= kMenuFollow;
    } else {
      PointerGlideTarget.x = -1.0;
    }
    const int row = m->rowHeight;
    // For up, down and the page keys a nonzero answer from the owner cancels the built-in move.
    switch (key) {
      case kEscape:
      case kBack:
      case kSpace:
        if (!m->Has(kMenuInvisible)) m->CallOwner(kMenuCancel, m->current);
        break;
      case kEnter:
      case kPadEnter:
        if (!m->items.empty() && !(m->GetItem(-1).flags & (kItemUnselectable | kItemUndecidable)) &&
            !m->Has(kMenuInvisible))
          m->CallOwner(kMenuDecide, m->current);
        break;
      case kUp:
        if (pointer_press && m->CallOwner(kMenuUpArrow, m->current) != 0) break;
        if (m->CallOwner(kMenuUp, m->current) != 0) break;
        // Scroll mode aims at the row just outside the view. With scroll 90, rows of 30, height
        // 150 and the cursor on 5, up moves by 3 - 5 - 1 = -3 to row 2, and down by 3 + 5 - 5 = 3
        // to row 8.
        move = m->Has(kMenuScrollMode) ? RowsOf(m->scroll, row) - m->current - 1 : -1;
        break;
      case kDown:
        if (pointer_press && m->CallOwner(kMenuDownArrow, m->current) != 0) break;
        if (m->CallOwner(kMenuDown, m->current) != 0) break;
        move = m->Has(kMenuScrollMode) ? RowsOf(m->scroll, row) +
                                             (m->reqHeight == CMenu::kAuto ? 0 : RowsOf(m->reqHeight, row)) - m->current
                                       : 1;
        break;
      case kPageUp:
        if (m->CallOwner(kMenuPageUp, m->current) == 0) move = -RowsOf(m->itemArea.bottom - m->itemArea.top, row);
        break;
      case kPageDown:
        if (m->CallOwner(kMenuPageDown, m->current) == 0) move = RowsOf(m->itemArea.bottom - m->itemArea.top, row);
        break;
      case kLeft:
        m->CallOwner(kMenuLeft, m->current);
        break;
      case kRight:
        m->CallOwner(kMenuRight, m->current);
        break;
      case kNone:
        break;
    }
  }
  if (move != 0 && script_menus::IsListed(m)) {
    const int before = m->current;
    m->MoveCursor(move);
    // If the cursor could not move, the view scrolls by the same rows instead, within its range.
    if (m->current == before) {
      m->scroll += move * m->rowHeight;
      ClampScroll(*m);
    }
  }
  if (!script_menus::IsListed(m)) return 0;

  // Help balloon.
  const bool balloons = SettingOn("BalloonEnable");
  // A balloon is dropped when the setting goes off or the menu is hidden or closed. A new one
  // needs the delay run out and help on the current item, and is placed at the middle of that
  // row's top.
  if (g.balloon) {
    if (!balloons || m->Has(kMenuInvisible | kMenuClosed)) g.balloon.reset();
  } else if (balloons && !m->items.empty() && g.hoverDelay == 0 && m->GetItem(-1).hasHelp &&
             m->itemArea.right - m->itemArea.left > 0 && !m->Has(kMenuInvisible | kMenuClosed)) {
    g.balloon.reset(CBalloon::CreateText((m->itemArea.left + m->itemArea.right) / 2,
                                         m->itemArea.top + m->current * m->rowHeight - m->scroll,
                                         m->GetItem(-1).help.c_str()));
  }

  // The frame's time is there for the owner during the poll event and is set back to 0 after a
  // zero answer, if the menu still exists.
  m->frameStep = dt;
  if (const int r = m->CallOwner(kMenuPoll, m->current)) return r;
  if (script_menus::IsListed(m)) m->frameStep = 0.0;
  return 0;
}
