/*
 * Runs the questions, voices, sounds and notices around saving, loading, restarting and quitting.
 * A flow that asks puts up a box and returns; the answer arrives later in a callback, which does
 * the work or drops it. Saves and loads that need no question go straight to the same finishing
 * functions with a yes, so both ways share one path. The request travels in a pending_t copied
 * into the callback, because the function that asked has long returned by then.
 */
#include "system/system_flows.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "adv/engine/script_engine.h"
#include "app/shell/application_identity.h"
#include "app/shell/messages.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "save/slot_table.h"
#include "system/message_box.h"
#include "system/system_services.h"

namespace {

constexpr int kSaveOk = 0;
constexpr int kLoadOk = 0;
constexpr int kLastPlayerSlot = 99;

bool player_slot(int slot) { return slot >= 0 && slot <= kLastPlayerSlot; }

void play(const char* cue) { PlaySystemSound(cue); }

const std::string& title() { return GetApplicationTitle(); }

template <class Box = messagebox_t>
void push_box(bool system_menu, const std::string& text, const char* caption, unsigned style,
              messagebox_t::callback_t callback) {
  PushToplevelMenu(std::make_shared<Box>(system_menu, text.c_str(), caption, style, std::move(callback)));
}

// Any printf-style text without a fixed buffer.
template <class... A>
std::string format(const char* pattern, A... a) {
  // The first call only measures and the second writes. "%03d" with 7 gives n = 3, a buffer of 4
  // to hold the terminator, and a string cut back to 3. An error or an empty result gives an empty
  // string.
  const int n = std::snprintf(nullptr, 0, pattern, a...);
  if (n <= 0) return std::string();
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), pattern, a...);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// A request between question and answer. A command of 0 means that it is derived from the slot.
// The callback, if there is one, gets -1 when the player declines and otherwise the result of the
// save or load, 0 being success.
struct pending_t {
  int slot;
  int command;
  bool system_menu;
  int notice;
  saveload_callback_t callback;
};

void finish_save(const pending_t& p, int answer) {
  if (answer != kAnswerYes) {
    if (p.callback) p.callback(-1);
    play("se002");
    return;
  }
  const int r = SaveCurrentGame(p.command != 0 ? p.command : SaveCommandOfSlot(p.slot));
  if (p.callback) p.callback(r);
  if (r == kSaveOk) {
    CallSystemVoice("post_save", "se001");
    if (p.notice >= 0)
      push_box(p.system_menu, GameText("ゲームデータを保存しました。"), GameText("お知らせ").c_str(), kMessageBoxOk,
               nullptr);
  } else {
    play("se003");
    push_box(p.system_menu, GameText("ゲームデータの保存に失敗しました。"), GameText("警告！").c_str(), kMessageBoxOk,
             nullptr);
  }
}

void finish_load(const pending_t& p, int answer) {
  if (answer != kAnswerYes) {
    if (p.callback) p.callback(-1);
    play("se002");
    return;
  }
  bool reset = false;
  const int r = LoadGameData(p.command != 0 ? p.command : LoadCommandOfSlot(p.slot), false, &reset);
  // A load that failed after the reset counts as well, since the game that was running is gone
  // either way.
  if (r == kLoadOk || reset) MarkGameReplaced();
  if (p.callback) p.callback(r);
  if (r == kLoadOk) {
    CallSystemVoice("post_load", nullptr);
    // The threshold is one higher than for a save: a notice of 0 reports a successful save but not
    // a successful load. Failures are reported whatever the value.
    if (p.notice >= 1)
      push_box(p.system_menu, GameText("ゲームデータをロードしました。"), GameText("お知らせ").c_str(), kMessageBoxOk,
               nullptr);
  } else {
    play("se003");
    // A load that failed after it reset the game leaves a reset game: dismissing the notice starts
    // it again. One refused before that leaves the player where they were.
    messagebox_t::callback_t restart;
    if (reset) restart = [](int) { PostMessage(MainWindow(), WM_COMMAND, kCmdRestartGame, 0); };
    push_box(p.system_menu, GameText("ゲームデータのロードに失敗しました。"), GameText("警告！").c_str(), kMessageBoxOk,
             std::move(restart));
  }
}

}  // namespace

bool IsMessageBoxOpen() { return IsToplevelMenuOpen<messagebox_t>(); }
// Finds the quit question by its type, which is why push_box takes the box class as a parameter.
bool IsQuitBoxOpen() { return IsToplevelMenuOpen<end_messagebox_t>(); }

