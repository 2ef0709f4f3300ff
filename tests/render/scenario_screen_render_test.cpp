// The scenario screen drawn through the gl backend and read back: a colour plate, a picture appearing
// through a rule image (threshold at alpha 0, 128 and 255, the soft "transition" effect, a plain
// mask), a capture of the screen fading out over a new screen, and the curtain over the bars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/layers/operation_guide_layer.h"
#include "adv/layers/scenario_screen.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "live2d/live2d.h"
#include "render/texture_render_support.h"
#include "spr/sprite_writer.h"

namespace {

using texture_test::Rgba;

double curtain_remaining = 0.0;
double CurtainForTest() { return curtain_remaining; }

// A scene under the scenario that paints the whole screen white.
class WhiteScene : public CProcess {
 public:
  WhiteScene() : CProcess("Backdrop") {}
  int Draw() override {
    D3D_ColorFill(nullptr, 0xFFFFFFFFu);
    return 1;
  }
};

class ScenarioScreenRender : public texture_test::GlTextureEnv {
 protected:
  void SetUp() override {
    GlTextureEnv::SetUp();
    ScreenScale = 1.0;
    ScreenWidth = ScreenHeight = kSize;
    GameRect = RECT{0, 0, kSize, kSize};
    ScenarioScreen() = scenario_screen_t{};
    SetCurtainTimeSource(&CurtainForTest);
    curtain_remaining = 0.0;
    WritePicture("bmp/visual/white.png", kSize, kSize, [](int, int) { return Rgba{255, 255, 255, 255}; });
    // The rule image: alpha rises from left to right, 4 a column.
    WritePicture("bmp/trans/ramp.png", kSize, kSize, [](int x, int) {
      return Rgba{255, 255, 255, static_cast<std::uint8_t>(x * 4)};
    });
    const std::string effect = "// the rule-image transition\nprogram transition\n";
    WriteFile("shader/transition.fx", std::vector<std::uint8_t>(effect.begin(), effect.end()));
  }
  void TearDown() override {
    RemoveLayers(nullptr);
    PendingLayerActions().clear();
    SetCurtainTimeSource(nullptr);
    GlTextureEnv::TearDown();
  }

  // The white picture as layer "CG" at that alpha, appearing through the ramp with the softness.
  void RampedPicture(int alpha, float softness) {
    CmdLayer("white", "CG", 0, 0, 0, 0, 10, -1.0, -1.0);
    CmdTrans("CG", "ramp", softness);
    FindPictureLayer("CG")->SetAlpha(static_cast<std::uint8_t>(alpha));
  }
  int GreyAt(int x, int y = 20) {
    DrawScenarioScreen(1.0);
    return ScreenAt(Screen(), x, y).r;
  }
};

TEST_F(ScenarioScreenRender, AColourPlateFillsItsRectangleOverTheBackground) {
  ScenarioScreen().background = 0xFF000080u;
  ASSERT_EQ(CreateColorLayer("BG", 0xFF20C040u, 0, 32, 16), D3D_OK);
  DrawScenarioScreen(1.0);
  const auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 0, 0), (Rgba{0x20, 0xC0, 0x40, 255}));
  EXPECT_EQ(ScreenAt(screen, 31, 15), (Rgba{0x20, 0xC0, 0x40, 255}));
  EXPECT_EQ(ScreenAt(screen, 32, 15), (Rgba{0, 0, 0x80, 255}));
  EXPECT_EQ(ScreenAt(screen, 10, 16), (Rgba{0, 0, 0x80, 255}));
}

TEST_F(ScenarioScreenRender, AThresholdTransitionShowsWhereTheRuleHasReachedTheAlpha) {
  struct Case {
    int alpha;
    int column;
    int grey;
  } cases[] = {{0, 63, 0}, {128, 31, 0}, {128, 32, 255}, {128, 63, 255}, {255, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.alpha) + " at " + std::to_string(c.column));
    RampedPicture(c.alpha, 0.0f);
    EXPECT_EQ(FindLayer("CG")->effect, nullptr);  // no softness: the alpha test, not the effect
    EXPECT_EQ(GreyAt(c.column), c.grey);
  }
  // The transition is undone after the row: a later plate draws plainly.
  RampedPicture(128, 0.0f);
  ASSERT_EQ(CreateColorLayer("TOP", 0xFF808080u, 20, 8, 8), D3D_OK);
  EXPECT_EQ(GreyAt(4, 4), 0x80);
}

