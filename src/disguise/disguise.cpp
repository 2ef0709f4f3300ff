/*
 * Swaps the game's window and sound for a disguise and puts them back afterwards. ToggleDisguise
 * picks the kind from the settings and stores it as the single current disguise; the base
 * constructor saves title and levels before changing them, and the destructor restores them.
 * Giving the game back goes through ConfirmRestore, which either opens a question or lets
 * ReleaseCurrent destroy the object at once. Window messages go to the kind on show, which decides
 * whether their handling ends there.
 */
#include "disguise/disguise.h"

#include <utility>

#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "core/log.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "disguise/disguise_frame.h"
#include "disguise/disguise_question.h"
#include "disguise/disguise_window.h"
#include "disguise/memo.h"

namespace {

constexpr UINT kWmLButtonUp = 0x0202;
constexpr UINT kWmRButtonUp = 0x0205;
constexpr UINT kWmSysKeyDown = 0x0104;
constexpr UINT kWmSysKeyUp = 0x0105;

// Sole owner of the disguise on show: ToggleDisguise fills it and ReleaseCurrent empties it.
std::unique_ptr<TDISGUISE>& current() {
  static std::unique_ptr<TDISGUISE> d;
  return d;
}
// Set by the base constructor and cleared by ToggleDisguise once the whole object is built, or by
// the destructor when a kind is given up. CurrentDisguise() is still null in between.
TDISGUISE* under_construction = nullptr;

bool full_screen() { return CurrentScreenMode() == 1; }

DisguiseWindow& window() { return *DisguiseWindowSlot(); }

// The music cap (0 to 10000) of the sound device's music, 10000 without one.
int music_cap() {
  MusicPlayer* m = GetMusicWindow();
  return m ? m->GetVolumeCap() : 10000;
}

// The music's own level stays as it is; only the cap over it changes.
void cap_music(int cap) {
  if (MusicPlayer* m = GetMusicWindow()) {
    m->SetVolumeCap(cap);
    m->ApplyVolume();
  }
}

void pause_music(bool paused) {
  if (MusicPlayer* m = GetMusicWindow()) m->SendMessage(WM_MUSIC_PAUSE, paused ? 1 : 0);
}

int disguise_type() {
  return sorvane::settings::MainSettingValues().GetInt(full_screen() ? "FullScreenDisguiseType" : "WindowDisguiseType");
}

// The kind the setting names, or null when it cannot be made here.
std::unique_ptr<TDISGUISE> make_kind(int type) {
  if (type == 3) {
    // Without a notification area at all the window is not even hidden for a moment.
    auto hide = NotificationAreaSlot().built() ? std::make_unique<TDISGUISE_HIDE>() : nullptr;
    // When the icon could not be added, `hide` is destroyed on leaving this block. Window, sounds
    // and music are thus back as they were before the black screen saves them anew.
    if (hide && hide->made()) return hide;
    DebugPrintf("Disguise: no notification area; the black screen is shown instead.");
    return nullptr;
  }
  if (type == 2) {
    if (!DisguiseWindowSlot().built()) {
      DebugPrintf("Disguise: the notepad cannot be shown; the black screen is shown instead.");
      return nullptr;
    }
    if (full_screen()) return std::make_unique<TDISGUISE_NOTEPAD_WINDOW>();
    return std::make_unique<TDISGUISE_NOTEPAD_FULLSCREEN>();
  }
  // Type 1 and unknown values end here. ToggleDisguise turns the null into the black screen, so a
  // setting of 7 acts like 1.
  return nullptr;
}

const char* kind_name(disguise_kind_t kind) {
  switch (kind) {
    case disguise_kind_t::kBlack:
      return "black screen";
    case disguise_kind_t::kHide:
      return "task tray";
    case disguise_kind_t::kNotepadWindow:
    case disguise_kind_t::kNotepadFullScreen:
      return "notepad";
  }
  return "";
}

}  // namespace

ServiceSlot<DisguiseWindow, NullDisguiseWindow>& DisguiseWindowSlot() {
  static ServiceSlot<DisguiseWindow, NullDisguiseWindow> slot;
  return slot;
}

ServiceSlot<NotificationArea, NullNotificationArea>& NotificationAreaSlot() {
  static ServiceSlot<NotificationArea, NullNotificationArea> slot;
  return slot;
}

TDISGUISE* CurrentDisguise() { return current().get(); }
TDISGUISE* DisguiseUnderConstruction() { return under_construction; }

// ---- TDISGUISE

