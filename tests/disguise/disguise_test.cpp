// The disguise objects: which kind a setting makes (and the black screen when a kind cannot be
// made), what they do to the sound and the music and give back, the questions before the game comes
// back or the program quits, and the shell's commands while a disguise exists.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include <dbus/dbus.h>

#include "app/file_test_support.h"
#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "app/shell/shell_services.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "device/sound_test_support.h"
#include "disguise/bus_call.h"
#include "disguise/disguise.h"
#include "disguise/disguise_draw.h"
#include "disguise/disguise_question.h"
#include "disguise/disguise_shell.h"
#include "disguise/disguise_window.h"
#include "disguise/memo.h"
#include "disguise/session_bus_check.h"
#include "disguise/status_notifier_area.h"
#include "support/session_bus.h"
#include "vlib/test_support.h"

namespace {

struct message_t {
  UINT message;
  WPARAM wparam;
};

// The game's window: its title and icon, whether it is hidden, how it was shown, and the system
// pointer shown over it.
struct fake_window_t : DisguiseWindow {
  std::string Title() override { return title; }
  void SetTitle(const std::string& t) override { title = t; }
  void Hide(bool h) override { hidden.push_back(h); }
  void Show(int command) override { shown.push_back(command); }
  void SetIcon(int i) override { icon = i; }
  void ShowSystemPointer(bool shown) override {
    if (!shown) ++pointer_restored;
  }
  int VerticalDpi() override { return kStandardDpi; }
  std::string title = "ombrel";
  int icon = kGameIcon;
  std::vector<bool> hidden;
  std::vector<int> shown;  // the show commands
  int pointer_restored = 0;
};

// The disguise over the sound device without output: its volume limit and its music player, which
// plays a second of a tone.
class DisguiseTest : public apptest::TempRoots {
 protected:
  void SetUp() override {
    TempRoots::SetUp();
    ASSERT_NE(DirectSound::Create(DirectSound::Output::kNone), nullptr);
    music = GetMusicWindow();
    ASSERT_NE(music, nullptr);
    DirectSound::SetVolumeLimit(-300);
    music->SetVolumeCap(8000);
    music->SendMessage(WM_MUSIC_VOLUME, 7000);
    const auto wave = sound_test::make_wave(sound_test::constant(44100, 1000));
    ASSERT_TRUE(music->PlayFromMemory(std::make_shared<sound_test::bytes_t>(wave), "bgm01a", 0, 0));
    DisguiseWindowSlot().Use(&window);
    InstallDisguiseShellHooks();
    ResetQuitState();
  }
  void TearDown() override {
    EndDisguises();
    NotificationAreaSlot().Use(nullptr);
    DropDisguiseQuestion();
    RemoveDisguiseShellHooks();
    ShellSystemCommandsSlot().Use(nullptr);
    DisguiseWindowSlot().Use(nullptr);
    FullScreen(false);
    SetScreenModeSwitcher(nullptr);
    DirectSound::SetVolumeLimit(0);
    DirectSound::Destroy();
    ResetQuitState();
    settings().Set("WindowDisguiseType", 2);
    settings().Set("FullScreenDisguiseType", 2);
    TempRoots::TearDown();
  }
  static sorvane::settings::MainSettings& settings() { return sorvane::settings::MainSettingValues(); }
  static void Types(int window, int full) {
    settings().Set("WindowDisguiseType", static_cast<DWORD>(window));
    settings().Set("FullScreenDisguiseType", static_cast<DWORD>(full));
  }
  static void Command(int id) { SendMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
  static std::optional<disguise_kind_t> Kind() {
    if (TDISGUISE* d = CurrentDisguise()) return d->kind();
    return std::nullopt;
  }

  // Full screen (mode 1) or a window (mode 0), switched by nothing but the shell's own mode.
  static void FullScreen(bool full) {
    SetScreenModeSwitcher([](int) { return true; });
    ASSERT_TRUE(ChangeScreenMode(full ? 1 : 0));
  }
  // The sound device and the music as the disguise leaves them.
  void ExpectSoundGivenBack() const {
    EXPECT_EQ(DirectSound::GetVolumeLimit(), -300);
    EXPECT_EQ(music->GetVolumeCap(), 8000);
    EXPECT_EQ(music->GetVolumeLevel(), 7000);  // the music's own level is never touched
    EXPECT_FALSE(music->IsPaused());
  }

  fake_window_t window;
  MusicPlayer* music = nullptr;
};

TEST_F(DisguiseTest, TheSettingOfTheDisplayModeChoosesTheKindAndTheBlackScreenStandsInForTheRest) {
  struct row_t {
    bool full_screen;
    int window_type, full_type;
    bool notepad, tray;
    std::optional<disguise_kind_t> kind;
  };
  const row_t rows[] = {
      {false, 0, 2, true, true, std::nullopt},
      {true, 2, 0, true, true, std::nullopt},
      {false, 1, 0, true, true, disguise_kind_t::kBlack},
      {false, 2, 0, true, true, disguise_kind_t::kNotepadFullScreen},
      {true, 0, 2, true, true, disguise_kind_t::kNotepadWindow},
      {false, 2, 0, false, true, disguise_kind_t::kBlack},  // no notepad: black
      {false, 3, 0, true, true, disguise_kind_t::kHide},
      {false, 3, 0, true, false, disguise_kind_t::kBlack},  // the icon cannot be added: black
      {true, 0, 7, true, true, disguise_kind_t::kBlack},    // an unknown number: black
      {false, -1, 0, true, true, disguise_kind_t::kBlack},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(testing::Message() << r.full_screen << " " << r.window_type << " " << r.full_type << " " << r.notepad
                                    << " " << r.tray);
    FullScreen(r.full_screen);
    // The notepad is drawn in the game's window: without one the black screen stands in.
    DisguiseWindowSlot().Use(r.notepad ? &window : nullptr);
    struct tray_t : NotificationArea {
      bool can = false;
      bool AddIcon() override { return can; }
      void RemoveIcon() override {}
      int Menu() override { return 0; }
    } tray;
    tray.can = r.tray;
    NotificationAreaSlot().Use(&tray);
    Types(r.window_type, r.full_type);
    EXPECT_EQ(IsDisguiseEnabled(), r.kind.has_value());
    Command(kCmdDisguise);
    EXPECT_EQ(Kind(), r.kind);
    // The scenario asks the shell whether the black screen is what is shown.
    EXPECT_EQ(BlackScreenMarked(), r.kind == disguise_kind_t::kBlack);
    if (CurrentDisguise()) CurrentDisguise()->ReleaseCurrent();
    EXPECT_FALSE(BlackScreenMarked());
    NotificationAreaSlot().Use(nullptr);
    // Whatever was made and dropped on the way, everything is given back.
    ExpectSoundGivenBack();
  }
  // With no notification area at all, the window is not even hidden for a moment.
  DisguiseWindowSlot().Use(&window);
  window.hidden.clear();
  NotificationAreaSlot().Use(nullptr);
  Types(3, 3);
  Command(kCmdDisguise);
  EXPECT_EQ(Kind(), disguise_kind_t::kBlack);
  EXPECT_TRUE(window.hidden.empty());
}

TEST_F(DisguiseTest, SoundIsSilencedAndMusicPausedWhileItLastsAndBothComeBack) {
  Types(1, 1);
  ASSERT_TRUE(ToggleDisguise());
  EXPECT_EQ(DirectSound::GetVolumeLimit(), -10000);
  EXPECT_EQ(music->GetVolumeCap(), 0);
  EXPECT_TRUE(music->IsPaused());
  EXPECT_EQ(window.title, "");  // the black screen's caption

  EXPECT_FALSE(ToggleDisguise());  // in view: asks first
  ASSERT_NE(CurrentDisguiseQuestion(), nullptr);
  EXPECT_EQ(CurrentDisguiseQuestion()->text, kRestoreQuestion);
  EXPECT_EQ(CurrentDisguiseQuestion()->focus, kDisguiseNo);
  AnswerDisguiseQuestion(kDisguiseYes);
  EXPECT_EQ(CurrentDisguise(), nullptr);
  ExpectSoundGivenBack();
  EXPECT_EQ(window.title, "ombrel");
  EXPECT_EQ(window.pointer_restored, 1);
}

TEST_F(DisguiseTest, AnsweringNoKeepsTheDisguiseAndTheQuestionKeysWork) {
  Types(2, 2);
  Command(kCmdDisguise);
  ASSERT_EQ(Kind(), disguise_kind_t::kNotepadFullScreen);
  EXPECT_EQ(window.title, kNotepadCaption);
  Command(kCmdDisguiseAlt);
  disguise_question_t* q = CurrentDisguiseQuestion();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->caption, kNotepadQuestionCaption);
  EXPECT_EQ(q->icon, kNotepadIcon);
  EXPECT_EQ(q->Key(disguise_question_t::kEnter), kDisguiseNo);  // the focus starts on No
  EXPECT_EQ(q->Key(disguise_question_t::kLeft), 0);
  EXPECT_EQ(q->Key(disguise_question_t::kEnter), kDisguiseYes);
  EXPECT_EQ(q->Key(disguise_question_t::kEscape), kDisguiseNo);
  EXPECT_EQ(q->Key(disguise_question_t::kYes), kDisguiseYes);
  Command(kCmdDisguise);  // a second question is not opened over the first
  EXPECT_EQ(CurrentDisguiseQuestion(), q);
  AnswerDisguiseQuestion(kDisguiseNo);
  EXPECT_EQ(Kind(), disguise_kind_t::kNotepadFullScreen);
  EXPECT_EQ(CurrentDisguiseQuestion(), nullptr);
  EXPECT_EQ(window.pointer_restored, 0);
}

TEST_F(DisguiseTest, WhileADisguiseExistsOnlyQuitAndTheDisguiseCommandsAreCarriedOut) {
  struct system_t : NullShellSystemCommands {
    void RunSaveLoadCommand(int id, int, int) override { commands.push_back(id); }
    bool QuickEntryEnabled(int) override { return true; }
    bool ToggleSystemMenu() override {
      commands.push_back(kCmdSystemMenu);
      return true;
    }
    void RunRestartFlow() override { commands.push_back(kCmdReturnToTitle); }
    bool RunQuitFlow() override {
      ++quit_flows;
      return true;
    }
    std::vector<int> commands;
    int quit_flows = 0;
  } system;
  ShellSystemCommandsSlot().Use(&system);
  std::vector<int>& commands = system.commands;
  int& quit_flows = system.quit_flows;
  Types(1, 1);
  Command(kCmdDisguiseAlt);  // only while a disguise exists
  EXPECT_EQ(CurrentDisguise(), nullptr);
  Command(kCmdDisguise);
  ASSERT_NE(CurrentDisguise(), nullptr);
  for (int id : std::vector<int>{kCmdQuickLoad, kCmdQuickSave, kCmdReturnToTitle, kCmdSystemMenu, kCmdLoadFirst + 3})
    Command(id);
  EXPECT_TRUE(commands.empty());

  Command(kCmdExit);  // posts a close, which asks through the disguise
  DispatchPendingMessages();
  EXPECT_EQ(quit_flows, 0);
  ASSERT_NE(CurrentDisguiseQuestion(), nullptr);
  EXPECT_EQ(CurrentDisguiseQuestion()->text, kQuitQuestion);
  EXPECT_FALSE(QuitRequested());
  AnswerDisguiseQuestion(kDisguiseYes);
  DispatchPendingMessages();
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(quit_flows, 0);

  // Without a disguise a close runs the game's own quit flow.
  ResetQuitState();
  CurrentDisguise()->ReleaseCurrent();
  SendMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(quit_flows, 1);
  Command(kCmdQuickSave);
  EXPECT_EQ(commands, std::vector<int>{kCmdSaveFirst});
}

TEST_F(DisguiseTest, TheHiddenWindowComesBackFromTheTrayWithoutAQuestion) {
  std::vector<bool>& hidden = window.hidden;
  int removed = 0;
  int menu_choice = 0;
  struct tray_t : NotificationArea {
    int* removed;
    int* choice;
    bool AddIcon() override { return true; }
    void RemoveIcon() override { ++*removed; }
    int Menu() override { return *choice; }
  } tray;
  tray.removed = &removed;
  tray.choice = &menu_choice;
  NotificationAreaSlot().Use(&tray);
  Types(3, 3);
  ASSERT_TRUE(ToggleDisguise());
  ASSERT_EQ(Kind(), disguise_kind_t::kHide);
  EXPECT_EQ(hidden, std::vector<bool>{true});
  EXPECT_EQ(CurrentDisguise()->FilterShowCommand(2), 0);

  // A left click on the icon sends F1's command, which gives the game back at once.
  SendMessage(MainWindow(), kMsgTrayIcon, 1, 0x0202);
  DispatchPendingMessages();
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_EQ(CurrentDisguiseQuestion(), nullptr);
  EXPECT_EQ(hidden, (std::vector<bool>{true, false}));
  EXPECT_EQ(removed, 1);

  // Quitting from the tray menu of a hidden window asks nothing either.
  ASSERT_TRUE(ToggleDisguise());
  menu_choice = kCmdTrayQuit;
  SendMessage(MainWindow(), kMsgTrayIcon, 1, 0x0205);
  DispatchPendingMessages();
  EXPECT_EQ(CurrentDisguiseQuestion(), nullptr);
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(removed, 2);
  if (CurrentDisguise()) CurrentDisguise()->ReleaseCurrent();
  NotificationAreaSlot().Use(nullptr);
}

// While a disguise stands the window carries its kind's icon, and the game's comes back after. A
// disguised window that loses the focus in windowed mode is shown as its kind says for a minimised
// show: minimised, or kept hidden by the task tray's; in full screen, or without a disguise, it is
// left as it is.
TEST_F(DisguiseTest, TheWindowTakesTheKindsIconAndIsMinimisedWhenItLosesTheFocus) {
  struct tray_t : NotificationArea {
    bool AddIcon() override { return true; }
    void RemoveIcon() override {}
    int Menu() override { return 0; }
  } tray;
  NotificationAreaSlot().Use(&tray);
  struct row_t {
    bool full_screen;
    int type;
    int icon;
    std::vector<int> shown;
  };
  const row_t rows[] = {
      {false, 1, kDisguiseIcon, {kShowMinimised}},
      {false, 2, kNotepadIcon, {kShowMinimised}},
      {false, 3, kDisguiseIcon, {kShowHide}},
      {true, 1, kDisguiseIcon, {}},
      {true, 2, kNotepadIcon, {}},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(testing::Message() << r.full_screen << " " << r.type);
    FullScreen(r.full_screen);
    Types(r.type, r.type);
    window.shown.clear();
    SendMessage(MainWindow(), WM_ACTIVATE, 0, 0);  // without a disguise: nothing
    SendMessage(MainWindow(), WM_ACTIVATE, 1, 0);
    ASSERT_TRUE(ToggleDisguise());
    EXPECT_EQ(window.icon, r.icon);
    SendMessage(MainWindow(), WM_ACTIVATE, 0, 0);
    EXPECT_EQ(window.shown, r.shown);
    SendMessage(MainWindow(), WM_ACTIVATE, 1, 0);
    CurrentDisguise()->ReleaseCurrent();
    EXPECT_EQ(window.icon, kGameIcon);
  }
}

// The memo's font is the notepad's edit font: 14 pixels at 96 dots per inch, as large on the
// display as the display's scale makes it, not growing with the game's window.
TEST(MemoFont, FourteenPixelsAtNinetySixDotsPerInchScaledByTheDisplay) {
  struct row_t {
    int dpi, height;
  };
  for (const row_t& r :
       {row_t{96, 14}, row_t{120, 17}, row_t{144, 21}, row_t{192, 28}, row_t{72, 10}, row_t{0, 14}, row_t{-96, 14}}) {
    EXPECT_EQ(MemoFontHeight(r.dpi), r.height) << r.dpi;
  }
}

TEST_F(DisguiseTest, TheNotepadTakesTypedTextAndKeepsKeysAwayFromTheGame) {
  Types(2, 2);
  std::vector<char> typed_in_game;
  ASSERT_TRUE(ToggleDisguise());
  auto* pad = dynamic_cast<TDISGUISE_NOTEPAD*>(CurrentDisguise());
  ASSERT_NE(pad, nullptr);
  for (char c : std::string("ab")) SendMessage(MainWindow(), WM_CHAR, static_cast<WPARAM>(c), 0);
  SendMessage(MainWindow(), WM_UNICHAR, 0x3042, 0);  // あ
  pad->Key(disguise::memo_editor_t::kEnter);
  SendMessage(MainWindow(), WM_CHAR, 'c', 0);
  EXPECT_EQ(pad->editor().text(), u"ab\u3042\r\nc");
  EXPECT_EQ(SendMessage(MainWindow(), WM_KEYDOWN, VK_PAUSE, 0), 0);
  EXPECT_EQ(pad->editor().text(), u"ab\u3042\r\nc");

  // Nothing is typed into the memo while a question is open.
  ToggleDisguise();
  SendMessage(MainWindow(), WM_CHAR, 'y', 0);
  pad->Key(disguise::memo_editor_t::kBackspace);
  EXPECT_EQ(pad->editor().text(), u"ab\u3042\r\nc");
  AnswerDisguiseQuestion(kDisguiseYes);
  EXPECT_EQ(ReadBytes(user_ / "memo.txt"), "ab\x82\xA0\r\nc");
}

}  // namespace