// A model's row appears through the rule by the model's alpha as a picture does by its alpha byte:
// at alpha 0 the threshold lies above every rule value and the model is not drawn.
TEST_F(ScenarioScreenRender, AModelAtAlphaZeroUnderAThresholdTransitionIsNotDrawn) {
  live2d::Live2D::init();  // the model's memory is the runtime's
  LayerEntry& row = Layers().emplace_back();
  row.kind = LAYERKIND_L2D;
  row.name = "L2D";
  row.model = std::make_unique<CL2DModel>();
  row.model->SetAlpha(0.0f);
  CmdTrans("L2D", "ramp", 0.0f);
  ASSERT_TRUE(row.rule);
  DrawScenarioScreen(1.0);
  EXPECT_FALSE(row.model->drawn);
  RemoveLayers(nullptr);
  live2d::Live2D::dispose();
}

TEST_F(ScenarioScreenRender, TheTransitionEffectSoftensTheEdgeByItsSmoothness) {
  RampedPicture(128, 0.25f);
  ASSERT_NE(FindLayer("CG")->effect, nullptr);
  EXPECT_EQ(GreyAt(16), 0);
  EXPECT_EQ(GreyAt(48), 255);
  // (rule + alpha × 1.25 - 1) / 0.25 at column 31.
  const double shown = (31 * 4 / 255.0 + 128 / 255.0 * 1.25 - 1.0) / 0.25;
  EXPECT_NEAR(GreyAt(31), shown * 255.0, 4.0);
}

TEST_F(ScenarioScreenRender, ANegativeSoftnessMultipliesTheRuleInAsAMask) {
  RampedPicture(255, -1.0f);
  EXPECT_EQ(GreyAt(0), 0);
  EXPECT_NEAR(GreyAt(32), 128, 2);
  EXPECT_NEAR(GreyAt(60), 240, 2);
}

TEST_F(ScenarioScreenRender, ACaptureOfTheScreenFadesOutOverTheNextOne) {
  ASSERT_EQ(CreateColorLayer("BG", 0xFFFF0000u, 0, kSize, kSize), D3D_OK);
  AccumulatedActionTime() = 0.0;
  ASSERT_TRUE(StartScreenFade(1.0));
  EXPECT_EQ(AccumulatedActionTime(), 1.0);
  ASSERT_EQ(CreateColorLayer("BG", 0xFF0000FFu, 0, kSize, kSize), D3D_OK);
  UpdateLayers(0.0);
  UpdateLayers(0.5);
  DrawScenarioScreen(1.0);
  const Rgba half = ScreenAt(Screen(), 20, 20);
  EXPECT_NEAR(half.r, 127, 2);
  EXPECT_NEAR(half.b, 128, 2);
  UpdateLayers(0.5);
  UpdateLayers(0.0);
  EXPECT_EQ(FindLayer("FADE"), nullptr);
  DrawScenarioScreen(1.0);
  EXPECT_EQ(ScreenAt(Screen(), 20, 20), (Rgba{0, 0, 255, 255}));
}

TEST_F(ScenarioScreenRender, ACaptureOfALayerIsScaledAndCentred) {
  CmdLayer("white", "CG", 0, 0, 0, 0, 10, -1.0, -1.0);
  EXPECT_EQ(CaptureLayer("HALF", "missing", 0.5, 1), 1);
  EXPECT_EQ(FindLayer("HALF"), nullptr);
  ASSERT_GE(CaptureLayer("HALF", "CG", 0.5, 1), 0);
  const CLayer* half = FindPictureLayer("HALF");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->width, kSize / 2);
  EXPECT_EQ(half->x, kSize / 2);
  RemoveLayers("CG");
  DrawScenarioScreen(1.0);
  const auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 32, 32).r, 255);
  EXPECT_EQ(ScreenAt(screen, 8, 8).r, 0);
}

