// The game's own message boxes: a text, a caption and a style in the manner of the Win32
// message-box styles, the matching buttons (ids 1 to 11), eight hot keys and a decide key that
// counts only a press and release on one row. The chosen id goes to a callback. While the program
// closes or a movie plays, a system dialog answers instead, through message 1110.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system/toplevel_menu.h"

// The program's own style bit: no cancel sound.
constexpr unsigned kMessageBoxSilent = 0x10000000;
constexpr unsigned kMessageBoxOk = 0, kMessageBoxOkCancel = 1, kMessageBoxAbortRetryIgnore = 2,
                   kMessageBoxYesNoCancel = 3, kMessageBoxYesNo = 4, kMessageBoxRetryCancel = 5,
                   kMessageBoxCancelTryContinue = 6;
constexpr unsigned kMessageBoxDefaultButtonMask = 0x300, kMessageBoxSecondButton = 0x100;
constexpr int kAnswerOk = 1, kAnswerCancel = 2, kAnswerAbort = 3, kAnswerRetry = 4, kAnswerIgnore = 5, kAnswerYes = 6,
              kAnswerNo = 7, kAnswerHelp = 9, kAnswerTryAgain = 10, kAnswerContinue = 11;
// Finishes a box that a system dialog answered.
constexpr UINT kMsgMessageBoxAnswer = 1110;

struct message_box_button_t {
  const char* caption;
  int id;
};
// The buttons of a style (its low four bits), in order; none for an OK-only box.
std::vector<message_box_button_t> MessageBoxButtons(unsigned style);
// The answer a cancel gives in a box of that style, 0 when cancelling does nothing.
int MessageBoxCancelAnswer(unsigned style);
// The text's lines: split at every carriage return and line feed, empty lines left out.
std::vector<std::string> MessageBoxLines(const std::string& text);

class messagebox_t : public toplevel_menu_ex {
 public:
  using callback_t = std::function<void(int)>;
  // Null texts are empty; a null caption is "お知らせ".
  messagebox_t(bool system_menu, const char* text, const char* caption, unsigned style, callback_t callback);

  void Finish(int result);
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;
  // Space decides in a box (on release, on one row): the toolkit's cancel on Space is kept out.
  menu2::Input_ID input_filter_hook(menu2::CMenu2& menu, menu2::Input_ID id, bool repeat, bool mouse,
                                    bool query) override;
  bool vets_input() const override { return true; }
  bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  bool fallback() const { return fallback_; }

 private:
  // A key's state: 0 pressed this frame, 1 held, 2 released this frame, 3 up, 4 not yet read.
  struct key_t {
    int id;
    int code;
    int state;
  };
  static int NextState(int state, bool down);
  bool HasItem(int id);

  callback_t callback_;
  int result_ = 0;
  bool ok_only_;
  bool silent_;
  bool fallback_ = false;
  bool cancel_means_cancel_ = false;
  bool cancel_means_no_ = false;
  int pressed_row_ = -1;
  int decide_state_ = 4;
  std::vector<key_t> hot_keys_;
};

// The quit question: only its type differs, so that the quit command can tell it is open.
class end_messagebox_t : public messagebox_t {
 public:
  using messagebox_t::messagebox_t;
};
