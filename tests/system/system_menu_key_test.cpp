// The key bound to the system menu (entry 71 of the key bindings, kept in the settings): while the
// menu is open it closes it, but only once it was seen up after the menu opened.
#include <gtest/gtest.h>

#include "app/settings/key_custom.h"
#include "app/settings/settings_store.h"
#include "app/shell/messages.h"
#include "system/system_menu.h"
#include "system_fixture.h"

namespace {

constexpr int kKeyM = 0x32;

class SystemMenuKeyTest : public system_test::SystemEnv {
 protected:
  void TearDown() override {
    sorvane::settings::KeyCustomValues().Read(sorvane::settings::SettingsStore{});
    SystemEnv::TearDown();
  }
  static void Bind(DWORD value) {
    sorvane::settings::SettingsStore store;
    store.WriteDword(sorvane::settings::kCustomSection, sorvane::settings::kSystemMenuKeyValue, value);
    sorvane::settings::KeyCustomValues().Read(store);
  }
};

TEST_F(SystemMenuKeyTest, OnlyKeysBelow128AreBound) {
  for (const DWORD refused : {0u, 128u, 0xFFFFFFFFu, 300u}) {
    Bind(refused);
    EXPECT_EQ(GetSystemMenuKey(), -1) << refused;
  }
  Bind(kKeyM);
  EXPECT_EQ(GetSystemMenuKey(), kKeyM);
}

TEST_F(SystemMenuKeyTest, TheKeyHeldWhenTheMenuOpensClosesItOnlyAfterItWentUp) {
  Bind(kKeyM);
  Key(kKeyM, true);
  ASSERT_TRUE(OpenSystemMenu());
  Key(kKeyM, true);  // still held: nothing
  EXPECT_TRUE(IsToplevelMenuOpen<system_menu_t>());
  Key(kKeyM, false);
  EXPECT_TRUE(IsToplevelMenuOpen<system_menu_t>());
  sounds.clear();
  Key(kKeyM, true);
  EXPECT_FALSE(IsToplevelMenuOpen<system_menu_t>());
  EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
}

// The settings command closes every menu, has a pointer move go first so that what lies under the
// pointer takes it afresh, and is posted again for the settings dialog.
TEST_F(SystemMenuKeyTest, TheSettingsCommandClosesTheMenusAndPostsAPointerMoveBeforeItself) {
  ASSERT_TRUE(OpenSystemMenu());
  RemovePendingMessages(0, 0xFFFFFFFFu);
  const auto held = ToplevelMenus().front();  // kept alive through its own closing
  auto* menu = dynamic_cast<system_menu_t*>(held.get());
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->WindowMessage(MainWindow(), WM_COMMAND, kCmdSettingsDialog, 0));
  EXPECT_FALSE(IsToplevelMenuOpen<system_menu_t>());
  RemovePendingMessages(WM_COMMAND, WM_COMMAND);
  ASSERT_TRUE(HasPendingMessages());  // the pointer move
  RemovePendingMessages(WM_MOUSEMOVE, WM_MOUSEMOVE);
  EXPECT_FALSE(HasPendingMessages());
}

}  // namespace
