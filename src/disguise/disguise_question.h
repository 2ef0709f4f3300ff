// The Yes/No question a disguise asks before it gives the game back or quits ("戻しますか？",
// "終了しますか？"). It is drawn inside the disguise, in the look of a small system dialog, so that
// nothing of the game shows while it is open. The focus starts on No; Y and N answer at once,
// Enter and Space answer with the focused button, Esc answers No.
#pragma once

#include <string>

constexpr int kDisguiseYes = 6;  // IDYES
constexpr int kDisguiseNo = 7;   // IDNO

// What a Yes answer does: give the game back (the disguise is released) or quit at once.
enum class disguise_yes_t { kRestore, kQuit };

struct disguise_question_t {
  enum key_t { kLeft, kRight, kTab, kEnter, kSpace, kEscape, kYes, kNo };

  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  int icon = 237;
  int focus = kDisguiseNo;
  disguise_yes_t on_yes = disguise_yes_t::kRestore;

  // The answer a key gives, or 0 when the key only moves the focus (or does nothing).
  int Key(key_t key);
};

// Opens the question with the text, the caption (empty: the disguise's caption, else the
// application title) and the icon (0: 237); a Yes does what `on_yes` names. False when a question
// is already open (that one stays).
bool ShowDisguiseConfirm(const std::string& text, const std::string& caption, int icon, disguise_yes_t on_yes);
// The open question, or null.
disguise_question_t* CurrentDisguiseQuestion();
// Closes the open question with the answer (6 or 7); a Yes then does what the question names.
void AnswerDisguiseQuestion(int answer);
// Closes the open question without an answer (its disguise ended).
void DropDisguiseQuestion();
