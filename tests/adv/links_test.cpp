// The link commands and the layers links are made of: `_setlink` on existing layers with the
// patterns up to the first empty one, `_startlink` hiding the window and moving the pointer onto the
// link, `_haslink` and `_clearlink` through the link service, and the layer side of a link's states:
// where sprite and picture links are hit, the looped focus motion, the decided motion played once
// with its end call, the picture shake and the hint sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/links/link_commands.h"
#include "adv/links/link_layers.h"
#include "adv/message/window_state.h"
#include "adv/pictures_fixture.h"
#include "adv/process/scenario_services.h"
#include "app/settings/main_settings.h"
#include "device/input/cursor_controller.h"
#include "spr/sprite_writer.h"

namespace {

// A link service that records what the commands hand it.
class RecordingLinks : public LinkService {
 public:
  bool LinksExist() override { return !links.empty(); }
  bool LinkChoiceOpen() override { return open; }
  void LinkKey(int) override {}
  void LinkHover(int, int) override {}
  void DecideFocusedLink() override {}
  void UnfocusLink() override {}
  void LinkWheel(int) override {}
  void HoverAgain() override {}
  void SetLink(const std::string& name, std::int32_t code, const std::vector<std::string>& patterns) override {
    std::string text = name + ":" + std::to_string(code);
    for (const std::string& p : patterns) text += ":" + p;
    links.push_back(text);
  }
  void StartLink(bool may_cancel, const std::string& name) override {
    open = true;
    started = (may_cancel ? "1:" : "0:") + name;
  }
  void ClearLinks() override { links.clear(); }
  bool HasLink(const std::string& name) const override {
    for (const std::string& l : links)
      if (name.empty() || l.rfind(name + ":", 0) == 0) return true;
    return false;
  }
  std::vector<std::string> links;
  std::string started;
  bool open = false;
};

class LinksTest : public pictest::PicturesTest {
 protected:
  void SetUp() override {
    PicturesTest::SetUp();
    ScenarioServices().links.Use(&links_);
    // A one-part door with a normal, a focused and a decided pattern.
    WritePicture("sprite/door.png", 16, 16);
    SpriteSource s;
    s.textures = {{"door.png", 0}};
    SpritePart part;
    part.frame = 1, part.right = 16, part.bottom = 16;
    s.parts.push_back(part);
    s.patterns = {{"N", "p1"}, {"F", "p1"}, {"D", "s100p1"}};
    std::string error;
    const std::vector<std::uint8_t> bytes = WriteSpriteFile(s, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    std::ofstream(content_ / "sprite" / "door.spr", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    door_ = CreateSpriteLayer("DOOR", "door");
    ASSERT_NE(door_, nullptr);
    door_->x = 100.0f, door_->y = 50.0f;
  }
  void TearDown() override {
    ScenarioServices().links.Use(nullptr);
    CursorController::Instance().SetOutput(nullptr);
    PicturesTest::TearDown();
  }

  RecordingLinks links_;
  CSprite* door_ = nullptr;
};

TEST_F(LinksTest, SetLinkTakesExistingLayersAndThePatternsUpToTheFirstEmptyOne) {
  CmdSetLink("DOOR", 7, "N", "F", "", "D", "");
  CmdSetLink("NOBODY", 8, "N", "", "", "", "");
  CreateColorLayer("SIGN", 0xFFFFFFFFu, 0, 40, 20);
  CmdSetLink("SIGN", 9, "", "F", "", "", "");
  EXPECT_EQ(links_.links, (std::vector<std::string>{"DOOR:7:N:F", "SIGN:9"}));
  EXPECT_EQ(door_->pattern_name(), "N");
  EXPECT_TRUE(CmdHasLink("DOOR"));
  EXPECT_TRUE(CmdHasLink(nullptr));
  EXPECT_FALSE(CmdHasLink("NOBODY"));
  CmdClearLink();
  EXPECT_FALSE(CmdHasLink(""));
}

TEST_F(LinksTest, StartLinkHidesTheWindowAndMovesThePointerOntoTheLinkWhereItIsGoing) {
  // Notes where the pointer is moved.
  struct WarpRecorder final : SystemCursorOutput {
    void WarpPointer(int x, int y) override { warped = POINT{x, y}; }
    POINT warped{-1, -1};
  } recorder;
  CursorController::Instance().SetOutput(&recorder);
  POINT& warped = recorder.warped;
  LayerActionList moves(1);
  MakeLayerAction(kActionMoveTo, 0, 1.0, moves[0], FloatBits(300.0f), FloatBits(200.0f));
  door_->SetActions(moves, 0);
  ShowMessageWindowNow();
  CmdSetLink("DOOR", 1, "N", "", "", "", "");
  CmdStartLink(true, "DOOR", "Which way?");
  EXPECT_EQ(links_.started, "1:DOOR");
  EXPECT_EQ(warped.x, 300);
  EXPECT_EQ(warped.y, 200);
  EXPECT_EQ(MessageFadeAlpha(0), 0);

  sorvane::settings::MainSettingValues().Set("CursorAutoMove", 0);
  warped = POINT{-1, -1};
  CmdStartLink(false, "DOOR", "");
  EXPECT_EQ(warped.x, -1);
  sorvane::settings::MainSettingValues().Set("CursorAutoMove", 1);
}

TEST_F(LinksTest, HoverAndClickStatesPlayOnTheLinkLayers) {
  // Where links are hit: a sprite where it was last drawn (never before), a picture by its half size.
  LinkLayerView view;
  ASSERT_TRUE(FindLinkLayer("door", &view));
  EXPECT_TRUE(view.sprite);
  EXPECT_FLOAT_EQ(view.x, 100.0f);
  EXPECT_FALSE(view.hasHit);
  CreateColorLayer("SIGN", 0xFFFFFFFFu, 0, 40, 20);
  ASSERT_TRUE(FindLinkLayer("SIGN", &view));
  EXPECT_FALSE(view.sprite);
  EXPECT_FLOAT_EQ(view.halfWidth, 20.0f);
  EXPECT_FLOAT_EQ(view.halfHeight, 10.0f);
  EXPECT_FALSE(FindLinkLayer("NOBODY", &view));

  // Hovered: the focused motion loops. Clicked: the decided motion plays once, then its end call.
  PlayLinkMotion("DOOR", "F", true, nullptr);
  EXPECT_EQ(door_->pattern_name(), "F");
  int ended = 0;
  PlayLinkMotion("DOOR", "D", false, [&] { ++ended; });
  EXPECT_EQ(door_->pattern_name(), "D");
  for (int i = 0; i < 10; ++i) door_->Advance(0.05);
  EXPECT_EQ(ended, 1);
  PlayLinkMotion("DOOR", "D", false, [&] { ++ended; });
  ClearLinkEndCallbacks("DOOR");
  for (int i = 0; i < 10; ++i) door_->Advance(0.05);
  EXPECT_EQ(ended, 1);

  // A picture link shakes while focused; the hint sprite hides when focused and fades otherwise.
  SetLinkShake("SIGN", 3.0f);
  EXPECT_FLOAT_EQ(FindPictureLayer("SIGN")->shake_x, 3.0f);
  CSprite* hint = CreateSpriteLayer("_DOOR", "door");
  ASSERT_NE(hint, nullptr);
  hint->color = 0xFFFFFFFFu;
  ShowLinkHint("DOOR", true);
  EXPECT_EQ(hint->color >> 24, 0u);
  ShowLinkHint("DOOR", false);
  EXPECT_EQ(hint->color >> 24, 255u);
  UpdateLayers(0.0);
  for (int i = 0; i < 20; ++i) UpdateLayers(0.1);
  EXPECT_EQ(hint->color >> 24, 255u);  // still waiting after 2 s
  for (int i = 0; i < 11; ++i) UpdateLayers(0.1);
  EXPECT_EQ(hint->color >> 24, 0u);
}

}  // namespace