namespace {

TEST_F(DisguiseTest, AMemoWithAByteOrderMarkLoadsAndIsStoredInTheNarrowCodePageWithoutOne) {
  WriteBytes(user_ / "memo.txt", std::string("\xFE\xFF\x30\x42\0\n\0z", 8));
  Types(2, 2);
  ASSERT_TRUE(ToggleDisguise());
  auto* pad = dynamic_cast<TDISGUISE_NOTEPAD*>(CurrentDisguise());
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->editor().text(), u"\u3042\r\nz");
  SendMessage(MainWindow(), WM_CHAR, '!', 0);
  CurrentDisguise()->ReleaseCurrent();
  EXPECT_EQ(ReadBytes(user_ / "memo.txt"), "\x82\xA0\r\nz!");
}

TEST_F(DisguiseTest, AMemoThatCannotBeWrittenIsKeptForTheNextNotepadAndWrittenAtExit) {
  apptest::LogRecorder log;
  std::filesystem::create_directories(user_ / "memo.txt");  // the file cannot replace a folder
  Types(2, 2);
  ASSERT_TRUE(ToggleDisguise());
  SendMessage(MainWindow(), WM_CHAR, 'k', 0);
  CurrentDisguise()->ReleaseCurrent();
  EXPECT_TRUE(log.Contains("Error: TDISGUISE_NOTEPAD: The memo cannot be written.")) << log.text();
  EXPECT_TRUE(disguise::Memo().pending());

  ASSERT_TRUE(ToggleDisguise());
  auto* pad = dynamic_cast<TDISGUISE_NOTEPAD*>(CurrentDisguise());
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->editor().text(), u"k");
  SendMessage(MainWindow(), WM_CHAR, '2', 0);

  std::filesystem::remove(user_ / "memo.txt");
  EndDisguises();  // the program ends with the notepad shown
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_FALSE(disguise::Memo().pending());
  EXPECT_EQ(ReadBytes(user_ / "memo.txt"), "k2");
}

