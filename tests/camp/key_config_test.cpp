// The key configuration of the camp: the actions each device lists, binding a newly pressed key
// (taken from the action that held it), the keys refused or ignored, Escape, clearing, restoring one
// device's defaults, and the saving of the key table (a failed save is logged).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/files/file_roots.h"
#include "battle/keys/key_settings_file.h"
#include "battle/keys/key_table.h"
#include "camp/key_config_menu.h"
#include "core/printf.h"
#include "device/input/di_application.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::kc_reception_node_t;
using sorvane::camp::kc_targets_menu_t;
using sorvane::camp::key_config_menu_t;
using sorvane::data::KEYCFG;
using strings = std::vector<std::string>;

constexpr int kKeyboard = sorvane::camp::kKeyboardDevice;
constexpr int kPad = sorvane::camp::kPadDevice;
constexpr int kReturn = 0x1C;
constexpr int kSpace = 0x39;
constexpr int kF1 = 59;
constexpr int kKeyQ = 0x10;

constexpr const char* kKeyTexts = R"texts(document { "0": {
  "25": "(none)"  "57": ["Back", "Go back."]  "80": "Keys"  "81": ["Keyboard", "The keyboard."]
  "82": ["Pad", "The pad."]  "83": ["Clear", "No key."]  "84": ["Defaults", "Put them back."]
  "338": "Key for %s"  "339": "Button for %s"  "340": "%s is not for the game"  "341": "%s is not free"
  "343": "Restore the %s?"  "344": "The %s is as it was."
}
"4": { "2": ["Decide", "Choose."]  "3": ["Menu", "Open it."] }
"5": { "1": "Esc"  "16": "Q"  "28": "Enter"  "57": "Space"  "59": "F1" }
"6": { "0": "A"  "1": "B"  "2": "X" } })texts";

class KeyScreens : public BarnScreens {
 protected:
  void SetUp() override {
    BarnScreens::SetUp();
    files_["btText"] = vdlc::compile(kKeyTexts);
    sorvane::battle::bt_text_reset();
    table().set_defaults();
    DIApplication::Instance().Refresh();
  }
  void TearDown() override {
    DIApplication::Instance().Refresh();
    table().set_defaults();
    BarnScreens::TearDown();
  }
  static KEYCFG& table() { return KEYCFG::instance(); }

  std::shared_ptr<kc_targets_menu_t> targets(int device) {
    system_t& camp = open_facility(std::make_shared<test_facilitator_t>(false, true));
    auto keys = sorvane::pre_shared::make_shared<key_config_menu_t>(camp, node_t::chain_t{});
    EXPECT_EQ(rows(*keys), (strings{"text:Keys", "1", "2", "-1"}));
    decide(*keys, device);
    return newest<kc_targets_menu_t>();
  }
  std::shared_ptr<kc_reception_node_t> reception(int device, int action) {
    auto list = targets(device);
    const std::vector<int> order = sorvane::camp::key_config_targets(device);
    const auto row = static_cast<int>(std::find(order.begin(), order.end(), action) - order.begin());
    decide(*list, row);
    auto node = newest<kc_reception_node_t>();
    sorvane::draw::context_t context;
    if (node) node->menu->prepare(context);
    return node;
  }
  // A frame in which the key goes down (held: it was down before too).
  static void press(int key, bool held = false) {
    DIApplication& in = DIApplication::Instance();
    in.Refresh();
    in.keyState[key] = DIApplication::kDown;
    in.prevKeyState[key] = held ? DIApplication::kDown : 0;
  }
  static void press_button(int button) {
    DIApplication& in = DIApplication::Instance();
    in.Refresh();
    in.padButton[button] = DIApplication::kDown;
  }
  static void step(kc_reception_node_t& node) {
    state_t input;
    input.fresh = 1;
    node.input(input);
  }
};