TDISGUISE::TDISGUISE(const char* caption, int icon) {
  under_construction = this;
  // The levels are read before they are lowered below; in the other order the destructor would
  // restore silence.
  saved_volume_limit_ = DirectSound::GetVolumeLimit();
  saved_music_cap_ = music_cap();
  if (caption) {
    has_caption_ = true;
    caption_ = caption;
    // A title longer than 4096 bytes comes back cut to that length.
    saved_title_ = window().Title().substr(0, 4096);
    title_saved_ = true;
    window().SetTitle(caption_);
  }
  window().SetIcon(icon);
  // DirectSound counts in hundredths of a decibel, and -10000 is its silent minimum.
  DirectSound::SetVolumeLimit(-10000);
  cap_music(0);
  pause_music(true);
}

TDISGUISE::~TDISGUISE() {
  // The levels go back first, so the music already has its old cap when it resumes.
  cap_music(saved_music_cap_);
  DirectSound::SetVolumeLimit(saved_volume_limit_);
  pause_music(false);
  window().SetIcon(kGameIcon);
  if (title_saved_) window().SetTitle(saved_title_);
  if (under_construction == this) under_construction = nullptr;
}

bool TDISGUISE::IsActive() { return true; }

// Destroys the current disguise, normally the very object it is called on, so a caller must not
// touch that object afterwards.
bool TDISGUISE::ReleaseCurrent() {
  // Emptied first, so CurrentDisguise() is already null while the destructor puts the window back.
  std::unique_ptr<TDISGUISE> gone = std::move(current());
  NoteDisguise(false, false);
  DropDisguiseQuestion();
  // kind() is virtual and needs the whole object, so the log line comes before the reset.
  if (gone) DebugPrintf("Disguise: %s ends", kind_name(gone->kind()));
  gone.reset();
  DisguiseFrameEnded();
  return true;
}

// The result says who acts next: after 1 the question is open and `on_yes` waits for its answer;
// after 0 nothing was asked and the caller goes ahead itself.
int TDISGUISE::Ask(const char* text, const char* caption, int icon, disguise_yes_t on_yes) {
  if (!IsActive()) return 0;
  ShowDisguiseConfirm(text, caption ? caption : "", icon, on_yes);
  return 1;
}

int TDISGUISE::ConfirmRestore(const char* caption, int icon) {
  return Ask(kRestoreQuestion, caption, icon, disguise_yes_t::kRestore);
}

int TDISGUISE::ConfirmQuit(const char* caption, int icon) {
  return Ask(kQuitQuestion, caption, icon, disguise_yes_t::kQuit);
}

int TDISGUISE::FilterShowCommand(int show_command) { return show_command; }

bool TDISGUISE::DrawScreen() {
  DrawDisguiseAsShown(*this);
  return true;
}

int TDISGUISE::WindowMessage(HWND, UINT, WPARAM, LPARAM) { return 1; }

// ---- the kinds

TDISGUISE_BLACK::TDISGUISE_BLACK() : TDISGUISE("", kDisguiseIcon) {}

// The null caption leaves the window title alone. The window is hidden before the icon is tried,
// so even a failed attempt relies on the destructor to show it again.
TDISGUISE_HIDE::TDISGUISE_HIDE() : TDISGUISE(nullptr, kDisguiseIcon) {
  windowed_ = !full_screen();
  window().Hide(true);
  tray_icon_added_ = NotificationAreaSlot()->AddIcon();
}

TDISGUISE_HIDE::~TDISGUISE_HIDE() {
  // A tray quit in windowed mode has set window_hidden_ to false, and the window is then not
  // brought back here.
  if (window_hidden_) window().Hide(false);
  RemoveIcon();
}

void TDISGUISE_HIDE::RemoveIcon() {
  // Quitting from the menu removes the icon and the destructor calls this again; the flag makes
  // the second call do nothing.
  if (!tray_icon_added_) return;
  tray_icon_added_ = false;
  NotificationAreaSlot()->RemoveIcon();
}

// False for the window hidden in windowed mode, so ConfirmRestore and ConfirmQuit answer 0 without
// asking. In full-screen mode it is true even while the window is hidden.
bool TDISGUISE_HIDE::IsActive() { return !(windowed_ && window_hidden_); }

// 0 is SW_HIDE: whatever show command comes in, the window stays hidden.
int TDISGUISE_HIDE::FilterShowCommand(int) { return 0; }