TEST_F(DisguiseTest, AFailedWriteIsWrittenAtExitEvenWithoutADisguise) {
  std::filesystem::create_directories(user_ / "memo.txt");
  Types(2, 2);
  ASSERT_TRUE(ToggleDisguise());
  SendMessage(MainWindow(), WM_CHAR, 'x', 0);
  CurrentDisguise()->ReleaseCurrent();
  std::filesystem::remove(user_ / "memo.txt");
  EndDisguises();
  EXPECT_EQ(ReadBytes(user_ / "memo.txt"), "x");
}

// The session bus the notification area reaches: the environment's address for one test.
class session_address_t {
 public:
  explicit session_address_t(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~session_address_t() {
    if (old_)
      setenv("DBUS_SESSION_BUS_ADDRESS", old_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

 private:
  std::optional<std::string> old_;
};

// Before the display starts, the session bus is tried within a deadline: one that does not answer
// in time, whether it never reads the greeting or the connection itself never completes (a socket
// whose queue of waiting connections is full), is kept away from the whole process, so that later
// connections fail at once; a bus that answers, or none at all, is left as it is.
TEST(SessionBusCheck, ABusThatDoesNotAnswerInTimeIsKeptAwayAndOthersAreLeftAlone) {
  session_bus::private_bus_t bus;
  session_bus::silent_socket_t silent;
  // A listening socket that takes one waiting connection and holds it: the next connect waits.
  char folder[] = "/tmp/full-bus-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string full_path = std::string(folder) + "/socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0), waiting = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::memcpy(where.sun_path, full_path.c_str(), full_path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(connect(waiting, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  struct row_t {
    const char* name;
    std::string address;
    const char* reason;  // null: the bus is left alone
  };
  const row_t rows[] = {
      {"no bus", "unix:path=/nonexistent/session-bus", nullptr},
      {"a bus that answers", bus.address(), nullptr},
      {"a socket nobody reads", silent.address(), "(Hello: no answer within 300 ms)"},
      {"a connection that never completes", "unix:path=" + full_path, "(no connection within 600 ms)"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.address.empty()) continue;  // no dbus-daemon on this machine
    session_address_t address(r.address);
    vlib_test::log_capture_t log;
    const std::string why = disguise::keep_silent_session_bus_away(300);
    if (!r.reason) {
      EXPECT_EQ(why, "");
      EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), r.address.c_str());
      continue;
    }
    EXPECT_NE(why.find("the session bus at " + r.address + " does not answer " + r.reason), std::string::npos) << why;
    EXPECT_NE(log.text().find("Session bus: " + why), std::string::npos) << log.text();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), disguise::kUnreachableBusAddress);
    // Later connections fail at once instead of waiting on it.
    DBusError error;
    dbus_error_init(&error);
    EXPECT_EQ(disguise::session_bus_within(60000, &error), nullptr);
    EXPECT_TRUE(dbus_error_is_set(&error));
    dbus_error_free(&error);
  }
  close(waiting);
  close(listener);
  std::filesystem::remove_all(folder);
}

// The desktop's notification area over the session bus, with a picture of 2 × 2 pixels.
class TrayIconTest : public DisguiseTest {
 protected:
  void SetUp() override {
    DisguiseTest::SetUp();
    NotificationAreaSlot().Use(&area);
    Types(3, 3);
  }
  void TearDown() override {
    NotificationAreaSlot().Use(nullptr);
    DisguiseTest::TearDown();
  }
  // Answers the bus and handles the window's messages until the disguise is gone (a bounded wait).
  // Serves the bus and the posted messages until `done` holds, for at most ten seconds. The panel
  // runs on a thread of its own and may still be finishing its call after the icon has gone, so
  // the wait is on the clock, not on a count of polls (which return at once without an icon).
  static void PollUntil(status_notifier_area_t& a, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      if (a.shown())
        a.Poll(20);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      DispatchPendingMessages();
    }
  }
  // Hides the game behind the icon and serves the bus until `panel` has read the icon.
  void HideUntilRead(session_bus::watcher_t& panel) {
    ASSERT_TRUE(panel.ready());
    ASSERT_TRUE(ToggleDisguise());
    ASSERT_EQ(Kind(), disguise_kind_t::kHide);
    PollUntil(area, [&] { return panel.done(); });
    ASSERT_TRUE(panel.done());
  }
  static void PollUntilGivenBack(status_notifier_area_t& a) {
    PollUntil(a, [] { return CurrentDisguise() == nullptr; });
  }
  // Whether the log holds each line after the one before it.
  static ::testing::AssertionResult LoggedInOrder(const std::string& log, std::initializer_list<const char*> lines) {
    std::size_t at = 0;
    for (const char* line : lines) {
      at = log.find(line, at);
      if (at == std::string::npos) return ::testing::AssertionFailure() << "no \"" << line << "\" in order in\n" << log;
    }
    return ::testing::AssertionSuccess();
  }
  static std::string LongTitle() {
    std::string t;
    for (int i = 0; i < 130; ++i) t += "\xE3\x81\x82";  // "あ"
    return t;
  }
  status_notifier_area_t area{{0x80FF2010, 0xFF000000, 0x00000000, 0x12345678}, 2, LongTitle()};
};