TEST_F(ScenarioScreenRender, LayersAppearOverAnotherScenesDrawingInPlaceOfTheBackground) {
  ScenarioScreen().background = 0xFF000080u;
  ASSERT_EQ(CreateColorLayer("BG", 0xFF20C040u, 0, 8, 8), D3D_OK);
  {
    WhiteScene backdrop;
    DrawScenarioScreen(1.0);
    const auto screen = Screen();
    EXPECT_EQ(ScreenAt(screen, 4, 4), (Rgba{0x20, 0xC0, 0x40, 255}));
    EXPECT_EQ(ScreenAt(screen, 30, 30), (Rgba{255, 255, 255, 255}));
  }
  DrawScenarioScreen(1.0);
  EXPECT_EQ(ScreenAt(Screen(), 30, 30), (Rgba{0, 0, 0x80, 255}));
}

TEST_F(ScenarioScreenRender, ASpriteLayerDrawsWhileShownAndTakesItsActions) {
  WritePicture("sprite/red.png", 16, 4, [](int, int) { return Rgba{255, 0, 0, 255}; });
  SpriteSource source;
  source.textures = {{"red.png", 0}};
  SpritePart bar;
  bar.frame = 1, bar.right = 16, bar.bottom = 4;
  source.parts.push_back(bar);
  source.patterns = {{"BAR", "p1"}};
  std::string error;
  const auto bytes = WriteSpriteFile(source, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  WriteFile("sprite/bar.spr", bytes);
  CSprite* sprite = CreateSpriteLayer("SP", "bar");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(FindLayer("SP")->priority, 110);
  ASSERT_TRUE(sprite->SetPatternByName("BAR", 25, 0.0));
  sprite->color = 0xFFFFFFFFu;
  PendingLayerActions().emplace_back();
  MakeLayerAction(kActionMoveTo, 0, 0.0, PendingLayerActions().back(), FloatBits(24.0f), FloatBits(30.0f));
  CmdEffect(0, 0.0, 0.0, 0, 0, 0, 0, "SP", 0.0, 0);
  EXPECT_EQ(sprite->x, 24.0f);
  EXPECT_TRUE(sprite->moved);
  DrawScenarioScreen(1.0);
  EXPECT_EQ(ScreenAt(Screen(), 30, 31), (Rgba{255, 0, 0, 255}));
  sprite->flags &= ~sprite_flag::kVisible;
  DrawScenarioScreen(1.0);
  EXPECT_EQ(ScreenAt(Screen(), 30, 31), (Rgba{0, 0, 0, 255}));
}

TEST_F(ScenarioScreenRender, TheCurtainDarkensTheBarsAsItCloses) {
  WhiteScene backdrop;
  GameRect = RECT{8, 0, 56, kSize};
  struct Case {
    double remaining;
    bool closing;
    int bar;
  } cases[] = {{0.0, false, 255}, {0.25, false, 128}, {0.25, true, 128}, {0.0, true, 0}, {2.0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    curtain_remaining = c.remaining;
    ScenarioScreen().curtain_closing = c.closing;
    DrawScenarioScreen(1.0);
    const auto screen = Screen();
    EXPECT_NEAR(ScreenAt(screen, 2, 30).r, c.bar, 1);
    EXPECT_NEAR(ScreenAt(screen, 60, 30).r, c.bar, 1);
    EXPECT_EQ(ScreenAt(screen, 30, 30).r, 255);
  }
}

// The operation guides are drawn over the layers and under the curtain's bars.
TEST_F(ScenarioScreenRender, TheOperationGuidesLieOverTheLayersAndUnderTheCurtain) {
  class red_guides_t final : public OperationGuideLayer {
   public:
    void DrawOperationGuides() override {
      ++draws;
      // A guide sets its own blending.
      IDirect3DDevice9* d = D3DApplication::Instance()->device;
      d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      D3D_ColorFillRect(RECT{0, 0, kSize, kSize}, 0xFFFF0000u);
    }
    int draws = 0;
  } guides;
  OperationGuideLayerSlot().Use(&guides);
  WhiteScene backdrop;
  GameRect = RECT{8, 0, 56, kSize};
  curtain_remaining = 0.0;
  ScenarioScreen().curtain_closing = true;  // closed: the bars are black
  DrawScenarioScreen(1.0);
  OperationGuideLayerSlot().Use(nullptr);
  EXPECT_EQ(guides.draws, 1);
  const auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 30, 30).r, 255);
  EXPECT_EQ(ScreenAt(screen, 30, 30).g, 0);
  EXPECT_EQ(ScreenAt(screen, 2, 30).r, 0);
}

}  // namespace
