/*
 * Fills a menu with the text's lines and a style's buttons, then reduces hot keys, the decide key
 * and the toolkit's decide and cancel to a single answer. WindowMessage reads the keys on each
 * tick and OnDecide takes the toolkit's events; both lead to Finish, which closes the box and then
 * calls the callback. When a system dialog is used, the constructor already has the answer and
 * posts a message that brings it to Finish later. Finish may destroy the box, so its callers
 * return without touching a member.
 */
#include "system/message_box.h"

#include <algorithm>
#include <utility>

#include "app/shell/messages.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "system/system_services.h"

namespace {

constexpr int kDecideKey = 57;  // Space
constexpr int kEscapeKey = 0x01, kBackKey = 0x0E;
constexpr int kLabelItem = 0x10000;
constexpr int kLineFlagsOkOnly = 2;       // dimmed look; the line stays selectable
constexpr int kLineFlagsQuestion = 0x1A;  // dimmed, not selectable, not decidable
constexpr D3DCOLOR kLineColourOkOnly = 0xFFFFFFFF;
constexpr D3DCOLOR kLineColourQuestion = 0xFF7FF4FF;

struct hot_key_t {
  int id;
  int code;
};
constexpr hot_key_t kHotKeys[] = {{kAnswerAbort, 30}, {kAnswerRetry, 19}, {kAnswerIgnore, 23},   {kAnswerYes, 21},
                                  {kAnswerNo, 49},    {kAnswerHelp, 35},  {kAnswerTryAgain, 20}, {kAnswerContinue, 46}};

const char* const kOk = "ＯＫ";
const char* const kCancel = "キャンセル";

}  // namespace

std::vector<message_box_button_t> MessageBoxButtons(unsigned style) {
  switch (style & 0xF) {
    case kMessageBoxOk:
      return {};
    case kMessageBoxOkCancel:
      return {{kOk, kAnswerOk}, {kCancel, kAnswerCancel}};
    case kMessageBoxAbortRetryIgnore:
      return {{"中止", kAnswerAbort}, {"再試行", kAnswerRetry}, {"無視", kAnswerIgnore}};
    case kMessageBoxYesNoCancel:
      return {{"はい", kAnswerYes}, {"いいえ", kAnswerNo}, {kCancel, kAnswerCancel}};
    case kMessageBoxYesNo:
      return {{"はい", kAnswerYes}, {"いいえ", kAnswerNo}};
    case kMessageBoxRetryCancel:
      return {{"再試行", kAnswerRetry}, {kCancel, kAnswerCancel}};
    case kMessageBoxCancelTryContinue:
      return {{kCancel, kAnswerCancel}, {"再実行", kAnswerTryAgain}, {"続行", kAnswerContinue}};
    default:
      return {{kOk, kAnswerOk}};
  }
}

int MessageBoxCancelAnswer(unsigned style) {
  switch (style & 0xF) {
    case kMessageBoxOk:
      return kAnswerOk;
    case kMessageBoxYesNoCancel:
    case kMessageBoxYesNo:
      return kAnswerNo;
    case kMessageBoxOkCancel:
    case kMessageBoxRetryCancel:
    case kMessageBoxCancelTryContinue:
      return kAnswerCancel;
    default:
      return 0;
  }
}