TEST_F(TrayIconTest, WithoutASessionBusThatAnswersOrAWatcherTheBlackScreenStandsInAndTheLogSaysWhy) {
  session_bus::private_bus_t bus;
  struct row_t {
    const char* name;
    std::string address;
    const char* reason;
  };
  // A bus that takes the connection and then answers nothing is no bus once the deadline passed.
  session_bus::silent_socket_t silent;
  session_bus::private_bus_t stopped;
  stopped.stop_answering();
  // One that does not even take the connection is no bus either: the connection is made off the
  // main thread, and given up at twice the deadline.
  session_bus::silent_socket_t full(true);
  area.set_bus_deadline(200);
  const char* silent_reason = "Notification area: no session bus (Hello: no answer within 200 ms)";
  const row_t rows[] = {
      {"no bus", "unix:path=/nonexistent/session-bus", "Notification area: no session bus ("},
      {"no watcher", bus.address(), "Notification area: the session bus has no watcher ("},
      {"a socket nobody reads", silent.address(), silent_reason},
      {"a stopped daemon", stopped.address(), silent_reason},
      {"a socket that takes no connection", full.address(),
       "Notification area: no session bus (no connection within 400 ms)"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.address.empty()) {
      std::cout << "skipped: " << r.name << ": " << bus.error() << "\n";
      continue;
    }
    session_address_t address(r.address);
    vlib_test::log_capture_t log;
    window.hidden.clear();
    Command(kCmdDisguise);
    EXPECT_EQ(Kind(), disguise_kind_t::kBlack);
    EXPECT_NE(log.text().find(r.reason), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("Disguise: no notification area; the black screen is shown instead."), std::string::npos);
    EXPECT_FALSE(area.shown());
    // The window hidden for the try is shown again at once.
    EXPECT_EQ(window.hidden, (std::vector<bool>{true, false}));
    CurrentDisguise()->ReleaseCurrent();
  }
}