bool AnySystemMenuFlagOpen() {
  for (const auto& m : ToplevelMenus())
    if (m->system_menu()) return true;
  return false;
}

void SaveAndNotify(int slot, int command, bool system_menu, int ask_mode, int notice, bool,
                   saveload_callback_t callback) {
  pending_t p{slot, command, system_menu, notice, std::move(callback)};
  // The question comes only when a save would be overwritten: a negative ask_mode, a slot outside
  // 0 to 99 or an empty slot saves at once.
  if (ask_mode >= 0 && player_slot(slot) && SlotHoldsSave(slot)) {
    CallSystemVoice("pre_save", nullptr);
    play("se001");
    const std::string current = CurrentSaveTitle();
    const std::string old = SlotTitle(slot);
    const std::string text =
        format(GameText("   『%s』を\r\n%03d『%s』に\r\n上書き保存します。よろしいですか？").c_str(), current.c_str(),
               SlotFileNumber(slot), old.c_str());
    // Silent because finish_save plays se002 itself on a refusal; without the style bit Finish
    // would play it as well. The load question does the same.
    push_box(system_menu, text, title().c_str(), kMessageBoxYesNo | kMessageBoxSilent,
             [p](int answer) { finish_save(p, answer); });
    return;
  }
  CallSystemVoice("pre_save_no_ask", nullptr);
  finish_save(p, kAnswerYes);
}

void LoadAndNotify(int slot, int command, bool system_menu, int ask_mode, int notice, bool,
                   saveload_callback_t callback, bool) {
  pending_t p{slot, command, system_menu, notice, std::move(callback)};
  if (ask_mode >= 0 && player_slot(slot)) {
    CallSystemVoice("pre_load", nullptr);
    play("se001");
    const std::string old = SlotTitle(slot);
    const std::string text = format(GameText("『%s』を\r\nロードします。よろしいですか？").c_str(), old.c_str());
    push_box(system_menu, text, title().c_str(), kMessageBoxYesNo | kMessageBoxSilent,
             [p](int answer) { finish_load(p, answer); });
    return;
  }
  CallSystemVoice("pre_load_no_ask", nullptr);
  finish_load(p, kAnswerYes);
}

// Returns true for a load command, even if the load has so far only been asked about or has
// failed, and false for a save or an unknown command. The slot lookups tell the kinds apart: a
// negative slot means the command is not of that kind.
bool RunSaveLoadCommand(int command, int ask_mode, int notice) {
  if (const int slot = SaveSlotOfCommand(command); slot >= 0) {
    SaveAndNotify(slot, command, false, ask_mode, notice, true, nullptr);
    return false;
  }
  if (const int slot = LoadSlotOfCommand(command); slot >= 0) {
    LoadAndNotify(slot, command, false, ask_mode, notice, true, nullptr, command != 0);
    return true;
  }
  play("se003");
  return false;
}

void RunRestartFlow() {
  CallSystemVoice("pre_restart", nullptr);
  play("se001");
  // Captioned with the program's own description (the other questions take the application title,
  // which falls back on the program's file name).
  push_box(AnySystemMenuFlagOpen(), GameText("タイトルに戻ってもよろしいですか？"), GetVersionFileDescription().c_str(),
           kMessageBoxYesNo, [](int answer) {
             if (answer != kAnswerYes) return;
             MarkGameReplaced();
             RestartGame();
             CallSystemVoice("post_restart", "se001");
           });
}

void RunQuitFlow() {
  // A second quit command while the question is open is ignored, so the boxes do not pile up.
  if (IsQuitBoxOpen()) return;
  CallSystemVoice("pre_quit", "se001");
  push_box<end_messagebox_t>(AnySystemMenuFlagOpen(), GameText("本当に終了してもよろしいですか？"), title().c_str(),
                             kMessageBoxYesNo, RunPostQuit);
}

void RunPostQuit(int answer) {
  if (answer != kAnswerYes) return;
  if (CallSystemVoice("post_quit", "se001")) {
    const double left = VoiceTimeLeft();
    if (!FullScreen()) SystemWindowSlot()->Hide();
    // The voice's remaining seconds go out as milliseconds, 1.5 as 1500, and a negative rest as 0.
    // Posted messages are taken in order, so the wait is handled before the quit message posted
    // below.
    PostMessage(MainWindow(), kMsgWait, static_cast<WPARAM>(left > 0 ? left * 1000.0 : 0.0), 1);
  }
  MarkGameReplaced();
  PostMessage(MainWindow(), kMsgQuitNow, 0, 0);
}