TEST_F(KeyScreens, TheKeyboardListsThirtyOneActionsAndThePadThirteen) {
  EXPECT_EQ(sorvane::camp::key_config_targets(kKeyboard).size(), 31u);
  const std::vector<int> pad = sorvane::camp::key_config_targets(kPad);
  EXPECT_EQ(pad, (std::vector<int>{2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  auto list = targets(kPad);
  ASSERT_TRUE(list);
  const strings shown = rows(*list);
  ASSERT_EQ(shown.size(), 15u);
  EXPECT_EQ(shown[13], std::to_string(INT_MIN));
  EXPECT_EQ(shown[14], "0");
  EXPECT_EQ(cues.back(), "se001");
}

TEST_F(KeyScreens, ANewlyPressedKeyIsTakenFromTheActionThatHeldItAndSaved) {
  // A user folder that cannot be made: the save fails.
  const sorvane::files::FileRoots roots = sorvane::files::GetFileRoots();
  const std::filesystem::path blocker = std::filesystem::temp_directory_path() / "ombrel_key_config_blocker";
  std::ofstream(blocker) << "a file, not a folder";
  sorvane::files::SetFileRoots({roots.content, blocker / "user", blocker / "config"});
  auto node = reception(kKeyboard, 3);  // the menu key, Space
  ASSERT_TRUE(node);
  EXPECT_EQ(trimmed(node->menu->item_at(0)->caption), "Key for Menu");
  press(kReturn);  // the decide key's
  step(*node);
  EXPECT_EQ(table().find(3)->key, kReturn);
  EXPECT_EQ(table().find(2)->key, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_FALSE(node->owned());
  sorvane::files::SetFileRoots(roots);
  std::filesystem::remove(blocker);
  // The failed save is logged; the binding holds.
  EXPECT_NE(log_.find("save910.dat could not be written"), std::string::npos);
}

TEST_F(KeyScreens, TheKeyTheActionHoldsBindsAgainAndIsSavedToTheUserFolder) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "ombrel_key_config_test";
  std::filesystem::remove_all(base);
  const sorvane::files::FileRoots roots = sorvane::files::GetFileRoots();
  sorvane::files::SetFileRoots({roots.content, base / "user", base / "config"});
  auto node = reception(kKeyboard, 3);
  press(kSpace);
  step(*node);
  EXPECT_EQ(table().find(3)->key, kSpace);
  EXPECT_FALSE(node->owned());
  const auto pairs = sorvane::data::read_key_settings_file();
  sorvane::files::SetFileRoots(roots);
  std::filesystem::remove_all(base);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->at(3) & 0xFF, kSpace);
}

TEST_F(KeyScreens, AKeyHeldWhenTheScreenOpenedOrOneNotForTheGameBindsNothing) {
  auto node = reception(kKeyboard, 3);
  press(kReturn, true);
  step(*node);
  EXPECT_EQ(table().find(3)->key, kSpace);
  EXPECT_TRUE(node->owned());
  press(kF1);
  step(*node);
  EXPECT_EQ(table().find(3)->key, kSpace);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_NE(box_text().find("F1 is not for the game"), std::string::npos);
  EXPECT_TRUE(node->owned());
}

// Print Screen is one of the keys the game keeps for itself (the shell takes its picture): refused
// as they are, with the notice and the buzzer. A refused key the texts do not name is named by its
// code.
TEST_F(KeyScreens, PrintScreenIsRefusedAsAReservedKeyAndAnUnnamedKeyIsToldByItsCode) {
  auto node = reception(kKeyboard, 3);
  for (const int key : {0xB7, 0xC5}) {  // Print Screen, Pause: neither named by the texts
    SCOPED_TRACE(key);
    if (!boxes().empty()) answer_box(sorvane::widget::menu::kNoRow);  // the notice before goes
    const std::size_t sounded = cues.size();
    press(key);
    step(*node);
    EXPECT_NE(box_text().find(sorvane::format("0x%02X is not for the game", key)), std::string::npos) << box_text();
    ASSERT_EQ(cues.size(), sounded + 1);
    EXPECT_EQ(cues.back(), "se003");
    EXPECT_TRUE(node->owned());
    EXPECT_EQ(table().find(3)->key, kSpace);
  }
}

// A key that is not reserved binds whether the texts name it or not; the list then shows it by its
// code, never as unbound.
TEST_F(KeyScreens, AnUnnamedKeyBindsAndTheListShowsItByItsCode) {
  constexpr int kBackspace = 0x0E;
  auto node = reception(kKeyboard, 2);  // decide, Enter
  press(kBackspace);
  step(*node);
  EXPECT_EQ(table().find(2)->key, kBackspace);
  EXPECT_EQ(cues.back(), "se001");
  auto list = newest<kc_targets_menu_t>();
  ASSERT_TRUE(list);
  sorvane::draw::context_t context;
  list->menu->prepare(context);
  const auto* values = list->menu->grid().ColumnAt(1);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(trimmed(values->items.at(0).caption), "0x0E");   // decide
  EXPECT_EQ(trimmed(values->items.at(1).caption), "Space");  // the menu, as it was
}

TEST_F(KeyScreens, EscapeLeavesTheKeyboardScreenButIsOrdinaryInputOnThePadScreen) {
  auto node = reception(kKeyboard, 2);
  press(1);
  step(*node);
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(node->owned());
  EXPECT_EQ(table().find(2)->key, kReturn);

  auto pad = reception(kPad, 2);
  ASSERT_TRUE(pad);
  press(1);
  step(*pad);
  EXPECT_TRUE(pad->owned());
  // Keys reach the pad screen's menu: its cancel leaves it.
  EXPECT_EQ(pad->filter_input(menu2::kInputCancel, false, false), menu2::kInputNone);
  EXPECT_EQ(node->filter_input(menu2::kInputCancel, false, false), static_cast<menu2::Input_ID>(-1));
  press_button(2);  // X: the menu key's button 3
  step(*pad);
  EXPECT_EQ(table().find(2)->pad_button, 3);
  EXPECT_EQ(table().find(3)->pad_button, 0);
  EXPECT_FALSE(pad->owned());
}

TEST_F(KeyScreens, ClearingTakesTheBindingAwayAndAnUnboundActionCannotBeCleared) {
  auto node = reception(kKeyboard, 3);
  EXPECT_EQ(rows(*node), (strings{"text:Key for Menu", "83", "57"}));
  state_t key_input;
  key_input.fresh = 1;
  node->on_decide(node->menu->item_at(1), *node->menu->entry_of(1), key_input, false);
  EXPECT_EQ(table().find(3)->key, kSpace);  // a key press does not decide on the keyboard screen
  state_t input;
  input.fresh = 1;
  node->on_decide(node->menu->item_at(1), *node->menu->entry_of(1), input, true);
  EXPECT_EQ(table().find(3)->key, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_FALSE(node->owned());
  auto again = reception(kKeyboard, 3);
  EXPECT_EQ(rows(*again), (strings{"text:Key for Menu", "-83", "57"}));
  EXPECT_EQ(again->menu->item_at(1)->colour, 0xFF808080u);
  again->on_decide(again->menu->item_at(1), *again->menu->entry_of(1), input, true);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_TRUE(again->owned());
}

TEST_F(KeyScreens, RestoringOneDevicesDefaultsLeavesTheOtherDevice) {
  table().find(3)->key = kKeyQ;
  table().find(3)->pad_button = 7;
  auto pad = targets(kPad);
  decide(*pad, 13);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(cues.back(), "se001");
  answer_box(0);
  EXPECT_EQ(table().find(3)->pad_button, 3);
  EXPECT_EQ(table().find(3)->key, kKeyQ);
  EXPECT_NE(box_text().find("The Pad is as it was."), std::string::npos);
  answer_box(sorvane::widget::menu::kNoRow);

  table().find(3)->pad_button = 7;
  auto keys = targets(kKeyboard);
  decide(*keys, 31);
  answer_box(0);
  EXPECT_EQ(table().find(3)->key, kSpace);
  EXPECT_EQ(table().find(3)->pad_button, 7);
}

TEST_F(KeyScreens, AnsweringNoChangesNothing) {
  table().find(3)->key = kKeyQ;
  auto keys = targets(kKeyboard);
  decide(*keys, 31);
  answer_box(1);
  EXPECT_EQ(table().find(3)->key, kKeyQ);
  EXPECT_TRUE(keys->owned());
}

}  // namespace
}  // namespace camp_test