// The panel of the desktop sees the item register, reads its title, status, tooltip and picture,
// and a click on it gives the game back without a question; the icon leaves the bus with it.
TEST_F(TrayIconTest, ThePanelShowsTheIconAndAClickOnItGivesTheGameBack) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_address_t address(bus.address());
  session_bus::watcher_t watcher(bus.address());
  ASSERT_TRUE(watcher.ready());
  vlib_test::log_capture_t log;
  ASSERT_TRUE(ToggleDisguise());
  ASSERT_EQ(Kind(), disguise_kind_t::kHide);
  EXPECT_EQ(window.hidden, std::vector<bool>{true});
  PollUntil(area, [&] { return CurrentDisguise() == nullptr && watcher.done(); });
  ASSERT_TRUE(watcher.done());
  const session_bus::seen_item_t seen = watcher.seen();
  EXPECT_EQ(seen.error, "");
  EXPECT_EQ(seen.service, "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1");
  // The title and tooltip: the first 127 characters of the description.
  EXPECT_EQ(seen.title, LongTitle().substr(0, 127 * 3));
  EXPECT_EQ(seen.tooltip_title, seen.title);
  EXPECT_EQ(seen.status, "Active");
  // ARGB32 in network byte order, top row first.
  EXPECT_EQ(seen.width, 2);
  EXPECT_EQ(seen.height, 2);
  EXPECT_EQ(seen.pixmap,
            (std::vector<std::uint8_t>{0x80, 0xFF, 0x20, 0x10, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}));
  EXPECT_TRUE(seen.clicked);
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_EQ(CurrentDisguiseQuestion(), nullptr);
  EXPECT_EQ(window.hidden, (std::vector<bool>{true, false}));
  EXPECT_FALSE(area.shown());
  EXPECT_TRUE(LoggedInOrder(
      log.text(), {"Notification area: icon shown as org.kde.StatusNotifierItem-", "Notification area: icon clicked",
                   "Disguise: task tray ends", "Notification area: icon removed"}));
  ExpectSoundGivenBack();
}

