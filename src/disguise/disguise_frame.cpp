/*
 * Runs the frame while a disguise exists. Each run polls the input and gives it to the open
 * question or, without one, to the notepad, where the menu is asked before the editor. It then
 * looks up the current disguise again, since an answer may have released it, and draws it with the
 * question on top. One static state holds the caret's time, the repeating key and the open
 * drop-down, which both the frame and DrawDisguiseAsShown read.
 */
#include "disguise/disguise_frame.h"

#include <array>
#include <optional>
#include <vector>

#include "app/shell/frame.h"
#include "app/shell/messages.h"
#include "device/input/di_application.h"
#include "disguise/disguise.h"
#include "disguise/disguise_draw.h"
#include "disguise/disguise_question.h"
#include "disguise/disguise_window.h"
#include "platform/input/dik_codes.h"

namespace {

using edit_key_t = disguise::memo_editor_t::key_t;

struct edit_binding_t {
  int code;
  edit_key_t key;
};
constexpr std::array<edit_binding_t, 11> kEditKeys = {{
    {DIK_LEFT, edit_key_t::kLeft},
    {DIK_RIGHT, edit_key_t::kRight},
    {DIK_UP, edit_key_t::kUp},
    {DIK_DOWN, edit_key_t::kDown},
    {DIK_HOME, edit_key_t::kHome},
    {DIK_END, edit_key_t::kEnd},
    {DIK_BACK, edit_key_t::kBackspace},
    {DIK_DELETE, edit_key_t::kDelete},
    {DIK_RETURN, edit_key_t::kEnter},
    {DIK_NUMPADENTER, edit_key_t::kEnter},
    {DIK_TAB, edit_key_t::kTab},
}};

struct question_binding_t {
  int code;
  disguise_question_t::key_t key;
};
// The order counts when several keys go down in one frame: the keys that move the focus come
// before Enter and Space. With the focus on No (7), Tab and Enter together first move it to Yes,
// then answer 6.
constexpr std::array<question_binding_t, 9> kQuestionKeys = {{
    {DIK_LEFT, disguise_question_t::kLeft},
    {DIK_RIGHT, disguise_question_t::kRight},
    {DIK_TAB, disguise_question_t::kTab},
    {DIK_RETURN, disguise_question_t::kEnter},
    {DIK_NUMPADENTER, disguise_question_t::kEnter},
    {DIK_SPACE, disguise_question_t::kSpace},
    {DIK_ESCAPE, disguise_question_t::kEscape},
    {DIK_Y, disguise_question_t::kYes},
    {DIK_N, disguise_question_t::kNo},
}};

// The frame while a disguise is shown.
struct disguise_frame_t {
  double seconds = 0.0;  // shown for, for the caret
  int held_code = -1;    // the editing key repeating while held
  double held_for = 0.0;
  // Measured on the same clock as held_for: the hold time at which the held key acts next.
  double next_repeat = 0.0;
  int open_menu = -1;  // the notepad's open drop-down

  // held_for and next_repeat may keep old values, because they are read only while held_code is
  // set, and the press that sets it sets them too.
  void reset() {
    seconds = 0.0;
    held_code = -1;
    open_menu = -1;
  }

  // A click on the menu bar opens or closes a drop-down; a click on an entry carries out its
  // command as the window's own menu would; a click elsewhere or Esc closes it.
  bool menu_input() {
    const DIApplication& in = DIApplication::Instance();
    if (open_menu >= 0 && in.KeyTrigger(DIK_ESCAPE)) {
      open_menu = -1;
      return true;
    }
    // Without a click, an open drop-down still claims the input, so the editing keys do not reach
    // the memo beneath it.
    if (!in.MouseButtonTrigger(0)) return open_menu >= 0;
    const POINT p = in.pointer;
    // The right and bottom edges are outside: with left 0 and right 40, x = 39 hits and x = 40
    // does not, so neighbours that share an edge never both match.
    auto inside = [&p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    const std::vector<notepad_menu_item_t> items = LayoutNotepadMenu();
    if (open_menu >= 0 && open_menu < static_cast<int>(items.size())) {
      const notepad_menu_item_t& item = items[static_cast<std::size_t>(open_menu)];
      for (std::size_t e = 0; e < item.entries.size(); ++e)
        if (inside(NotepadMenuEntryRect(item, e))) {
          open_menu = -1;
          // Posted, not carried out here: the command arrives later through the window's messages,
          // so the disguise is not changed in the middle of this input step.
          PostMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(item.entries[e].command), 0);
          return true;
        }
    }
    const bool was_open = open_menu >= 0;
    int clicked = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (inside(items[i].rect) && !items[i].entries.empty()) clicked = static_cast<int>(i);
    // With item 0 open, a click on item 0 closes it, a click on item 4 switches to 4, and a click
    // elsewhere or on an inert item leaves clicked at -1, which closes it.
    open_menu = clicked == open_menu ? -1 : clicked;
    // The click that closes a drop-down counts as used, so it does not also move the caret.
    return was_open || open_menu >= 0;
  }

