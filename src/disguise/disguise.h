// The disguise screens: at a key press (F1, window command 41033) the game hides behind an
// innocent-looking screen: a black screen, a notepad with an editable memo, or the notification area
// (task tray). Sounds are silenced and the music paused while it lasts, and the game stands still.
// The same key or command gives the game back, after a Yes/No question while the disguise is in
// view. The kind is a setting per display mode ("WindowDisguiseType", "FullScreenDisguiseType":
// 0 none, 1 black, 2 notepad, 3 task tray).
//
// At most one disguise exists. It silences the sound device and pauses the music itself, draws itself
// (disguise_draw.h) and runs the frame while it is shown (disguise_start.h). The game's window
// (disguise_window.h) and the notification area are reached through their slots; a kind that needs
// what is not there falls back to the black screen.
#pragma once

#include <memory>
#include <string>

#include "core/service_slot.h"
#include "disguise/disguise_question.h"
#include "disguise/memo_editor.h"
#include "platform/win_types.h"

// The notification area (task tray) of the platform, for the kind that hides the window behind an
// icon there. Until the game puts one in place the kind is not made and the black screen stands in.
class NotificationArea {
 public:
  virtual ~NotificationArea() = default;
  // Adds the icon; false when it cannot.
  virtual bool AddIcon() = 0;
  virtual void RemoveIcon() = 0;
  // The command chosen in the icon's menu (41036 restore, 41037 quit, 0 none).
  virtual int Menu() = 0;
};

class NullNotificationArea final : public NotificationArea {
 public:
  bool AddIcon() override { return notice.Answer(false); }
  void RemoveIcon() override { notice.Note(); }
  int Menu() override { return notice.Answer(0); }
  AbsentPartNotice notice{"notification area"};
};

ServiceSlot<NotificationArea, NullNotificationArea>& NotificationAreaSlot();

enum class disguise_kind_t { kBlack, kHide, kNotepadWindow, kNotepadFullScreen };

class _TDISGUISE {
 public:
  virtual ~_TDISGUISE() = default;
};

class TDISGUISE : public _TDISGUISE {
 public:
  ~TDISGUISE() override;
  TDISGUISE(const TDISGUISE&) = delete;
  TDISGUISE& operator=(const TDISGUISE&) = delete;

  // True while the disguise is in view, so that questions are asked.
  virtual bool IsActive();
  // Destroys the current disguise and clears it; true.
  virtual bool ReleaseCurrent();
  // In view: asks "戻しますか？" and answers 1 (the disguise stays until Yes is answered, which
  // then releases it); otherwise 0 (give the game back at once).
  virtual int ConfirmRestore(const char* caption, int icon);
  // In view: asks "終了しますか？" and answers 1 (Yes quits at once); otherwise 0 (quit at once).
  virtual int ConfirmQuit(const char* caption, int icon);
  virtual int FilterShowCommand(int show_command);
  // Draws the disguise over the frame; false skips the present.
  virtual bool DrawScreen();
  // Sees every message of the main window first; 0 ends its handling.
  virtual int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  virtual disguise_kind_t kind() const = 0;
  const char* caption() const { return has_caption_ ? caption_.c_str() : nullptr; }

 protected:
  // Saves the sound limit and music cap, puts the caption (null: none) in the window title and the
  // icon on the window, then silences the sounds and pauses the music.
  TDISGUISE(const char* caption, int icon);
  int Ask(const char* text, const char* caption, int icon, disguise_yes_t on_yes);

 private:
  LONG saved_volume_limit_ = 0;
  int saved_music_cap_ = 10000;
  bool has_caption_ = false;
  std::string caption_;
  bool title_saved_ = false;
  std::string saved_title_;
};

class TDISGUISE_BLACK : public TDISGUISE {
 public:
  TDISGUISE_BLACK();
  disguise_kind_t kind() const override { return disguise_kind_t::kBlack; }
};

// The window hidden, an icon in the notification area that brings it back.
class TDISGUISE_HIDE : public TDISGUISE {
 public:
  TDISGUISE_HIDE();
  ~TDISGUISE_HIDE() override;
  bool made() const { return tray_icon_added_; }
  bool IsActive() override;
  int FilterShowCommand(int show_command) override;
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  disguise_kind_t kind() const override { return disguise_kind_t::kHide; }

 private:
  void RemoveIcon();
  bool tray_icon_added_ = false;
  int reentry_ = 0;
  bool window_hidden_ = true;
  bool windowed_ = true;
};

// What both notepads share: the memo in its edit box, loaded on creation and saved on destruction.
class TDISGUISE_NOTEPAD : public TDISGUISE {
 public:
  ~TDISGUISE_NOTEPAD() override;
  // Typed characters go into the memo; keys stay away from the game.
  int WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  // An editing key, respectively a click in the text (both ignored while a question is open).
  void Key(disguise::memo_editor_t::key_t key);
  void MoveCaret(std::size_t at);
  const disguise::memo_editor_t& editor() const { return editor_; }

 protected:
  TDISGUISE_NOTEPAD();

 private:
  disguise::memo_editor_t editor_;
  bool memo_loaded_ = false;
};

// The notepad of full-screen mode: it covers the game's picture inside the game's window.
class TDISGUISE_NOTEPAD_WINDOW : public TDISGUISE_NOTEPAD {
 public:
  int ConfirmRestore(const char* caption, int icon) override;
  int ConfirmQuit(const char* caption, int icon) override;
  disguise_kind_t kind() const override { return disguise_kind_t::kNotepadWindow; }
};

// The notepad of windowed mode: it takes the whole window; its questions carry the caption "メモ帳".
class TDISGUISE_NOTEPAD_FULLSCREEN : public TDISGUISE_NOTEPAD {
 public:
  int ConfirmRestore(const char* caption, int icon) override;
  int ConfirmQuit(const char* caption, int icon) override;
  disguise_kind_t kind() const override { return disguise_kind_t::kNotepadFullScreen; }
};

// The current disguise, or null.
TDISGUISE* CurrentDisguise();
// The disguise under construction (set while a constructor runs), or null.
TDISGUISE* DisguiseUnderConstruction();

// A disguise exists, or the setting of the current display mode is not 0.
bool IsDisguiseEnabled();
// With a disguise: gives the game back (after the question when in view; true when it was given
// back at once). Without: makes the kind the setting names; true when one was made.
bool ToggleDisguise();
// Ends the disguise still shown at exit and writes the memo cache that could not be written before.
void EndDisguises();

// The texts and numbers of the disguise screens.
inline constexpr const char* kNotepadCaption = "無題 - メモ帳";
inline constexpr const char* kNotepadQuestionCaption = "メモ帳";
inline constexpr const char* kRestoreQuestion = "戻しますか？";
inline constexpr const char* kQuitQuestion = "終了しますか？";
inline constexpr int kNotepadIcon = 243;
inline constexpr UINT kCmdTrayRestore = 41036;
inline constexpr UINT kCmdTrayQuit = 41037;