// The icon's menu, drawn by the panel: "元に戻す(R)" gives the game back and "終了(X)" quits, neither
// asking while the window is hidden; the icon leaves the bus either way.
TEST_F(TrayIconTest, TheIconsMenuGivesTheGameBackOrQuitsWithoutAQuestion) {
  struct row_t {
    const char* label;
    bool quits;
  };
  const row_t rows[] = {{"元に戻す(_R)", false}, {"終了(_X)", true}};
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.label);
    session_bus::private_bus_t bus;
    if (bus.address().empty()) GTEST_SKIP() << bus.error();
    session_address_t address(bus.address());
    ResetQuitState();
    session_bus::watcher_t panel(bus.address(), session_bus::watcher_t::action_t::kMenu, r.label);
    ASSERT_TRUE(panel.ready());
    ASSERT_TRUE(ToggleDisguise());
    ASSERT_EQ(Kind(), disguise_kind_t::kHide);
    PollUntil(area, [&] { return panel.done(); });
    ASSERT_TRUE(panel.done());
    DispatchPendingMessages();
    const session_bus::seen_item_t seen = panel.seen();
    EXPECT_EQ(seen.error, "");
    EXPECT_EQ(seen.menu_labels, (std::vector<std::string>{"元に戻す(_R)", "終了(_X)"}));
    EXPECT_TRUE(seen.clicked);
    EXPECT_EQ(CurrentDisguiseQuestion(), nullptr);
    EXPECT_EQ(QuitRequested(), r.quits);
    if (!r.quits) {
      EXPECT_EQ(CurrentDisguise(), nullptr);
    }
    EXPECT_FALSE(area.shown());
    if (CurrentDisguise()) CurrentDisguise()->ReleaseCurrent();
  }
}

