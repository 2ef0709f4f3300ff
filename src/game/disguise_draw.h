// The disguise screens as the game draws them inside its window: the black screen, the notepad
// (menu bar, the memo in a white edit area with its caret, scroll bars) and the Yes/No question
// in the look of a small system dialog. Sizes are in client pixels.
#pragma once

#include "disguise/disguise.h"
#include "disguise/disguise_question.h"
#include "platform/win_types.h"

// Where the question's parts lie in the client area.
struct disguise_question_layout_t {
  RECT box, caption, band, yes, no;
};
disguise_question_layout_t LayoutDisguiseQuestion();

// Draws the disguise (by its kind) and, when open, the question over it. `seconds` is the time
// the disguise has been shown (for the caret's blink).
void DrawDisguise(const TDISGUISE& disguise, double seconds);
void DrawDisguiseQuestion(const disguise_question_t& question);
// Lets go of the fonts (at exit).
void ReleaseDisguiseFonts();
