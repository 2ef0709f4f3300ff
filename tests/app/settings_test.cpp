#include <gtest/gtest.h>

#include <cstring>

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

TEST_F(SettingsFile, AMalformedFileReadsAsEmptyAndIsKept) {
  const std::string broken = "[main]\nScreenWidth=dword:1920\nthis line is not a setting\n";
  WriteBytes(file(), broken);
  apptest::LogRecorder log;
  EXPECT_FALSE(OpenSettings(file()));
  EXPECT_TRUE(log.Contains("Settings:"));
  EXPECT_FALSE(RegistryValueExists("main", "ScreenWidth"));
  EXPECT_EQ(ReadBytes(file()), broken);  // reading does not touch it
  EXPECT_TRUE(WriteRegistryDword("main", "TextSpeed", 3));
  EXPECT_EQ(ReadBytes(config_ / "settings.ini.bad"), broken);
  ASSERT_TRUE(OpenSettings(file()));
  EXPECT_EQ(ReadRegistryBool("main", "TextSpeed"), 3u);
}

TEST(SettingsText, ParsesItsOwnFormatAndRefusesOthers) {
  SettingsStore store;
  std::string error;
  EXPECT_TRUE(store.Parse("; comment\n[main]\r\n  A = dword:7 \n B=hex:00ff\n[main]\nA=dword:8\n", &error));
  EXPECT_EQ(store.ReadDword("main", "a"), 8u);
  EXPECT_EQ(store.ReadBinary("main", "b"), (std::vector<std::uint8_t>{0, 255}));
  for (const char* bad :
       {"A=dword:1\n", "[main\n", "[main]\nA=dword:4294967296\n", "[main]\nA=dword:-1\n", "[main]\nA=hex:0\n",
        "[main]\nA=hex:zz\n", "[main]\nA=text:x\n", "[main]\n=dword:1\n", "[main]\nA\\q=dword:1\n"}) {
    EXPECT_FALSE(store.Parse(bad, &error)) << bad;
    EXPECT_FALSE(store.Exists("main", "A")) << bad;
  }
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
