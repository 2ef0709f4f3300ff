// The key bound to the system menu (entry 71 of the key bindings, kept in the settings): while the
// menu is open it closes it, but only once it was seen up after the menu opened. And the settings
// entry, which closes the menus first.
#include <gtest/gtest.h>

#include "app/settings/key_custom.h"
#include "app/settings/settings_store.h"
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

// The settings entry closes every menu and asks again once they are gone; a pointer move goes
// first, so that what lay under the menus sees the pointer afresh.
TEST_F(SystemMenuKeyTest, TheSettingsEntryClosesTheMenusAndPostsAPointerMove) {
  ASSERT_TRUE(OpenSystemMenu());
  auto menu = std::dynamic_pointer_cast<system_menu_t>(ToplevelMenus().front());
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->WindowMessage(nullptr, WM_COMMAND, kCmdSettingsDialog, 0));
  EXPECT_FALSE(IsToplevelMenuOpen<system_menu_t>());
  RemovePendingMessages(WM_COMMAND, WM_COMMAND);
  ASSERT_TRUE(HasPendingMessages());  // the pointer move
  RemovePendingMessages(WM_MOUSEMOVE, WM_MOUSEMOVE);
  EXPECT_FALSE(HasPendingMessages());
}

}  // namespace
