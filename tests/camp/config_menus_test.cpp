// The configuration of the full camp: the battle settings' rows and marks, what a change writes to
// the settings file (a default never chosen stays unwritten; a failed write is logged and the value
// holds), the sort modes' help, the screens' own sounds, where they stand and the rebuild when settings
// change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/settings/main_settings.h"
#include "app/settings/settings_store.h"
#include "app/shell/messages.h"
#include "camp/command_menu.h"
#include "camp/config_menu.h"
#include "camp/facilities.h"
#include "camp/key_config_menu.h"
#include "core/numbers.h"
#include "core/pre_shared.h"
#include "core/scene/message_hooks.h"
#include "screens_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::any_config_menu_t;
using sorvane::camp::config_menu_t;
using sorvane::settings::Settings;
using sorvane::settings::SettingsStore;
using strings = std::vector<std::string>;

// Each key is a row's number as rows() reports it. An array gives a caption and then its help, a
// plain string a caption alone. The captions the tests compare, such as "Skip" or "Mark", come
// from here, so a change of text has to be made in both places.
constexpr const char* kConfigTexts = R"texts(document { "0": {
  "57": ["Back", "Go back."]  "80": ["Keys", "Choose the keys."]  "85": ["Battle", "Battle settings."]
  "86": "Settings"  "87": ["Skip", "Skip the turns."]  "88": ["Text", "Show the texts."]
  "90": ["Mark", "Show the marks."]  "47": "Items"  "71": "Party"  "55": "Save"  "54": "Load"
} })texts";

// Two states are kept apart here: the values in force for the run (MainSettingValues) and the
// entries of the settings store (Settings). Both outlive a test, so both are put back before and
// after each one.
class ConfigScreens : public CampScreensOwn {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that nothing it does can replace the "btText" entry set
    // below.
    CampScreensOwn::SetUp();
    files_["btText"] = vdlc::compile(kConfigTexts);
    sorvane::battle::bt_text_reset();
    // An empty store is what lets a test tell "never written" from "written with the default
    // value".
    Settings() = SettingsStore();
    reset_settings();
  }
  void TearDown() override {
    // The cleanup runs before the base tear-down, so that no changed value or opened settings file
    // reaches the next test.
    reset_settings();
    Settings() = SettingsStore();
    CampScreensOwn::TearDown();
  }
  // Covers just the four settings these tests change; a test that changes another has to add its
  // name. It sets the values in force and leaves the store without entries, which the sort mode
  // test relies on.
  static void reset_settings() {
    for (const char* name : {"BtlSkipEnable", "BtlTextVisible", "BtlExclamation", "BtlSortMode"})
      sorvane::settings::MainSettingValues().Set(name, sorvane::settings::MainSettingDefault(name));
  }

  std::shared_ptr<config_menu_t> open_config() {
    open_facility(std::make_shared<sorvane::camp::camp_t>(true));
    auto commands = newest<sorvane::camp::command_menu_t>();
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns one. Callers check the returned pointer instead.
    EXPECT_EQ(rows(*commands)[2], "86");
    decide(*commands, 2);
    return newest<config_menu_t>();
  }
  // Row 0 is the heading, so the keys are row 1, the battle settings row 2 and the way back row 3.
  std::shared_ptr<any_config_menu_t> open_battle_settings() {
    auto config = open_config();
    EXPECT_EQ(rows(*config), (strings{"text:Settings", "80", "85", "57"}));
    decide(*config, 2);
    return newest<any_config_menu_t>();
  }
  static std::string caption(sorvane::camp::menu_node_t& screen, int row) {
    return trimmed(screen.menu->item_at(row)->caption);
  }
  // Empty when the store has no such entry. An empty optional equals no number, so comparing with
  // 0u also proves that something was written.
  static std::optional<DWORD> stored(const char* name) { return Settings().ReadDword("main", name); }
  static int setting(const char* name) { return sorvane::settings::MainSettingValues().GetInt(name); }
};

TEST_F(ConfigScreens, TheBattleSettingsMarkTheSettingsThatAreOnAndTheCurrentSortMode) {
  auto settings = open_battle_settings();
  ASSERT_TRUE(settings);
  // The sort modes 0 to 3 are the entries -1 to -4 and stand in rows 4 to 7, so a mode's row is 4
  // + mode; the way back is row 8.
  EXPECT_EQ(rows(*settings), (strings{"text:Battle", "87", "88", "90", "-1", "-2", "-3", "-4", "57"}));
  // The ending "`{20}" is the mark of a setting that is on. Skipping is off by default and so has
  // none, while the next two are on.
  EXPECT_EQ(caption(*settings, 1), "{00} Skip");
  EXPECT_EQ(caption(*settings, 2), "{00} Text`{20}");
  EXPECT_EQ(caption(*settings, 3), "{00} Mark`{20}");
  for (int row = 4; row < 8; ++row) EXPECT_EQ(caption(*settings, row).ends_with("`{20}"), row == 6) << row;  // mode 2
  EXPECT_EQ(cues.back(), "se001");
}