// A panel that goes away takes the icon with it: the hidden game comes back rather than stay out of
// reach.
TEST_F(TrayIconTest, ThePanelLeavingGivesTheGameBack) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_address_t address(bus.address());
  session_bus::watcher_t watcher(bus.address(), session_bus::watcher_t::action_t::kNothing);
  vlib_test::log_capture_t log;
  ASSERT_NO_FATAL_FAILURE(HideUntilRead(watcher));
  EXPECT_EQ(watcher.seen().error, "");
  EXPECT_NE(CurrentDisguise(), nullptr);  // read, not clicked: still hidden
  watcher.leave();
  PollUntilGivenBack(area);
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_EQ(window.hidden, (std::vector<bool>{true, false}));
  EXPECT_NE(log.text().find("Notification area: the watcher left; the game comes back"), std::string::npos)
      << log.text();
}

// A bus that stops answering while the icon stands: ending the disguise, as quitting does, takes the
// icon away without waiting on the bus past the deadline (the bus library's own wait was 25 s).
TEST_F(TrayIconTest, EndingTheDisguiseOverABusThatStoppedAnsweringDoesNotWaitOnIt) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_address_t address(bus.address());
  session_bus::watcher_t watcher(bus.address(), session_bus::watcher_t::action_t::kNothing);
  area.set_bus_deadline(200);
  ASSERT_NO_FATAL_FAILURE(HideUntilRead(watcher));
  bus.stop_answering();
  vlib_test::log_capture_t log;
  const auto start = std::chrono::steady_clock::now();
  EndDisguises();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_FALSE(area.shown());
  EXPECT_NE(log.text().find("Notification area: icon removed"), std::string::npos) << log.text();
}

// A panel that restarts hands the watcher's name to its new self: the icon is registered with the
// new watcher, which shows it, and its click brings the game back.
TEST_F(TrayIconTest, TheIconIsRegisteredWithTheWatcherTheNameIsHandedTo) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_address_t address(bus.address());
  session_bus::watcher_t first(bus.address(), session_bus::watcher_t::action_t::kNothing);
  ASSERT_NO_FATAL_FAILURE(HideUntilRead(first));
  vlib_test::log_capture_t log;
  session_bus::watcher_t second(bus.address());
  ASSERT_TRUE(second.ready());
  PollUntil(area, [&] { return CurrentDisguise() == nullptr && second.done(); });
  ASSERT_TRUE(second.done()) << log.text();
  const session_bus::seen_item_t seen = second.seen();
  EXPECT_EQ(seen.error, "");
  EXPECT_EQ(seen.service, "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1");
  EXPECT_TRUE(seen.clicked);
  EXPECT_EQ(CurrentDisguise(), nullptr);
  EXPECT_TRUE(LoggedInOrder(log.text(), {"Notification area: the watcher was handed over; the icon is registered "
                                         "with the new one",
                                         "Notification area: icon clicked", "Disguise: task tray ends"}));
  EXPECT_EQ(log.text().find("the watcher left"), std::string::npos) << log.text();
}

