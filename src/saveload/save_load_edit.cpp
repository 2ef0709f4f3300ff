// Copying, moving and deleting saves on the save and load screen: the modes chosen in the command
// menu, the Delete key, dragging a cell onto another cell or onto the bin, the questions before a
// delete or an overwriting copy, and the file work of the slot operations.
#include <cmath>
#include <cstdio>

#include "app/shell/application_identity.h"
#include "core/log.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "save/save_paths.h"
#include "save/slot_files.h"
#include "save/slot_table.h"
#include "saveload/save_load_screen.h"
#include "system/message_box.h"
#include "system/system_services.h"

using namespace saveload;

namespace {

// Turns choices on the screen into slot operations and brings the screen back to a fitting mode
// afterwards. A page decision, the Delete key and a finished drag all end in ActOnSlot, which acts
// by the current mode and either does the file work at once or asks first. The Finish methods do
// that work and then refresh the records through EnterMode. The state shared between them is the
// mode, the source, target and load marks and drag_; a drag must be ended before ActOnSlot is
// called, or it refuses.
constexpr D3DCOLOR kLit = 0xff7ff4ff, kWhite = 0xffffffff;
constexpr int kDeleteKey = 211;
constexpr int kLShift = 0x2A, kRShift = 0x36, kLControl = 0x1D, kRControl = 0x9D;
constexpr int kPointerArrow = 1, kPointerHand = 2;

// The rectangle is x, y, width and height, with the right and lower edges left out so that
// touching cells never share a point. With x 10 and width 100, 109 is inside and 110 is not.
bool Inside(const float r[4], POINT p) {
  const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  return x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3];
}

// The pattern must take its arguments in the order number, text, number, text. A pattern that uses
// just the first two is fine, as printf ignores surplus arguments. The result is cut at 511 bytes.
std::string Format(const char* pattern, int a, const std::string& b, int c = 0, const std::string& d = {}) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, a, b.c_str(), c, d.c_str());
  return buffer;
}

}  // namespace

// An item without a number counts as unlit.
void save_load_menu2_t::RecolourCommands() {
  if (!command_menu_) return;
  for (menu2::CMenu2Item& item : command_menu_->Items()) {
    const std::int64_t* v = item.value.get_int64();
    SetItemColourNow(item, v && CommandLit(static_cast<int>(*v), mode_) ? kLit : kWhite);
  }
}

// The common end of mode changes. The mode is set first because the prompt and the command colours
// are derived from it. It does not set the slot marks itself, so callers set them beforehand.
void save_load_menu2_t::EnterMode(int mode, bool refresh) {
  mode_ = mode;
  prompt_ = mode == kModeNormal ? GetCaption() : GameText(PromptOf(mode));
  RecolourCommands();
  if (refresh) {
    // BuildSlotCell reuses the picture and comment of a valid record, so after file work the
    // records must go, or a slot would keep showing its former save. This has to come before the
    // pages are rebuilt.
    records_.clear();
    FindNewestSlots();
  }
  RebuildPages();
}

// Returns false, with nothing touched, when the mode is already set and neither a refresh nor a
// source is asked for. Otherwise the source becomes the given slot, or -1 for none, and the other
// two marks are cleared.
bool save_load_menu2_t::SetMode(int mode, bool refresh, int source) {
  if (mode == mode_ && !refresh && source == -1) return false;
  source_slot_ = source;
  target_slot_ = load_mark_ = -1;
  EnterMode(mode, refresh);
  return true;
}

// Unlike SetMode it drops all the marks and rebuilds even when the mode stays the same.
void save_load_menu2_t::ReturnTo(int mode, bool refresh) {
  source_slot_ = target_slot_ = load_mark_ = -1;
  EnterMode(mode, refresh);
}

// Does not wait for the answer: the question is pushed as a menu of its own, and the callback
// receives the button later.
void save_load_menu2_t::Ask(const std::string& text, std::function<void(int)> callback) {
  const std::string& caption = GetApplicationTitle();
  PushToplevelMenu(std::make_shared<messagebox_t>(system_menu(), text.c_str(), caption.c_str(),
                                                  kMessageBoxSilent | kMessageBoxYesNo, std::move(callback)));
}