std::vector<std::string> MessageBoxLines(const std::string& text) {
  // Lines of any length: each line is kept whole.
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Runs one step past the last character so that a final line without a break is still pushed. In
  // "ab\r\ncd" the break at 2 gives "ab", the one at 3 an empty piece that is dropped, and i = 6
  // gives "cd".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

messagebox_t::messagebox_t(bool system_menu, const char* text, const char* caption, unsigned style, callback_t callback)
    : toplevel_menu_ex(system_menu),
      callback_(std::move(callback)),
      ok_only_((style & 0xF) == kMessageBoxOk),
      silent_((style & kMessageBoxSilent) != 0) {
  for (const hot_key_t& k : kHotKeys) hot_keys_.push_back({k.id, k.code, 4});
  menu2::CMenu2& m = menu();
  if (UseSystemDialog()) {
    fallback_ = true;
    m.Clear();
    m.SetActive(false);
    result_ =
        SystemWindowSlot()->ShowDialog(text ? text : "", caption ? std::string(caption) : GameText("お知らせ"), style);
    // Finish may destroy the box, which is still under construction here, so the stored answer is
    // delivered by a posted message.
    PostMessage(MainWindow(), kMsgMessageBoxAnswer, 0, 0);
    return;
  }
  m.wrapVertical = true;
  for (const std::string& line : MessageBoxLines(text ? text : "")) {
    m.Items().emplace_back(ok_only_ ? kLineFlagsOkOnly : kLineFlagsQuestion, line,
                           ok_only_ ? kLineColourOkOnly : kLineColourQuestion, any::CAny());
    m.UpdateHoverTip(menu2::Cell{-1, -1});
  }
  if (ok_only_) return;
  const std::vector<message_box_button_t> buttons = MessageBoxButtons(style);
  for (const message_box_button_t& b : buttons) {
    menu2::CMenu2Item item(kLabelItem, GameText(b.caption), any::CAny(b.id));
    m.Items().push_back(std::move(item));
    m.UpdateHoverTip(menu2::Cell{-1, -1});
  }
  const unsigned kind = style & 0xF;
  cancel_means_cancel_ = kind == 1 || kind == 3 || kind == 5 || kind == 6;
  cancel_means_no_ = kind == 3 || kind == 4;
  const int count = static_cast<int>(buttons.size());
  // Without default-button bits the cursor starts on the last button; otherwise they give an
  // index, capped at the last button. 0x100 in an OK and Cancel box gives 1, Cancel; below two
  // text lines first_button is 2, so the cursor lands on row 3.
  const int wanted = (style & kMessageBoxDefaultButtonMask) == 0
                         ? count - 1
                         : std::min(count - 1, static_cast<int>((style & kMessageBoxDefaultButtonMask) >> 8));
  const int first_button = static_cast<int>(m.Items().size()) - count;
  m.SetCursor(menu2::Cell{m.GetCursor().column, first_button + wanted}, true);
}

// A press and release go from 3 through 0, 1 and 2 back to 3. From 4 a key that is already down
// becomes 1, so a key held while the box opens is not taken for a press.
int messagebox_t::NextState(int state, bool down) {
  if (state == 4) return down ? 1 : 3;
  if (down) return state == 2 || state == 3 ? 0 : 1;
  return state == 0 || state == 1 ? 2 : 3;
}

bool messagebox_t::HasItem(int id) {
  if (id == 0) return false;
  for (const menu2::CMenu2Item& item : menu().Items())
    if (item.Id() == id) return true;
  return false;
}

bool messagebox_t::WindowMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == kMsgMessageBoxAnswer && fallback_) {
    Finish(result_);
    return false;
  }
  if (message != kMsgToplevelTick || fallback_) return true;
  const DIApplication& in = DIApplication::Instance();
  for (key_t& k : hot_keys_) k.state = NextState(k.state, in.KeyDown(k.code));
  // A hot key counts only if its button is in the box; when two are pressed in one tick, the
  // earlier in kHotKeys wins.
  for (const key_t& k : hot_keys_)
    if (k.state == 0 && HasItem(k.id)) {
      Finish(k.id);
      return false;
    }
  decide_state_ = NextState(decide_state_, in.KeyDown(kDecideKey));
  // The press notes the cursor's row and the release decides only if the cursor is still there. A
  // key held since before the box opened reaches 2 with pressed_row_ still -1 and decides nothing.
  if (decide_state_ == 0) {
    pressed_row_ = menu().GetCursor().row;
  } else if (decide_state_ == 2) {
    const int row = pressed_row_;
    pressed_row_ = -1;
    const menu2::CMenu2Item* item = menu().GetCursorItem();
    if (row >= 0 && menu().GetCursor().row == row && item && item->Id() != 0) {
      Finish(item->Id());
      return false;
    }
  }
  return true;
}

menu2::Input_ID messagebox_t::input_filter_hook(menu2::CMenu2&, menu2::Input_ID id, bool, bool mouse, bool) {
  // A box shown by the system's own dialog has no filter.
  if (fallback_) return menu2::kInputNone;
  const DIApplication& in = DIApplication::Instance();
  // The previous state counts too, so a cancel that arrives as Space is being released is still
  // put down to Space.
  const bool space = in.KeyDown(kDecideKey) || (in.prevKeyState[kDecideKey] & DIApplication::kDown);
  if (id == menu2::kInputCancel && !mouse && space && !in.KeyDown(kEscapeKey) && !in.KeyDown(kBackKey))
    return static_cast<menu2::Input_ID>(-1);
  return menu2::kInputNone;
}

void messagebox_t::OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) {
  if (ok_only_) {
    Finish(kAnswerOk);
    return;
  }
  if (decided) {
    if (fallback_ || !cell) return;
    const menu2::CMenu2Item* item = menu.GetItem(*cell);
    if (!item) return;
    Finish(item->Id());
    return;
  }
  // Tested first because a box with Yes, No and Cancel sets both flags, and cancelling it answers
  // No. Abort, Retry and Ignore sets neither, so a cancel leaves that box open.
  if (cancel_means_no_) {
    Finish(kAnswerNo);
  } else if (cancel_means_cancel_) {
    Finish(kAnswerCancel);
  }
}

void messagebox_t::Finish(int result) {
  // The token held through the callback keeps the cores paused when the callback opens the next box.
  std::shared_ptr<caller_t> hold = token();
  DIApplication::Instance().Refresh();
  DrainKeyMessages();
  DrainMouseMessages();
  if (!silent_ && (result == kAnswerCancel || result == kAnswerNo)) PlaySystemSound("se002");
  DebugPrintf("Message box: answer %d", result);
  // Copied out first, since Close may destroy the box together with its callback_.
  callback_t callback = callback_;
  Close(false);  // may destroy this box
  if (callback) callback(result);
}