// Off differs from the default 1 and is written as 0. On again equals the default, but has to be
// written over that 0, or the store would go on saying off.
TEST_F(ConfigScreens, TurningASettingOffWritesItAndOnAgainWritesItOnlyBecauseItIsStored) {
  auto settings = open_battle_settings();
  decide(*settings, 2);  // "BtlTextVisible", default 1
  EXPECT_EQ(setting("BtlTextVisible"), 0);
  EXPECT_EQ(stored("BtlTextVisible"), 0u);
  EXPECT_EQ(caption(*settings, 2), "{00} Text");
  EXPECT_EQ(cues.back(), "se001");
  decide(*settings, 2);
  EXPECT_EQ(setting("BtlTextVisible"), 1);
  EXPECT_EQ(stored("BtlTextVisible"), 1u);
  // Turning on a setting whose default is off writes it at once.
  decide(*settings, 1);
  EXPECT_EQ(stored("BtlSkipEnable"), 1u);
  EXPECT_EQ(caption(*settings, 1), "{00} Skip`{20}");
}

// The order of the choices matters: mode 2 first with no entry (nothing written), then mode 3 (3
// written), then mode 2 again, which now replaces the stored 3.
TEST_F(ConfigScreens, TheDefaultSortModeIsWrittenOnlyOnceAnotherModeWasStored) {
  auto settings = open_battle_settings();
  decide(*settings, 6);  // mode 2, the default
  EXPECT_FALSE(Settings().Exists("main", "BtlSortMode"));
  EXPECT_EQ(setting("BtlSortMode"), 2);
  decide(*settings, 7);  // mode 3
  EXPECT_EQ(stored("BtlSortMode"), 3u);
  EXPECT_TRUE(caption(*settings, 7).ends_with("`{20}"));
  EXPECT_FALSE(caption(*settings, 6).ends_with("`{20}"));
  decide(*settings, 6);
  EXPECT_EQ(stored("BtlSortMode"), 2u);
}

TEST_F(ConfigScreens, AFailedWriteIsLoggedAndTheValueStillHoldsForTheRun) {
  // A settings file whose folder cannot be made: every save fails.
  const std::filesystem::path blocker = std::filesystem::temp_directory_path() / "ombrel_config_blocker";
  // The temporary stream closes at the end of this statement and leaves a plain file where the
  // settings file's folder would have to be.
  std::ofstream(blocker) << "a file, not a folder";
  // Opening succeeds even so; the failure comes only when a change is saved. It has to follow
  // SetUp, which puts an empty store in place.
  ASSERT_TRUE(sorvane::settings::OpenSettings(blocker / "settings.ini"));
  auto settings = open_battle_settings();
  decide(*settings, 3);  // "BtlExclamation" off
  // Removed only after the choice, since the save has to meet the blocker, and before the checks,
  // so that a failed one leaves no file behind.
  std::filesystem::remove(blocker);
  EXPECT_EQ(setting("BtlExclamation"), 0);
  EXPECT_EQ(caption(*settings, 3), "{00} Mark");
  EXPECT_NE(log_.find("BtlExclamation could not be stored"), std::string::npos);
  EXPECT_EQ(cues.back(), "se001");
}

