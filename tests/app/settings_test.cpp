#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings/key_custom.h"
#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/settings/settings_store.h"
#include "file_test_support.h"
#include "platform/win_types.h"

namespace {

using namespace sorvane::settings;

class SettingsFile : public apptest::TempRoots {
 protected:
  std::filesystem::path file() const { return config_ / "settings.ini"; }
  void TearDown() override {
    Settings() = SettingsStore();
    apptest::TempRoots::TearDown();
  }
};

TEST_F(SettingsFile, ValuesRoundTripThroughTheFile) {
  ASSERT_TRUE(OpenSettings(file()));
  LOGFONTA font{};
  font.lfHeight = -25;
  font.lfWeight = 700;
  std::strcpy(font.lfFaceName, "\x82\x6c\x82\x72 Gothic");  // a CP932 face name
  float factor = 1.25f;
  EXPECT_TRUE(WriteRegistryDword("main", "TextSpeed", 5));
  EXPECT_TRUE(WriteRegistryDword(0xFFFFFFFFu, "Main", "WndColor"));
  EXPECT_TRUE(WriteRegistryBinary("main", "MessageFont", &font, sizeof font));
  EXPECT_TRUE(WriteRegistryBinary("v1_font", font.lfFaceName, &factor, sizeof factor));
  EXPECT_TRUE(WriteRegistryDword("voice", "Name = with [odd] bytes\\", 3));

  ASSERT_TRUE(OpenSettings(file()));  // a fresh store read from the file
  EXPECT_EQ(ReadRegistryBool("MAIN", "textspeed"), 5u);
  EXPECT_EQ(ReadRegistryBool("main", "WndColor"), 0xFFFFFFFFu);  // the whole DWORD
  EXPECT_EQ(ReadRegistryBool("voice", "Name = with [odd] bytes\\"), 3u);
  LOGFONTA read{};
  ASSERT_TRUE(ReadRegistryBinary("main", "MessageFont", &read, sizeof read));
  EXPECT_EQ(std::memcmp(&read, &font, sizeof font), 0);
  float read_factor = 0;
  ASSERT_TRUE(ReadRegistryBinary("v1_font", font.lfFaceName, &read_factor, sizeof read_factor));
  EXPECT_EQ(read_factor, factor);
  EXPECT_TRUE(RegistryValueExists("main", "MessageFont"));
  EXPECT_FALSE(RegistryValueExists("main", "Missing"));
  EXPECT_EQ(ReadRegistryBool("main", "Missing"), 0u);
  EXPECT_EQ(ReadRegistryBool("main", "MessageFont"), 0u);  // not a DWORD
  // A stored value of another size does not half-fill a fixed record.
  char small[8] = "keep";
  EXPECT_FALSE(ReadRegistryBinary("main", "MessageFont", small, sizeof small));
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(MakeRegistryKeyPath("main"), "Software\\QuenlowWorks\\ombrel_11_trial\\main");
}

TEST_F(SettingsFile, WritesBackOnlyChangedOrStoredValues) {
  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_TRUE(WriteRegistryDword("main", "CursorSpeed", 4));  // stored though equal to its default
  MainSettings values;
  values.Read(Settings());
  EXPECT_EQ(values.Get("ScreenWidth"), 1280u);
  EXPECT_EQ(values.Get("BalloonTime"), 500u);
  values.Set("ScreenWidth", 1920);
  EXPECT_TRUE(values.WriteBack(Settings()));

  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_EQ(ReadRegistryBool("main", "ScreenWidth"), 1920u);
  EXPECT_TRUE(RegistryValueExists("main", "CursorSpeed"));
  EXPECT_FALSE(RegistryValueExists("main", "ScreenHeight"));
  EXPECT_FALSE(RegistryValueExists("main", "BalloonTime"));

  MainSettings again;
  again.Read(Settings());
  EXPECT_EQ(again.Get("ScreenWidth"), 1920u);
  again.Set("ScreenWidth", 1280);  // back to the default: still written, as it is stored
  EXPECT_TRUE(again.WriteBack(Settings()));
  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_EQ(ReadRegistryBool("main", "ScreenWidth"), 1280u);
}

TEST(MainSettingNames, MatchWithoutRegardToLetterCaseOnly) {
  MainSettings values;
  ASSERT_TRUE(values.Set("screenwidth", 1600));
  for (const char* name : {"ScreenWidth", "SCREENWIDTH", "sCrEeNwIdTh"}) EXPECT_EQ(values.Get(name), 1600u) << name;
  // Not a name of the table: a prefix, a longer name, another character, nothing.
  for (const char* name : {"ScreenWidt", "ScreenWidthX", "Screen_idth", ""}) {
    EXPECT_EQ(values.Get(name), 0u) << name;
    EXPECT_FALSE(values.Set(name, 1)) << name;
  }
  EXPECT_EQ(values.Get("ScreenHeight"), MainSettingDefault("SCREENHEIGHT"));
  EXPECT_NE(MainSettingDefault("ScreenHeight"), 0u);
}

TEST(MainSettingKeys, ReadTheValueOfTheirNameAsStoredOrSet) {
  MainSettings values;
  // The first, a middle and the last setting of the table, so a key cannot be off by one.
  EXPECT_EQ(values.Value("ScreenWidth"), 1280u);
  EXPECT_EQ(values.Value("TextSpeed"), MainSettingDefault("TextSpeed"));
  EXPECT_EQ(values.Value("BtlDevConsole"), 0u);
  ASSERT_TRUE(values.Set("textspeed", 3));
  ASSERT_TRUE(values.Set("BtlDevConsole", 1));
  EXPECT_EQ(values.Value("TextSpeed"), 3u);
  EXPECT_EQ(values.Value("BtlDevConsole"), 1u);
  EXPECT_EQ(values.Value("ScreenWidth"), 1280u);
}

// A line that breaks the format is skipped and named in the log; every good line, before and after
// it, is kept, and reading leaves the file as it is.
TEST_F(SettingsFile, ABadLineIsSkippedAndNamedAndTheGoodOnesKept) {
  struct Case {
    const char* text;
    std::vector<const char*> logged;  // one entry a skipped line
  };
  const Case cases[] = {
      {"[main]\nScreenWidth=dword:1920\nthis line is not a setting\nTextSpeed=dword:3\n",
       {"line 3: no '=' (\"this line is not a setting\"); skipped."}},
      {"[main]\nScreenWidth=dword:1920\nA=dword:4294967296\nB=dword:-2147483649\nC=dword:1x\nTextSpeed=dword:3\n",
       {"line 3: bad dword value", "line 4: bad dword value", "line 5: bad dword value"}},
      {"[main]\nScreenWidth=dword:1920\nA=hex:0\nB=hex:zz\nC=text:x\n=dword:1\nD\\q=dword:1\nTextSpeed=dword:3\n",
       {"line 3: odd number of hex digits", "line 4: bad hex digit", "line 5: unknown value type",
        "line 6: bad value name", "line 7: bad value name"}},
      // Values before any section, and under a section line that was skipped, belong nowhere.
      {"X=dword:1\n[main]\nScreenWidth=dword:1920\n[other\nY=dword:2\n[]\nZ=dword:3\n[MAIN]\ntextspeed=dword:3\n",
       {"line 1: value outside a section", "line 4: unclosed section name",
        "line 5: value under a section line that was skipped", "line 6: bad section name",
        "line 7: value under a section line that was skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(file(), c.text);
    apptest::LogRecorder log;
    EXPECT_FALSE(OpenSettings(file()));
    EXPECT_EQ(ReadRegistryBool("main", "ScreenWidth"), 1920u);
    EXPECT_EQ(ReadRegistryBool("main", "TextSpeed"), 3u);
    for (const char* name : {"A", "B", "C", "D", "X", "Y", "Z"})
      EXPECT_FALSE(RegistryValueExists("main", name)) << name;
    for (const char* line : c.logged) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.text();
    std::size_t skipped = 0;
    for (std::size_t at = log.text().find("; skipped."); at != std::string::npos;
         at = log.text().find("; skipped.", at + 1))
      ++skipped;
    EXPECT_EQ(skipped, c.logged.size()) << "only the bad lines are skipped";
    EXPECT_EQ(ReadBytes(file()), c.text);  // reading does not touch it
  }
}

// A DWORD line takes a decimal of 32 bits, written unsigned or (as the pad map's -1) signed.
TEST(SettingsText, ADwordIsReadUnsignedOrSigned) {
  SettingsStore store;
  const auto report = store.Parse(
      "; comment\n[main]\r\n  A = dword:7 \n B=hex:00ff\n[main]\nA=dword:8\nMinus=dword:-1\nLowest=dword:-2147483648\n"
      "Highest=dword:4294967295\nZero=dword:-0\n");
  EXPECT_TRUE(report.ok()) << report.bad_lines;
  EXPECT_EQ(store.ReadDword("main", "a"), 8u);
  EXPECT_EQ(store.ReadBinary("main", "b"), (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(store.ReadDword("main", "Minus"), 0xFFFFFFFFu);
  EXPECT_EQ(store.ReadDword("main", "Lowest"), 0x80000000u);
  EXPECT_EQ(store.ReadDword("main", "Highest"), 0xFFFFFFFFu);
  EXPECT_EQ(store.ReadDword("main", "Zero"), 0u);
}

// A UTF-8 byte-order mark before the first line, as editors write it, is not part of that line.
TEST(SettingsText, AByteOrderMarkStartsTheFile) {
  for (const char* text : {"\xEF\xBB\xBF[main]\nA=dword:1\n", "\xEF\xBB\xBF; comment\n[main]\nA=dword:1\n",
                           "\xEF\xBB\xBF\r\n[main]\r\nA=dword:1\r\n"}) {
    SCOPED_TRACE(text);
    SettingsStore store;
    const auto report = store.Parse(text);
    EXPECT_TRUE(report.ok()) << (report.reported.empty() ? "" : report.reported[0]);
    EXPECT_EQ(store.ReadDword("main", "A"), 1u);
  }
}

// However many lines are bad, the report names a bounded number of them and counts the rest.
TEST(SettingsText, ABoundedNumberOfBadLinesIsNamed) {
  std::string text = "[main]\n";
  for (int i = 0; i < 1000; ++i) text += "bad line\n";
  text += "A=dword:1\n";
  SettingsStore store;
  const auto report = store.Parse(text);
  EXPECT_EQ(report.bad_lines, 1000u);
  EXPECT_EQ(report.reported.size(), SettingsStore::kReportedLines);
  EXPECT_EQ(store.ReadDword("main", "A"), 1u);
}

// A file with bad lines is set aside before the first write replaces it, under a name no earlier
// copy holds; when every name is taken, nothing is written and the file stays as it is.
TEST_F(SettingsFile, EveryFileSetAsideIsKept) {
  const std::string first = "[main]\nScreenWidth=dword:1920\nfirst bad line\n";
  const std::string second = "[main]\nTextSpeed=dword:3\nsecond bad line\n";
  WriteBytes(file(), first);
  EXPECT_FALSE(OpenSettings(file()));
  EXPECT_TRUE(WriteRegistryDword("main", "CursorSpeed", 2));
  WriteBytes(file(), second);
  EXPECT_FALSE(OpenSettings(file()));
  apptest::LogRecorder log;
  EXPECT_TRUE(WriteRegistryDword("main", "CursorSpeed", 5));
  EXPECT_EQ(ReadBytes(config_ / "settings.ini.bad"), first);
  EXPECT_EQ(ReadBytes(config_ / "settings.ini.bad.1"), second);
  EXPECT_TRUE(log.Contains("malformed file kept as " + (config_ / "settings.ini.bad.1").string())) << log.text();
  ASSERT_TRUE(OpenSettings(file()));  // the file written holds the good lines and the write
  EXPECT_EQ(ReadRegistryBool("main", "TextSpeed"), 3u);
  EXPECT_EQ(ReadRegistryBool("main", "CursorSpeed"), 5u);

  for (int n = 2; n < SettingsStore::kSetAsideNames; ++n)
    WriteBytes(config_ / ("settings.ini.bad." + std::to_string(n)), "taken\n");
  const std::string third = "[main]\nthird bad line\n";
  WriteBytes(file(), third);
  EXPECT_FALSE(OpenSettings(file()));
  log.Clear();
  EXPECT_FALSE(WriteRegistryDword("main", "CursorSpeed", 6));
  EXPECT_FALSE(WriteRegistryDword("main", "CursorSpeed", 7));
  EXPECT_EQ(ReadBytes(file()), third);
  EXPECT_EQ(ReadBytes(config_ / "settings.ini.bad"), first);
  EXPECT_TRUE(log.Contains("are all taken")) << log.text();
  EXPECT_EQ(log.text().find("are all taken"), log.text().rfind("are all taken")) << "said once";
}

// A file that cannot be read is not taken for a missing one: it is kept aside before a write.
TEST_F(SettingsFile, AnUnreadableFileIsKeptAside) {
  std::filesystem::create_directories(file());  // a folder where the file should be
  apptest::LogRecorder log;
  EXPECT_FALSE(OpenSettings(file()));
  EXPECT_TRUE(log.Contains("cannot be read")) << log.text();
  EXPECT_TRUE(WriteRegistryDword("main", "TextSpeed", 3));
  EXPECT_TRUE(std::filesystem::is_directory(config_ / "settings.ini.bad"));
  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_EQ(ReadRegistryBool("main", "TextSpeed"), 3u);
}

// Writes to files fail past a few bytes while this lives, as on a full disk (with EFBIG where a
// full disk gives ENOSPC); the signal such a write raises is ignored meanwhile.
class FullDisk {
 public:
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit full = old_;
    full.rlim_cur = 16;
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  void (*old_signal_)(int) = SIG_DFL;
};

// What a path is, for comparing before and after: a link's target, a folder, or a file's bytes.
std::string Entry(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (std::filesystem::is_symlink(status)) return "link to " + std::filesystem::read_symlink(path, ec).string();
  if (std::filesystem::is_directory(status)) return "folder";
  if (!std::filesystem::exists(status)) return "none";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A settings file the game cannot take whole is set aside only once the new file is written: on a
// full disk the write fails and the file stays as it was, and the next write that succeeds keeps
// the old one beside the new. A linked file is written through its link, and set aside beside the
// file the link leads to.
TEST_F(SettingsFile, AFailedWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    bool folder;         // settings.ini is a folder
    const char* linked;  // settings.ini is a link to this file, holding the text
    const char* text;
  };
  const Case cases[] = {
      {"bad line", false, nullptr, "[main]\nScreenWidth=dword:1920\nnot a setting\n"},
      {"folder", true, nullptr, ""},
      {"linked file with a bad line", false, "elsewhere/mine.ini", "[main]\nScreenWidth=dword:1920\nnot a setting\n"},
      {"linked good file", false, "elsewhere/mine.ini", "[main]\nScreenWidth=dword:1920\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(config_);
    const std::filesystem::path real = c.linked ? config_ / c.linked : file();
    if (c.folder) {
      std::filesystem::create_directories(file() / "inside");
    } else {
      WriteBytes(real, c.text);
    }
    if (c.linked) std::filesystem::create_symlink(c.linked, file());
    const bool malformed = std::string_view(c.text).find("not a setting") != std::string_view::npos || c.folder;
    EXPECT_EQ(OpenSettings(file()), !malformed);
    const std::string link_before = Entry(file()), real_before = Entry(real);
    {
      apptest::LogRecorder log;
      FullDisk full;
      EXPECT_FALSE(WriteRegistryDword("main", "TextSpeed", 3));
      EXPECT_TRUE(log.Contains("Settings: cannot write ")) << log.text();
    }
    EXPECT_EQ(Entry(file()), link_before);
    EXPECT_EQ(Entry(real), real_before);
    EXPECT_EQ(Entry(real.string() + ".bad"), "none");

    EXPECT_TRUE(WriteRegistryDword("main", "TextSpeed", 4));
    if (c.linked) {
      EXPECT_EQ(Entry(file()), link_before) << "a link stays a link";
    }
    EXPECT_EQ(Entry(real.string() + ".bad"), malformed ? real_before : "none");
    ASSERT_TRUE(OpenSettings(file()));
    EXPECT_EQ(ReadRegistryBool("main", "TextSpeed"), 4u);
    EXPECT_EQ(ReadRegistryBool("main", "ScreenWidth"), c.folder ? 0u : 1920u);
  }
}

// A value of the type its reader does not take reads as absent and is logged, once; the settings
// written back leave it as the player wrote it while the setting keeps its default.
TEST_F(SettingsFile, AValueOfTheOtherTypeIsLoggedAndLeft) {
  WriteBytes(file(), "[main]\nTextSpeed=hex:0a\nScreenWidth=dword:1600\n[v1_font]\nface=dword:2\n");
  ASSERT_TRUE(OpenSettings(file()));
  apptest::LogRecorder log;
  MainSettings values;
  values.Read(Settings());
  values.Read(Settings());
  EXPECT_EQ(values.Get("TextSpeed"), MainSettingDefault("TextSpeed"));
  EXPECT_EQ(values.Get("ScreenWidth"), 1600u);
  EXPECT_TRUE(log.Contains("Settings: [main] TextSpeed is a hex value, where a dword is read")) << log.text();
  EXPECT_EQ(log.text().find("TextSpeed"), log.text().rfind("TextSpeed")) << "logged once";
  float factor = 0;
  EXPECT_FALSE(ReadRegistryBinary("v1_font", "face", &factor, sizeof factor));
  EXPECT_TRUE(log.Contains("Settings: [v1_font] face is a dword value, where a hex is read")) << log.text();

  values.Set("ScreenWidth", 1920);
  EXPECT_TRUE(values.WriteBack(Settings()));
  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_EQ(Settings().ReadBinary("main", "TextSpeed"), (std::vector<std::uint8_t>{0x0a}));
  EXPECT_EQ(ReadRegistryBool("main", "ScreenWidth"), 1920u);
}

// A pad or key value that cannot take effect is logged as the file gives it; a skip toggle on a
// page advance's button says that button no longer advances, as a cancel on it does.
TEST(KeyCustom, AMapThatCannotTakeEffectIsLoggedAsWritten) {
  struct Case {
    const char* settings;
    const char* logged;  // empty: nothing logged
  };
  const Case cases[] = {
      {"PadCancel=dword:4294967294\n", "PadCancel is 4294967294, not a pad button"},
      {"PadCancel=dword:-2\n", "PadCancel is -2, not a pad button"},
      {"PadFastForward=dword:2147483648\n", "PadFastForward is 2147483648, not a pad button"},
      {"SystemMenuKey=dword:4294967040\n", "SystemMenuKey is 4294967040, not a key below 128"},
      {"PadSkipToggle=dword:0\n",
       "PadSkipToggle is 0, a page advance's button: it toggles skip mode and never "
       "advances the page."},
      {"PadSkipToggle=dword:3\n", ""},  // the default map's
      {"PadSkipToggle=dword:6\nPadCancel=dword:-1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    SettingsStore store;
    ASSERT_TRUE(store.Parse(std::string("[custom]\n") + c.settings).ok());
    apptest::LogRecorder log;
    KeyCustomTable().Read(store);
    if (*c.logged == '\0')
      EXPECT_EQ(log.text(), "");
    else
      EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
  // A value the game wrote is said as the game writes it.
  SettingsStore store;
  store.WriteDword(kCustomSection, "PadCancel", static_cast<DWORD>(-2));
  apptest::LogRecorder log;
  KeyCustomTable().Read(store);
  EXPECT_TRUE(log.Contains("PadCancel is 4294967294, not a pad button")) << log.text();
}

TEST(KeyCustom, TheStoredTableOrTheBuiltInOne) {
  SettingsStore store;
  KeyCustomTable table;
  table.Read(store);                              // nothing stored: the built-in keys
  EXPECT_EQ(table.Get(kKeyCustomAdvance), 0xD0);  // down
  EXPECT_EQ(table.Get(kKeyCustomConfirm), 0x2C);  // Z
  EXPECT_EQ(table.Get(kKeyCustomCancel), 0x2D);   // X
  EXPECT_EQ(table.Get(kKeyCustomSkip), 0x2E);     // C
  EXPECT_EQ(table.Get(11), 0);

  // A stored table of twelve entries replaces it whole, including entries cleared to no key.
  std::uint8_t stored[kKeyCustomEntries] = {0xC8, 0x24, 0xCB, 0xCD, 0x1C, 0x0E, 0};
  store.WriteBinary(kCustomSection, kKeyCustomValue, stored, sizeof stored);
  table.Read(store);
  EXPECT_EQ(table.Get(kKeyCustomAdvance), 0x24);
  EXPECT_EQ(table.Get(kKeyCustomCancel), 0x0E);
  EXPECT_EQ(table.Get(kKeyCustomSkip), 0);
  for (int entry : {-1, 12, 1000}) EXPECT_EQ(table.Get(entry), 0) << entry;

  // A value of another size is not half read: the built-in keys apply.
  store.WriteBinary(kCustomSection, kKeyCustomValue, stored, 5);
  table.Read(store);
  EXPECT_EQ(table.codes(), DefaultKeyCustom());
}

}  // namespace
