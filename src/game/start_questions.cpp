/*
 * Builds the boxes of the start and chains them through their answer callbacks. After a crashed
 * run the safe-mode box comes first and its OK callback goes on to the network question; otherwise
 * the network question is tried at once. That question stores its answer in the settings and then
 * starts the online client with them. Nothing here waits: each function pushes a box and returns,
 * and the rest of the sequence runs from the callback.
 */
#include "game/start_questions.h"

#include <memory>

#include "app/online/online_client.h"
#include "app/online/online_start.h"
#include "app/settings/settings_store.h"
#include "app/shell/application_identity.h"
#include "app/shell/messages.h"
#include "core/log.h"
#include "system/message_box.h"
#include "system/system_services.h"

namespace {

constexpr const char* kConnectNetworkValue = "ConnectNetwork";

// A question of the start: the game below stands still until it is answered. The cursor starts on
// the last button, as in every box, or with `on_first` on the first.
class start_question_t final : public messagebox_t {
 public:
  start_question_t(const char* text, const char* caption, unsigned style, bool on_first, callback_t callback)
      : messagebox_t(false, text, caption, style, std::move(callback)) {
    // The cursor is already placed by the base class, so the default case has nothing to do.
    if (!on_first) return;
    menu2::CMenu2& m = menu();
    const auto& items = m.Items();
    for (std::size_t row = 0; row < items.size(); ++row)
      if (items[row].Id() != 0) {
        // Rows with id 0 are passed over: the cursor goes to the first row that carries an id and
        // keeps its column.
        m.SetCursor(menu2::Cell{m.GetCursor().column, static_cast<int>(row)}, true);
        break;
      }
  }
  bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    const bool go_on = messagebox_t::WindowMessage(window, message, wparam, lparam);
    // The base class handles the tick first, so the box itself goes on working; just the result of
    // a tick is replaced, while other messages keep the one they got.
    return message == kMsgToplevelTick ? false : go_on;
  }
};

void push_box(const char* text, unsigned style, bool on_first, messagebox_t::callback_t callback) {
  const std::string& caption = GetApplicationTitle();
  PushToplevelMenu(std::make_shared<start_question_t>(GameText(text).c_str(), caption.c_str(), style, on_first,
                                                      std::move(callback)));
}

// Asked while the answer is missing and there is a service the game could reach.
bool network_question_open() {
  // The test is for the presence of the value, so a stored 0 (the player said no) also counts as
  // an answer and the question does not come back.
  return !sorvane::settings::Settings().Exists(sorvane::online::kOnlineSection, kConnectNetworkValue) &&
         !sorvane::online::Online().ServiceAddress("").empty();
}

void ask_network() {
  if (!network_question_open()) return;
  DebugPrintf("Start: the network question is asked.");
  push_box(
      "このゲームはネットワークに接続して、お知らせを受け取ることができます。\r\n"
      "ネットワークに接続しますか？",
      kMessageBoxYesNo, false, [](int answer) {
        const bool allowed = answer == kAnswerYes;
        sorvane::settings::SettingsStore& store = sorvane::settings::Settings();
        // Written before StartOnline, which gets the same store and so can find the new answer
        // there. The call is made after a no as well.
        store.WriteDword(sorvane::online::kOnlineSection, kConnectNetworkValue, allowed ? 1 : 0);
        DebugPrintf("Start: the network is %s.", allowed ? "allowed" : "not used");
        sorvane::online::StartOnline(store);
      });
}

void ask_safe_mode() {
  DebugPrintf("Start: the previous run did not end cleanly; the safe-mode question is asked.");
  push_box(
      "前回のゲームは正常に終了しませんでした。\r\n"
      "画面の設定を初期値に戻して起動しました（セーフモード）。\r\n"
      "このまま続けますか？",
      kMessageBoxOkCancel, true, [](int answer) {
        // Any answer but OK ends the program, and the network question is then not asked.
        if (answer != kAnswerOk) {
          DebugPrintf("Start: the safe-mode question was cancelled; the program ends.");
          MarkGameReplaced();
          PostMessage(MainWindow(), kMsgQuitNow, 0, 0);
          return;
        }
        DebugPrintf("Start: the game goes on in safe mode.");
        ask_network();
      });
}

}  // namespace

void AskStartQuestions(bool previous_run_crashed) {
  if (previous_run_crashed) {
    ask_safe_mode();
  } else {
    ask_network();
  }
}