TEST_F(ConfigScreens, OnlyTheSortModeThatIsNotTheDefaultEndsWithTheShiftNote) {
  for (int mode = 0; mode < 4; ++mode) {
    const auto [title, body] = sorvane::camp::sort_mode_help(mode);
    const std::string text = body.str();
    EXPECT_TRUE(text.starts_with("{00}")) << mode;
    EXPECT_EQ(text.find("/{00}Shift") != std::string::npos, mode != 2) << mode;
    // The help has to come out as one run of text, with no tab or line break left in it.
    EXPECT_EQ(text.find('\t'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_FALSE(title.empty());
  }
  // Mode 2's help is its description line alone; the first line of the text is no mode's.
  const std::string mode2 = sorvane::camp::sort_mode_help(2).second.str();
  EXPECT_EQ(mode2.find("/"), std::string::npos);
  EXPECT_EQ(sorvane::camp::sort_mode_help(0).second.str().find("\x93\xb9\x8b\xef\x82\xf0"), std::string::npos);
}

TEST_F(ConfigScreens, ASettingChangedElsewhereRedrawsTheMarksUntilTheScreenIsLeft) {
  auto settings = open_battle_settings();
  sorvane::settings::MainSettingValues().Set("BtlSkipEnable", 1);
  // The value was set without the menu, so the message is what makes the open screen draw its
  // marks again.
  sorvane::core::run_message_hooks(*system_, kMsgSettingsChanged);
  EXPECT_EQ(caption(*settings, 1), "{00} Skip`{20}");
  decide(*settings, 8);  // back
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(settings->owned());
  // The local pointer keeps the screen object alive after it has left the camp, so its hook can
  // still be seen to be gone.
  EXPECT_FALSE(settings->settings_hook);
}

// The configuration and key configuration menus are as wide and as long as their rows; only the
// battle settings keep a list of eight rows 350 wide.
TEST_F(ConfigScreens, OnlyTheBattleSettingsHaveAFixedWidth) {
  sorvane::draw::context_t context;
  const auto width = [&context](sorvane::camp::menu_node_t& screen) {
    // The width is known only once the menu has been laid out, which prepare does here without
    // drawing to a screen.
    screen.menu->prepare(context);
    return screen.menu->laid_out_width();
  };
  auto config = open_config();
  ASSERT_TRUE(config);
  EXPECT_LT(width(*config), 200);
  decide(*config, 1);
  auto keys = newest<sorvane::camp::key_config_menu_t>();
  ASSERT_TRUE(keys);
  EXPECT_LT(width(*keys), 200);
  // The key screen is closed first, so that the next choice is made on the configuration as the
  // top screen.
  keys->suicide();
  decide(*config, 2);
  auto settings = newest<any_config_menu_t>();
  ASSERT_TRUE(settings);
  EXPECT_EQ(width(*settings), 350);
}

TEST_F(ConfigScreens, TheConfigurationOpensTheKeysAndGoesBack) {
  auto config = open_config();
  ASSERT_TRUE(config);
  decide(*config, 1);
  EXPECT_TRUE(newest<sorvane::camp::key_config_menu_t>());
  // The row whose screen is open changes colour.
  EXPECT_EQ(config->menu->item_at(1)->colour, 0xFF40FF80u);
  EXPECT_EQ(cues.back(), "se001");
  newest<sorvane::camp::key_config_menu_t>()->suicide();
  decide(*config, 3);
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(config->owned());
}

// A screen that places what it opens further right than beside its menu, as the lists of an acting
// item do.
class far_opener_t final : public sorvane::camp::menu_node_t {
 public:
  // Calling the virtual rebuild here reaches this class's own version, because the base part is
  // already built; from the base constructor it would not.
  far_opener_t(system_t& system, const chain_t& chain) : menu_node_t(system, chain) { rebuild(); }
  void rebuild() override {
    open_submenu(20, sorvane::camp::screen_point_t{100, 100}, 5,
                 [](sorvane::widget::menu::menu_t& m) { m.add_item("Row", any::CAny(std::int64_t{1}), 0xFFFFFFFF); });
  }
  void on_decide(menu2::CMenu2Item*, const any::CAny&, state_t&, bool) override {}
  // Shifts x by 68 and ignores the other two arguments, so the expected place can be worked out
  // from the menu's corner alone.
  float offset(float x, float, float) override { return x + 68.0f; }
};

TEST_F(ConfigScreens, AConfigurationScreenStandsWhereTheScreenBelowPlacesWhatItOpens) {
  open_facility(std::make_shared<sorvane::camp::camp_t>(true));
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  state_t input;
  input.fresh = 1;
  // The new screen is made by the function passed in, from the opener's chain, which is what
  // places it above that opener.
  ASSERT_TRUE(commands->open_child(
      [&] { return sorvane::pre_shared::make_shared<far_opener_t>(*system_, commands->chain); }, input));
  auto below = newest<far_opener_t>();
  ASSERT_TRUE(below);
  // Set again so that the second opening does not depend on what the first left in the input.
  input.fresh = 1;
  ASSERT_TRUE(below->open_child([&] { return sorvane::pre_shared::make_shared<config_menu_t>(*system_, below->chain); },
                                input));
  auto config = newest<config_menu_t>();
  ASSERT_TRUE(config);
  const float corner = sorvane::camp::menu_corner(*below->menu).x;
  // The sum is rounded to a whole number with halves going to the even one: a corner at 100.5
  // would give 168.5 and so 168. The check has to round the same way as the screen does.
  EXPECT_EQ(config->position.x, sorvane::round_half_even_int(corner + 68.0f));
  EXPECT_EQ(config->position.y, 133);
}

}  // namespace
}  // namespace camp_test
