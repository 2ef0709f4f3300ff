// The disguise screens as the game draws them inside its window: the black screen, the notepad
// (menu bar, the memo in a white edit area with its caret, scroll bars) and the Yes/No question
// in the look of a small system dialog. Sizes are in client pixels.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "disguise/disguise.h"
#include "disguise/disguise_question.h"
#include "platform/win_types.h"

// Where the question's parts lie in the client area.
struct disguise_question_layout_t {
  RECT box, caption, band, yes, no;
};
disguise_question_layout_t LayoutDisguiseQuestion();

// The notepad's menu bar (menu 241): "ファイル(&F)" with 41003 "終了(&X)"; the inert "編集(&E)",
// "書式(&O)", "表示(&V)"; "ヘルプ(&H)" with 41038 "元に戻す(&R)" and "F1".
struct notepad_menu_entry_t {
  const char16_t* label;
  const char16_t* shortcut;  // may be null
  int command;
};
struct notepad_menu_item_t {
  const char16_t* label;
  RECT rect;
  std::vector<notepad_menu_entry_t> entries;  // empty: an inert item
};
std::vector<notepad_menu_item_t> LayoutNotepadMenu();
// The rectangle of entry `index` of the item's drop-down.
RECT NotepadMenuEntryRect(const notepad_menu_item_t& item, std::size_t index);

// Draws the disguise (by its kind) with the notepad's open drop-down (-1: none). `seconds` is the
// time the disguise has been shown (for the caret's blink).
void DrawDisguise(const TDISGUISE& disguise, double seconds, int open_menu);
void DrawDisguiseQuestion(const disguise_question_t& question);
// The place in the memo's text that a click at the point puts the caret at; none outside the text
// area.
std::optional<std::size_t> NotepadCaretAt(const TDISGUISE_NOTEPAD& pad, POINT point);
// Lets go of the fonts (at exit).
void ReleaseDisguiseFonts();
// The height of the memo's font: 14 pixels at 96 dots per inch, scaled by the display's vertical
// dots per inch (trunc(14 × dpi / 96)); a display that gives none counts as 96, and the font is at
// least a pixel high.
int MemoFontHeight(int vertical_dpi);