// Acts on one slot according to mode_. A return_mode of -1 means an ordinary choice from the page;
// Drag and DeleteKey pass the mode to go back to when their single operation is over.
void save_load_menu2_t::ActOnSlot(int slot, int return_mode) {
  if (drag_.slot >= 0) {
    Play("se003");
    return;
  }
  // Each question keeps its own record: whatever the screen does while it is open, its answer
  // acts on the slots it asked about.
  std::weak_ptr<toplevel_menu_t> weak = weak_from_this();
  auto later = [weak](const confirm_t& c, auto f) {
    return [weak, c, f](int button) {
      if (auto self = std::dynamic_pointer_cast<save_load_menu2_t>(weak.lock())) f(*self, c, button);
    };
  };
  const bool valid = SlotRecord(slot).valid && IsSlotInRange(slot);
  switch (mode_) {
    case kModeCopySource:
    case kModeMoveSource: {
      // The first step of a copy or move just notes the source. Whether it holds a valid save is
      // tested in the second step, when the target is chosen.
      const bool changed = SetMode(mode_ == kModeCopySource ? kModeCopyTarget : kModeMoveTarget, false, slot);
      if (changed) source_slot_ = slot;
      Play(changed ? "se001" : "se003");
      return;
    }
    case kModeDelete:
      if (!valid || !IsSlotSelectableInMode(kind_, kModeDelete, slot, valid)) {
        Play("se003");
        return;
      }
      Play("se001");
      // Lights the cell in the target colour while the question is open.
      target_slot_ = slot;
      Ask(Format(GameText("%03d『%s』を\r\n削除します。よろしいですか？").c_str(), DisplayNumber(slot),
                 SlotTitle(slot)),
          later(confirm_t{slot, -1, return_mode},
                [](save_load_menu2_t& s, const confirm_t& asked, int button) { s.FinishDelete(asked, button); }));
      return;
    case kModeCopyTarget:
    case kModeMoveTarget: {
      const bool copy = mode_ == kModeCopyTarget;
      const int source = source_slot_;
      if (source < 0 || !SlotRecord(source).valid) {
        Play("se003");
        return;
      }
      const confirm_t c{slot, source, return_mode};
      // Automatic slots cannot be a target, so choosing one ends the whole operation and returns
      // to normal mode.
      if (slot >= kFirstAutoSlot) {
        SetMode(kModeNormal, true, -1);
        Play("se003");
        return;
      }
      // Choosing the source again calls the operation off without touching a file. A cell dropped
      // back on its own place comes through here.
      if (slot == source) {
        SetMode(kModeNormal, true, -1);
        Play("se001");
        return;
      }
      if (!copy) {
        FinishMove(c);
        return;
      }
      // A damaged save is a player's file too: it is not overwritten unasked. (A move exchanges the
      // two files, so nothing is lost there.)
      if (SlotHoldsSave(slot)) {
        Play("se001");
        target_slot_ = slot;
        Ask(Format(GameText("%03d『%s』を\r\n%03d『%s』に\r\n上書きコピーします。よろしいですか？").c_str(),
                   DisplayNumber(source), SlotTitle(source), DisplayNumber(slot), SlotTitle(slot)),
            later(c, [](save_load_menu2_t& s, const confirm_t& asked, int button) { s.FinishCopy(asked, button); }));
        return;
      }
      // A slot without a save needs no question and takes the same path as a Yes.
      FinishCopy(c, kAnswerYes);
      return;
    }
    default:
      Play("se003");
      return;
  }
}

// After a Yes the records are read again whether or not the delete worked, so the page shows what
// is really on disk. After a No an ordinary delete stays in delete mode, and one begun by key or
// drag goes back to its return mode.
void save_load_menu2_t::FinishDelete(const confirm_t& c, int button) {
  if (button == kAnswerYes) {
    const bool deleted = DeleteSaveSlot(c.slot);
    DebugPrintf("Save screen: slot %d %s", c.slot, deleted ? "deleted" : "could not be deleted");
    source_slot_ = target_slot_ = load_mark_ = -1;
    EnterMode(c.return_mode >= 0 ? c.return_mode : kModeDelete, true);
    Play(deleted ? "se001" : "se003");
    return;
  }
  if (c.return_mode >= 0) ReturnTo(c.return_mode, true);
  target_slot_ = -1;
  Play("se002");
}

void save_load_menu2_t::FinishCopy(const confirm_t& c, int button) {
  if (button == kAnswerYes) {
    // The target is the first argument and the source the second.
    const bool copied = CopySaveSlot(c.slot, c.source);
    DebugPrintf("Save screen: slot %d %s slot %d", c.source, copied ? "copied to" : "could not be copied to", c.slot);
    AfterCopyOrMove(c, copied, kModeCopySource, kModeCopyTarget);
    return;
  }
  if (c.return_mode >= 0) ReturnTo(c.return_mode, true);
  target_slot_ = -1;
  Play("se002");
}