  void question_input(disguise_question_t& q) {
    const DIApplication& in = DIApplication::Instance();
    int answer = 0;
    for (const question_binding_t& b : kQuestionKeys)
      if (answer == 0 && in.KeyTrigger(b.code)) answer = q.Key(b.key);
    if (answer == 0 && in.MouseButtonTrigger(0)) {
      const disguise_question_layout_t l = LayoutDisguiseQuestion();
      const POINT p = in.pointer;
      auto inside = [&p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
      if (inside(l.yes)) answer = kDisguiseYes;
      if (inside(l.no)) answer = kDisguiseNo;
    }
    // Answering destroys the question, so q must not be touched after this call.
    if (answer != 0) AnswerDisguiseQuestion(answer);
  }

  // Editing keys act when pressed and then repeat while held, as the keyboard's own repeat does.
  void edit_input(TDISGUISE_NOTEPAD& pad, double dt) {
    const DIApplication& in = DIApplication::Instance();
    if (in.MouseButtonTrigger(0))
      if (std::optional<std::size_t> at = NotepadCaretAt(pad, in.pointer)) pad.MoveCaret(*at);
    // Every key pressed in this frame acts once; the last of them in table order becomes the one
    // that repeats.
    for (const edit_binding_t& b : kEditKeys) {
      if (!in.KeyTrigger(b.code)) continue;
      pad.Key(b.key);
      held_code = b.code;
      held_for = 0.0;
      next_repeat = in.keyRepeatDelay;
    }
    if (held_code < 0) return;
    if (!in.KeyDown(held_code)) {
      // Another key that is still down does not take over the repeat; it needs a new press.
      held_code = -1;
      return;
    }
    held_for += dt;
    for (const edit_binding_t& b : kEditKeys) {
      if (b.code != held_code) continue;
      // A long frame catches up on the repeats it missed. With a delay of 0.5, an interval of 0.05
      // and held_for at 0.62, the key acts for 0.50, 0.55 and 0.60, and next_repeat becomes 0.65.
      // An interval of 0 would never end the loop, so it turns repeating off.
      while (held_for >= next_repeat && in.keyRepeatInterval > 0.0) {
        pad.Key(b.key);
        next_repeat += in.keyRepeatInterval;
      }
    }
  }

  bool run(double dt) {
    TDISGUISE* d = CurrentDisguise();
    if (!d) {
      reset();
      return false;
    }
    shell::FrameDevice& device = *shell::FrameDeviceSlot();
    // Returning true keeps the game's own frame from running even when nothing can be drawn; input
    // and caret time wait as well.
    if (!device.Ready()) return true;
    DIApplication::Instance().Poll();
    // The notepad shows the system's own pointer, as a window of the system would.
    DisguiseWindowSlot()->ShowSystemPointer(true);
    if (disguise_question_t* q = CurrentDisguiseQuestion()) {
      question_input(*q);
    } else if (auto* pad = dynamic_cast<TDISGUISE_NOTEPAD*>(d)) {
      if (!menu_input()) edit_input(*pad, dt);
    }
    // A Yes may have released the disguise, so the earlier pointer must not be used any further.
    d = CurrentDisguise();
    if (!d) {  // answered Yes: the game goes on from the next frame
      reset();
      return true;
    }
    seconds += dt;
    if (!device.BeginScene()) return true;
    const bool present = d->DrawScreen();
    if (const disguise_question_t* q = CurrentDisguiseQuestion()) DrawDisguiseQuestion(*q);
    device.EndScene();
    if (present) device.Present();
    return true;
  }
};

disguise_frame_t& disguise_frame() {
  static disguise_frame_t f;
  return f;
}

}  // namespace

bool RunDisguiseFrame(double dt) { return disguise_frame().run(dt); }

void DrawDisguiseAsShown(const TDISGUISE& disguise) {
  DrawDisguise(disguise, disguise_frame().seconds, disguise_frame().open_menu);
}

void DisguiseFrameEnded() {
  DisguiseWindowSlot()->ShowSystemPointer(false);
  DIApplication::Instance().Refresh();
}
