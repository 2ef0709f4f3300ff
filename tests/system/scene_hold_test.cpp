// The scene held still under the top-level menus: script menus dimmed and kept from view and input,
// sprites neither shown nor played, and everything that still lives given back at the release.
#include <gtest/gtest.h>

#include <memory>

#include "adv/menus/script_menu.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/widget/widgets.h"
#include "sprite/sprite.h"
#include "system/scene_hold.h"
#include "system/system_menu.h"
#include "system_fixture.h"

namespace {

class SceneHoldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseScene();
    script_menus::DestroyAll();
  }
};

TEST_F(SceneHoldTest, MenusAndSpritesAreHeldAndWhatStillLivesGetsItsStateBack) {
  auto* shown = new CMenu;
  shown->items.push_back(CMenuItem{});
  shown->items.back().colour = 0xC080FF41;
  auto* hidden = new CMenu;
  hidden->flags = kMenuInvisible | kMenuWrap;
  shown->Activate();
  auto kept = std::make_unique<ISprite>();
  kept->flags = sprite_flag::kVisible | sprite_flag::kPlaying | sprite_flag::kLoop;
  auto gone = std::make_unique<ISprite>();
  gone->flags = sprite_flag::kVisible;

  HoldSceneStill();
  EXPECT_EQ(shown->flags & ~kMenuFollow, kMenuMessage | kMenuInvisible);
  EXPECT_EQ(shown->items[0].colour, 0xC0407F20u);  // halved, alpha kept
  EXPECT_EQ(hidden->flags, kMenuMessage | kMenuInvisible | kMenuWrap);
  EXPECT_EQ(kept->flags, sprite_flag::kLoop);
  EXPECT_EQ(gone->flags, 0u);
  HoldSceneStill();  // a second hold changes nothing that the release would not undo

  // Meanwhile one sprite ends and a new one starts, and another menu became current.
  gone.reset();
  auto fresh = std::make_unique<ISprite>();
  fresh->flags = 0;
  hidden->Activate();

  ReleaseScene();
  EXPECT_EQ(shown->flags & (kMenuMessage | kMenuInvisible), 0u);
  EXPECT_EQ(shown->items[0].colour, 0xC080FF41u);
  EXPECT_EQ(hidden->flags & ~kMenuFollow, kMenuInvisible | kMenuWrap);
  EXPECT_EQ(ScriptMenus().active, shown);
  EXPECT_EQ(kept->flags, sprite_flag::kVisible | sprite_flag::kPlaying | sprite_flag::kLoop);
  EXPECT_EQ(fresh->flags, 0u);
}

// The system menu holds the scene while it is open; when it closes, the script menu that was
// current is active again with its help balloon dismissed (its hover time starts again).
class SystemMenuCloseTest : public system_test::SystemEnv {
 protected:
  void TearDown() override {
    script_menus::DestroyAll();
    SystemEnv::TearDown();
  }
};

TEST_F(SystemMenuCloseTest, TheScriptMenuIsActiveAgainWithItsHelpBalloonDismissed) {
  auto* menu = new CMenu;
  menu->items.push_back(CMenuItem{});
  menu->Activate();
  ASSERT_TRUE(OpenSystemMenu());
  ScriptMenus().hoverTime = 1.5;  // the help balloon's delay had run
  ASSERT_TRUE(CloseSystemMenu(false));
  EXPECT_EQ(ScriptMenus().active, menu);
  EXPECT_EQ(ScriptMenus().hoverTime, 0.0);
  EXPECT_EQ(ScriptMenus().balloon, nullptr);
}

// The current script menu gone while the system menu was open: the first menu that was shown and
// taking input before it becomes current instead; a menu held hidden or as a message does not.
TEST_F(SystemMenuCloseTest, AMenuShownBeforeBecomesCurrentWhenTheCurrentOneHasGone) {
  auto* message = new CMenu;
  message->flags = kMenuMessage;
  auto* shown = new CMenu;
  auto* current = new CMenu;
  current->Activate();
  ASSERT_TRUE(OpenSystemMenu());
  delete current;
  ASSERT_TRUE(CloseSystemMenu(false));
  EXPECT_EQ(ScriptMenus().active, shown);
}

// The scene's toolkit menus behind the system menu: not drawn while it is open (the darkened picture
// of the scene shows them, as it shows the rest of the scene), drawn and in front again once it closes.
TEST_F(SystemMenuCloseTest, TheScenesToolkitMenusAreLeftOutWhileTheSystemMenuIsOpen) {
  menu2::CWidgets& root = menu2::CWidgets::Root();
  auto scene = menu2::MakeMenu(nullptr);
  scene->Items().emplace_back(0, "Belongings", any::CAny());
  root.BringToFront(scene.get());
  auto draw_frame = [&root] {
    root.Draw();
    root.AdvanceDrawStamp();
  };
  draw_frame();
  ASSERT_EQ(scene->drawStamp, root.prevDrawStamp);

  ASSERT_TRUE(OpenSystemMenu());
  draw_frame();
  EXPECT_NE(scene->drawStamp, root.prevDrawStamp);  // left out of the frame
  EXPECT_GT(root.minDrawGroup, scene->group);
  const menu2::CWidget* front = root.FrontWidget();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->drawStamp, root.prevDrawStamp);  // the system menu is drawn
  EXPECT_GE(front->group, root.minDrawGroup);

  ASSERT_TRUE(CloseSystemMenu(false));
  EXPECT_EQ(root.minDrawGroup, 0u);
  EXPECT_EQ(root.FrontWidget(), scene.get());
  draw_frame();
  EXPECT_EQ(scene->drawStamp, root.prevDrawStamp);
}

}  // namespace