// Called without a question, since the two files change places: moving slot 4 onto slot 9 leaves
// the former content of 9 in 4.
void save_load_menu2_t::FinishMove(const confirm_t& c) {
  const bool moved = SwapSaveSlots(c.slot, c.source);
  DebugPrintf("Save screen: slot %d %s slot %d", c.source, moved ? "moved to" : "could not be moved to", c.slot);
  AfterCopyOrMove(c, moved, kModeMoveSource, kModeMoveTarget);
}

// With a return mode the screen goes back there, whatever the outcome. Without one, success leads
// to picking the next source, while failure stays at picking a target with the source kept, so
// that the player can try another slot.
void save_load_menu2_t::AfterCopyOrMove(const confirm_t& c, bool done, int source_mode, int target_mode) {
  if (done) {
    ReturnTo(c.return_mode >= 0 ? c.return_mode : source_mode, true);
  } else if (c.return_mode >= 0) {
    ReturnTo(c.return_mode, true);
  } else {
    target_slot_ = load_mark_ = -1;
    source_slot_ = c.source;
    EnterMode(target_mode, true);
  }
  Play(done ? "se001" : "se003");
}

void save_load_menu2_t::DeleteKey() {
  const DIApplication& in = DIApplication::Instance();
  const bool down = in.KeyDown(kDeleteKey);
  // Entry 11 follows the eleven page keys that PageKeys tracks in entries 0 to 10. The state is
  // stored before any test, so a key held down counts once.
  const bool fresh = down && !previous_keys_[11];
  previous_keys_[11] = down;
  if (!fresh) return;
  menu2::CMenu2* page = page_menu();
  const menu2::CMenu2Item* item = page ? page->GetCursorItem() : nullptr;
  const std::int64_t* v = item ? item->value.get_int64() : nullptr;
  const slot_record_t* r = v ? record(static_cast<int>(*v)) : nullptr;
  if (drag_.slot >= 0 || !page || !page->visible || !page->enabled || !menu2::CWidgets::Root().IsFirst(page) || !r ||
      !DeleteKeyTakes(r->slot, r->valid)) {
    Play("se003");
    return;
  }
  // Must be worked out before mode_ is overwritten, as it depends on the mode the key was pressed
  // in.
  const int return_mode = DeleteKeyReturnMode(mode_);
  // Set directly rather than through SetMode, so the pages are not rebuilt just to show the
  // question; the Finish step does that after the answer.
  mode_ = kModeDelete;
  source_slot_ = -1;
  prompt_.clear();
  ActOnSlot(r->slot, return_mode);
}

// Undoes what the start of a drag did to the mode and command menus, then puts the focus on the
// command menu.
void save_load_menu2_t::EndDrag() {
  drag_.slot = -1;
  if (mode_menu_) mode_menu_->SetEnabled(true);
  if (command_menu_) {
    command_menu_->SetEnabled(true);
    menu2::CWidgets::Root().SetFocus(command_menu_.get());
  }
}

// Gives column -1 when no cell can be used. The tab bar stands for the screen's whole menu group
// here: when it is not in front, something such as a question lies over the page. A cell that is
// found implies that page_menu() is not null.
menu2::Cell save_load_menu2_t::HoveredPageCell(POINT p) {
  menu2::CMenu2* page = page_menu();
  const menu2::CMenu2& tabs = menu();
  if (!page || !page->visible || !tabs.visible || !tabs.enabled || !tabs.inFront) return menu2::Cell{-1, -1};
  const menu2::Cell hit = page->HitTest(p);
  return hit.column >= 0 ? hit : menu2::Cell{-1, -1};
}