int TDISGUISE_HIDE::WindowMessage(HWND, UINT message, WPARAM, LPARAM lparam) {
  // While Menu() runs reentry_ is 1, so a tray message arriving meanwhile cannot open a second
  // menu inside the first.
  if (message != kMsgTrayIcon || reentry_ != 0) return 1;
  if (lparam == kWmLButtonUp) {
    // Posted instead of carried out here, so the disguise is not destroyed while its own method is
    // still running.
    PostMessage(MainWindow(), WM_COMMAND, kCmdDisguise, 0);
    return 0;
  }
  if (lparam != kWmRButtonUp) return 1;
  ++reentry_;
  const int command = NotificationAreaSlot()->Menu();
  --reentry_;
  if (command == static_cast<int>(kCmdTrayRestore)) {
    PostMessage(MainWindow(), WM_COMMAND, kCmdDisguise, 0);
  } else if (command == static_cast<int>(kCmdTrayQuit)) {
    if (!window_hidden_) {
      PostMessage(MainWindow(), WM_CLOSE, 0, 0);
    } else {
      // In full-screen mode this opens the question and the icon stays. In windowed mode it
      // answers 0 and the quit goes ahead at once.
      if (ConfirmQuit(nullptr, 0) != 0) return 0;
      window_hidden_ = false;
      PostMessage(MainWindow(), kMsgQuitNow, 0, 0);
    }
    RemoveIcon();
  }
  return 0;
}

TDISGUISE_NOTEPAD::TDISGUISE_NOTEPAD() : TDISGUISE(kNotepadCaption, kNotepadIcon) {
  editor_.SetText(disguise::Memo().Load());
  memo_loaded_ = true;
}

TDISGUISE_NOTEPAD::~TDISGUISE_NOTEPAD() {
  if (memo_loaded_) disguise::Memo().Save(editor_.text());
}

// Keys and characters get 0 even when nothing is typed, which keeps them from the game. Control
// codes such as Enter (0x0D) lie below 0x20 and are not typed through WM_CHAR.
int TDISGUISE_NOTEPAD::WindowMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_CHAR:
      // The edit box takes single-byte characters here; others arrive whole as WM_UNICHAR.
      if (!CurrentDisguiseQuestion() && wparam >= 0x20 && wparam < 0x7F) editor_.Type(static_cast<char32_t>(wparam));
      return 0;
    case WM_UNICHAR:
      if (!CurrentDisguiseQuestion()) editor_.Type(static_cast<char32_t>(wparam));
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case kWmSysKeyDown:
    case kWmSysKeyUp:
      return 0;
    default:
      return 1;
  }
}

void TDISGUISE_NOTEPAD::Key(disguise::memo_editor_t::key_t key) {
  if (!CurrentDisguiseQuestion()) editor_.Key(key);
}

void TDISGUISE_NOTEPAD::MoveCaret(std::size_t at) {
  if (!CurrentDisguiseQuestion()) editor_.MoveTo(at);
}

int TDISGUISE_NOTEPAD_WINDOW::ConfirmRestore(const char* caption, int icon) {
  // An icon of 0, which ToggleDisguise passes, means no particular choice and becomes the
  // notepad's icon.
  return TDISGUISE::ConfirmRestore(caption, icon != 0 ? icon : kNotepadIcon);
}

int TDISGUISE_NOTEPAD_WINDOW::ConfirmQuit(const char* caption, int icon) {
  return TDISGUISE::ConfirmQuit(caption, icon != 0 ? icon : kNotepadIcon);
}

int TDISGUISE_NOTEPAD_FULLSCREEN::ConfirmRestore(const char*, int icon) {
  return TDISGUISE::ConfirmRestore(kNotepadQuestionCaption, icon != 0 ? icon : kNotepadIcon);
}

int TDISGUISE_NOTEPAD_FULLSCREEN::ConfirmQuit(const char*, int icon) {
  return TDISGUISE::ConfirmQuit(kNotepadQuestionCaption, icon != 0 ? icon : kNotepadIcon);
}

// ---- choosing and toggling

bool IsDisguiseEnabled() { return CurrentDisguise() != nullptr || disguise_type() != 0; }

bool ToggleDisguise() {
  if (TDISGUISE* d = CurrentDisguise()) {
    // Pressing the key again while the question is open changes nothing.
    if (CurrentDisguiseQuestion()) return false;
    if (d->ConfirmRestore(nullptr, 0) != 0) return false;
    return d->ReleaseCurrent();
  }
  const int type = disguise_type();
  if (type == 0) return false;
  std::unique_ptr<TDISGUISE> made = make_kind(type);
  if (!made) made = std::make_unique<TDISGUISE_BLACK>();
  // The object is complete now, and it moves from DisguiseUnderConstruction() to
  // CurrentDisguise().
  under_construction = nullptr;
  current() = std::move(made);
  NoteDisguise(true, current()->kind() == disguise_kind_t::kBlack);
  DebugPrintf("Disguise: %s shown", kind_name(current()->kind()));
  return true;
}

void EndDisguises() {
  // Ending a notepad saves its memo, so the flush comes second to cover that save as well.
  if (TDISGUISE* d = CurrentDisguise()) d->ReleaseCurrent();
  disguise::Memo().Flush();
}