// What only the bus may say, and a click of the wrong shape, are not taken from another client: a
// "watcher left" signal sent by it and an Activate with a text for the place leave the game hidden.
TEST_F(TrayIconTest, AWatcherLeftSignalFromAnotherClientAndAMisshapenActivateAreNotHeeded) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_address_t address(bus.address());
  session_bus::watcher_t watcher(bus.address(), session_bus::watcher_t::action_t::kNothing);
  ASSERT_NO_FATAL_FAILURE(HideUntilRead(watcher));
  ASSERT_TRUE(area.shown());
  DBusError e;
  dbus_error_init(&e);
  DBusConnection* other = dbus_connection_open_private(bus.address().c_str(), &e);
  ASSERT_NE(other, nullptr) << e.message;
  ASSERT_TRUE(dbus_bus_register(other, &e)) << e.message;
  vlib_test::log_capture_t log;
  // The bus's own signal, sent by someone else straight to the item.
  DBusMessage* left = dbus_message_new_signal(DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameOwnerChanged");
  const char *name = "org.kde.StatusNotifierWatcher", *old_owner = ":1.1", *new_owner = "";
  dbus_message_append_args(left, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner, DBUS_TYPE_STRING, &new_owner,
                           DBUS_TYPE_INVALID);
  dbus_message_set_destination(left, area.service_name().c_str());
  dbus_connection_send(other, left, nullptr);
  dbus_message_unref(left);
  // Then a click whose place is a text.
  DBusMessage* click = dbus_message_new_method_call(area.service_name().c_str(), "/StatusNotifierItem",
                                                    "org.kde.StatusNotifierItem", "Activate");
  const char* place = "0 0";
  dbus_message_append_args(click, DBUS_TYPE_STRING, &place, DBUS_TYPE_INVALID);
  DBusPendingCall* pending = nullptr;
  ASSERT_TRUE(dbus_connection_send_with_reply(other, click, &pending, 5000));
  dbus_message_unref(click);
  PollUntil(area, [&] {
    dbus_connection_read_write_dispatch(other, 0);
    return dbus_pending_call_get_completed(pending) != 0;
  });
  ASSERT_TRUE(dbus_pending_call_get_completed(pending));
  DBusMessage* reply = dbus_pending_call_steal_reply(pending);
  EXPECT_STREQ(dbus_message_get_error_name(reply), DBUS_ERROR_INVALID_ARGS);
  dbus_message_unref(reply);
  dbus_pending_call_unref(pending);
  DispatchPendingMessages();
  EXPECT_NE(CurrentDisguise(), nullptr);
  EXPECT_TRUE(area.shown());
  EXPECT_EQ(log.text().find("the watcher left"), std::string::npos) << log.text();
  EXPECT_EQ(log.text().find("icon clicked"), std::string::npos) << log.text();
  dbus_connection_close(other);
  dbus_connection_unref(other);
  CurrentDisguise()->ReleaseCurrent();
}

// The panel's read of the menu's entries answers each entry once, however often the call names it
// (a million ids made a reply of hundreds of megabytes, past what the bus carries).
TEST_F(TrayIconTest, TheMenuAnswersEachEntryOnceHoweverOftenItIsAskedFor) {
  std::vector<dbus_int32_t> ids;
  for (int i = 0; i < 1000000; ++i) ids.push_back(std::array<dbus_int32_t, 4>{2, 7, 0, 1}[i % 4]);
  DBusMessage* call = dbus_message_new_method_call("org.kde.StatusNotifierItem-1-1", "/MenuBar",
                                                   "com.canonical.dbusmenu", "GetGroupProperties");
  dbus_message_set_serial(call, 1);  // as though it came over the bus
  const dbus_int32_t* first = ids.data();
  DBusMessageIter iter, list, names;
  dbus_message_iter_init_append(call, &iter);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "i", &list);
  dbus_message_iter_append_fixed_array(&list, DBUS_TYPE_INT32, &first, static_cast<int>(ids.size()));
  dbus_message_iter_close_container(&iter, &list);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &names);
  dbus_message_iter_close_container(&iter, &names);
  DBusMessage* reply = area.Answer(call);
  ASSERT_NE(reply, nullptr);
  std::vector<dbus_int32_t> answered;
  DBusMessageIter out, entries, entry;
  ASSERT_TRUE(dbus_message_iter_init(reply, &out));
  for (dbus_message_iter_recurse(&out, &entries); dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_STRUCT;
       dbus_message_iter_next(&entries)) {
    dbus_message_iter_recurse(&entries, &entry);
    dbus_int32_t id = -1;
    dbus_message_iter_get_basic(&entry, &id);
    answered.push_back(id);
  }
  EXPECT_EQ(answered, (std::vector<dbus_int32_t>{2, 0, 1}));  // in the order first asked, 7 unknown
  dbus_message_unref(reply);
  dbus_message_unref(call);
}

}  // namespace