// Runs once per advance and moves through three stages while the button is held: pressed on a
// cell, armed once the pointer has gone far enough, then dragging with drag_.slot set. Releasing
// the button resets the stages and, if a drag was running, carries out the drop.
void save_load_menu2_t::Drag() {
  const DIApplication& in = DIApplication::Instance();
  const POINT p = in.pointer;
  menu2::CMenu2* page = page_menu();
  if (in.MouseButtonDown(0)) {
    if (drag_.slot < 0 && !drag_.armed) {
      // A drag starts only on a cell the toolkit sees under the pointer: never under a question.
      const menu2::Cell hit = HoveredPageCell(p);
      if (hit.column < 0) return;
      if (!drag_.pressed) {
        drag_.pressed = true;
        drag_.press = p;
        drag_.cell = hit;
        return;
      }
      if (!DragDistanceReached(drag_.press.x, drag_.press.y, p.x, p.y)) return;
      // Set before the checks below, so an attempt they reject is not repeated until the button is
      // released.
      drag_.armed = true;
      const menu2::CMenu2Item* item = page->GetItem(drag_.cell);
      const std::int64_t* v = item ? item->value.get_int64() : nullptr;
      const slot_record_t* r = v ? record(static_cast<int>(*v)) : nullptr;
      if (hit != drag_.cell || !r || !Inside(r->rect, p) || !CanDragSlot(r->slot, r->valid)) return;
      const drag_plan_t plan = DragPlanOf(mode_, r->slot);
      drag_.kind = plan.kind;
      drag_.return_mode = plan.return_mode;
      // Measured from the point of the press and not from the present pointer, so the cell does
      // not jump by the distance it took to start the drag.
      drag_.grab[0] = r->rect[0] - static_cast<float>(drag_.press.x);
      drag_.grab[1] = r->rect[1] - static_cast<float>(drag_.press.y);
      // Copied out because SetMode rebuilds the pages, and BuildSlotCell rewrites the records that
      // r points into.
      const int slot = r->slot;
      ClearMenuHover(*page);
      SetMode(drag_.kind, false, slot);
      source_slot_ = slot;
      drag_.slot = slot;
      DebugPrintf("Save screen: dragging slot %d", slot);
      if (mode_menu_) mode_menu_->SetEnabled(false);
      if (command_menu_) command_menu_->SetEnabled(false);
      return;
    }
    if (drag_.slot < 0) return;
    const bool shift = in.KeyDown(kLShift) || in.KeyDown(kRShift);
    const bool ctrl = in.KeyDown(kLControl) || in.KeyDown(kRControl);
    // Shift turns a copy into a move, except for automatic slots, and Ctrl turns it back. Ctrl is
    // tested second, so with both held the drag ends up as a copy.
    if (drag_.kind == kModeCopyTarget && shift && drag_.slot < kFirstAutoSlot) drag_.kind = kModeMoveTarget;
    if (drag_.kind == kModeMoveTarget && ctrl) drag_.kind = kModeCopyTarget;
    if (mode_ != drag_.kind) {
      SetMode(drag_.kind, false, drag_.slot);
      source_slot_ = drag_.slot;
    }
    if (bin_image_) {
      const bool over = drag_.slot < kFirstAutoSlot && p.x >= bin_rect_[0] && p.x < bin_rect_[2] &&
                        p.y >= bin_rect_[1] && p.y < bin_rect_[3];
      // The cursor type is set just when the pointer crosses the bin's edge, not on every advance.
      if (over != drag_.over_bin) {
        drag_.over_bin = over;
        SetCursorType(over ? kPointerHand : kPointerArrow);
      }
    }
    return;
  }
  drag_.armed = false;
  drag_.pressed = false;
  if (drag_.slot < 0) return;
  const int dragged = drag_.slot;
  const int return_mode = drag_.return_mode;
  // Dropped on the page cell under the pointer (under a question, on none).
  const menu2::Cell over = HoveredPageCell(p);
  // Comes after the hit test, so the cell is found before the focus changes, and before ActOnSlot,
  // which refuses while drag_.slot is set.
  EndDrag();
  page = page_menu();
  const menu2::CMenu2Item* item = page && over.column >= 0 ? page->GetItem(over) : nullptr;
  const std::int64_t* v = item ? item->value.get_int64() : nullptr;
  const bool in_bin = p.x >= bin_rect_[0] && p.x < bin_rect_[2] && p.y >= bin_rect_[1] && p.y < bin_rect_[3];
  // A cell under the pointer wins over the bin. The source mark is set again because the target
  // step of ActOnSlot takes its source from there.
  if (v && record(static_cast<int>(*v))) {
    source_slot_ = dragged;
    ActOnSlot(static_cast<int>(*v), return_mode);
    return;
  }
  if (bin_image_ && in_bin) {
    if (dragged < kFirstAutoSlot) {
      mode_ = kModeDelete;
      prompt_.clear();
      ActOnSlot(dragged, return_mode);
      return;
    }
    Play("se003");
  } else {
    Play("se002");
  }
  // The drop did no file work, so the records are kept and no refresh is asked for.
  if (return_mode != mode_) ReturnTo(return_mode, false);
}
