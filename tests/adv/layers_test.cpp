// Layers and their timed actions at a fixed step over the null device: the ease curve, blocking and
// parallel actions, loops, removal at time 0, skipping, the sort, lookups and removal by name, the
// seeded shake, and the values the screen takes from the actions (model colour, curtain, rule
// coordinates).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_layers.h"
#include "adv/layers/scenario_screen.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "adv/reset/scenario_reset.h"
#include "app/shell/screen_geometry.h"
#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Steps layers by chosen amounts of time and reads positions, alpha and order back. Plate makes a
// named layer, Action and IntAction pack values into records, and Give hands them to the layer;
// UpdateLayers then advances them, and SortLayers orders the rows. The layer list, pending
// actions, periodic capture and service table are global. SetUp therefore installs a skip service
// steered by a flag of the fixture, and TearDown empties the lists while the device still exists.
class LayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kVirtualWidth;
    pp.BackBufferHeight = kVirtualHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    SetClientSize(kVirtualWidth, kVirtualHeight);
    // The service reads the flag through this pointer, so a test can switch skipping on in mid-run
    // without installing anything again.
    skip_.skipping = &skipping_;
    ScenarioServices().skipAuto.Use(&skip_);
    AccumulatedActionTime() = 0.0;
  }
  void TearDown() override {
    RemoveLayers(nullptr);
    PendingLayerActions().clear();
    PeriodicCapture() = periodic_capture_t{};
    // The service table outlives the fixture and must not keep a pointer to its skip_ member.
    ScenarioServices().skipAuto.Use(nullptr);
    app_.ReleaseDevice();
  }

  // A colour plate named `name` at the given priority; its picture.
  CLayer* Plate(const char* name, int priority = 0) {
    EXPECT_EQ(CreateColorLayer(name, 0xFF102030u, priority, 64, 32), D3D_OK);
    return FindPictureLayer(name);
  }
  // Packs float arguments as their bit patterns, because a record stores its values as 32-bit
  // words. A negative duration makes the action free, so that it does not hold back those behind
  // it.
  static LayerAction Action(std::int32_t type, double duration, float a, float b = 0.0f) {
    LayerAction r;
    MakeLayerAction(type, 0, duration, r, FloatBits(a), FloatBits(b));
    return r;
  }
  // For alpha, colour and priority, whose value is a plain integer. Sent through Action, 255 would
  // arrive as the float bits 0x437F0000.
  static LayerAction IntAction(std::int32_t type, double duration, std::uint32_t a) {
    LayerAction r;
    MakeLayerAction(type, 0, duration, r, a, 0);
    return r;
  }
  static void Give(CLayer* layer, std::vector<LayerAction> actions, int mode = 0) {
    LayerActionList list(actions.begin(), actions.end());
    SetLayerActions(layer, list, mode);
  }
  static int Alpha(const CLayer* layer) { return static_cast<int>(layer->color >> 24); }

  D3DApplication app_;
  bool skipping_ = false;
  struct skip_t : NullSkipAuto {
    bool IsSkipping() override { return *skipping; }
    bool* skipping = nullptr;
  } skip_;
};

TEST(LayerActionClock, EaseCurveAtAFewPoints) {
  // The points fit p = t / (t + (1 - t)(1 + e)) for an ease e of 0 or more: e = 3 at t = 0.5 gives
  // 0.5 / 2.5 = 0.2. A negative ease weights t instead, so -3 at 0.25 gives 1 / 1.75 = 4/7.
  struct Case {
    int ease;
    double t, p;
  } cases[] = {{0, 0.5, 0.5}, {1, 0.5, 1.0 / 3.0}, {-1, 0.5, 2.0 / 3.0}, {3, 0.5, 0.2}, {-3, 0.25, 4.0 / 7.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ease);
    EXPECT_NEAR(EaseProgress(c.t, c.ease), c.p, 1e-9);
    EXPECT_NEAR(EaseProgress(0.0, c.ease), 0.0, 1e-12);
    EXPECT_NEAR(EaseProgress(1.0, c.ease), 1.0, 1e-12);
  }
}

TEST(LayerActionClock, MakingAnActionSetsBlockingAndAddsItsTime) {
  AccumulatedActionTime() = 0.0;
  LayerAction blocking, free;
  MakeLayerAction(kActionAlpha, 0, 0.5, blocking, 0, 0);
  // The sign only marks the action as free; its length is 0.25, and the sum grows by that length
  // to 0.75.
  MakeLayerAction(kActionAlpha, 0, -0.25, free, 0, 0);
  EXPECT_TRUE(blocking.blocking() && blocking.active());
  EXPECT_FALSE(free.blocking());
  EXPECT_EQ(free.duration, 0.25);
  EXPECT_EQ(AccumulatedActionTime(), 0.75);
  AccumulatedActionTime() = 0.0;
}

// An effect made while a replay runs stands for its time in the replay, unless flag 20 says that
// the replay does not wait for effects.
// Another process come on top of the scenario: the screen is reset for it, its windows emptied and
// its layers removed, except for the camp, which shows its screens over the pictures. The camp's
// keep-layers mark serves one reset.
TEST_F(LayersTest, TheScreenIsClearedForAProcessOnTopAndTheLayersStayOnlyForTheCamp) {
  ScenarioLayers layers;
  ScenarioServices().layers.Use(&layers);
  struct Case {
    const char* top;
    bool layers_kept;
  };
  for (const Case& c : {Case{"Battle", false}, Case{"Camp", true}, Case{"Staffroll", false}}) {
    RemoveLayers(nullptr);
    Plate("bg");
    // The page and the text state start with values that the reset has to change, so an untouched
    // field would show.
    PageRecords()[0].lineCount = 2;
    MessageText().textComplete = true;
    layers.ClearScenarioScreen(c.top);
    EXPECT_EQ(FindPictureLayer("bg") != nullptr, c.layers_kept) << c.top;
    EXPECT_EQ(PageRecords()[0].lineCount, -1) << c.top;
    EXPECT_FALSE(MessageText().textComplete) << c.top;
  }
  ResetScenarioScreen(true);  // the mark was used by the camp's reset: this one removes them
  EXPECT_EQ(FindPictureLayer("bg"), nullptr);
  // The service object is a local, so the table has to let go of it before the test returns.
  ScenarioServices().layers.Use(nullptr);
}

TEST_F(LayersTest, AReplayCountsTheTimeOfAnEffectOnlyWhileFlag20IsClear) {
  struct Case {
    bool flag20;
    double counted;
  } const cases[] = {{false, 1.5}, {true, 0.0}};
  ReplayStatus().replaying = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag20);
    SetSystemFlag(kFlagCtrlSkipOff, c.flag20);
    AccumulatedActionTime() = 0.0;
    CmdEffect(kActionAlpha, 0.5, 0.0, 0, 0, 0, 0, "", 1.5, 0);
    EXPECT_EQ(AccumulatedActionTime(), c.counted);
    // The effect waits in the pending list, where the last entry is the one just made. Only the
    // sum for the replay depends on the flag.
    EXPECT_EQ(PendingLayerActions().back().duration, 1.5);  // the effect itself keeps its time
  }
  // TearDown resets neither the flag nor the replay state, so the test does it here.
  SetSystemFlag(kFlagCtrlSkipOff, false);
  ResetReplayState();
}

TEST_F(LayersTest, ABlockingMoveHoldsTheFadeBackAndAFreeOneDoesNot) {
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking);
    CLayer* layer = Plate("BG");
    layer->SetAlpha(0);
    Give(layer, {Action(kActionMoveTo, blocking ? 1.0 : -1.0, 100.0f, 0.0f), IntAction(kActionAlpha, 1.0, 255)});
    UpdateLayers(0.0);  // the first step starts the clocks
    // Four quarters complete the one-second move. The free move lets the fade run beside it to
    // 255, while the blocking one leaves the fade not yet started.
    for (int i = 0; i < 4; ++i) UpdateLayers(0.25);
    EXPECT_FLOAT_EQ(layer->x, 100.0f);
    EXPECT_EQ(Alpha(layer), blocking ? 0 : 255);
    if (blocking) {
      // The fade begins its own clock on this zero step, so the time spent on the move does not
      // count for it. Half a second later 255 * 0.5 = 127.5 is cut to 127.
      UpdateLayers(0.0);
      UpdateLayers(0.5);
      EXPECT_EQ(Alpha(layer), 127);
      UpdateLayers(0.5);
      EXPECT_EQ(Alpha(layer), 255);
    }
    UpdateLayers(0.25);
    EXPECT_TRUE(layer->actions.empty());
  }
}

TEST_F(LayersTest, ALoopAtTheEndRestartsTheList) {
  CLayer* layer = Plate("BG");
  layer->base_x = 0.0f;
  Give(layer, {Action(kActionMoveBy, 0.5, 10.0f), Action(kActionLoop, 0.0, 0.0f)});
  for (int round = 1; round <= 3; ++round) {
    UpdateLayers(0.0);
    UpdateLayers(0.5);
    UpdateLayers(0.0);  // the finished move lets the walk reach the loop record
    // Each round adds its 10 to the base position left by the round before, giving 10, 20 and 30.
    EXPECT_FLOAT_EQ(layer->base_x, 10.0f * static_cast<float>(round));
  }
  // Both records stay in the list, since the loop needs the move again for the next round.
  EXPECT_EQ(layer->actions.size(), 2u);
}

TEST_F(LayersTest, ImmediateActionsApplyAtTimeZeroAndARemovalTakesTheLayer) {
  CLayer* layer = Plate("CG");
  for (auto& a : std::vector<LayerAction>{IntAction(kActionAlpha, 0.0, 64), Action(kActionScale, 0.0, 2.0f, 3.0f)})
    PendingLayerActions().push_back(a);
  // Naming a layer hands it the pending records. As their duration is 0 they take effect inside
  // this call, without any UpdateLayers.
  CmdEffect(0, 0.0, 0.0, 0, 0, 0, 0, "CG", 0.0, 0);
  EXPECT_EQ(Alpha(layer), 64);
  EXPECT_FLOAT_EQ(layer->scale_y, 3.0f);
  PendingLayerActions().push_back(IntAction(kActionAlpha, 0.0, 10));
  PendingLayerActions().push_back(IntAction(kActionRemove, 0.0, 0));
  // The removal ends the layer, so the pointer must not be used after this call; the check looks
  // the name up instead.
  CmdEffect(0, 0.0, 0.0, 0, 0, 0, 0, "CG", 0.0, 0);
  EXPECT_EQ(FindLayer("CG"), nullptr);
  EXPECT_TRUE(PendingLayerActions().empty());
}

TEST_F(LayersTest, SkippingFinishesEveryActionInItsFirstStep) {
  CLayer* layer = Plate("BG");
  layer->SetAlpha(0);
  Give(layer, {Action(kActionMoveTo, 5.0, 40.0f, 8.0f), IntAction(kActionAlpha, 5.0, 200),
               Action(kActionScale, -3.0, 2.0f, 2.0f)});
  // One frame of 1/60 s now ends actions of 3 and 5 s, and the blocking move no longer holds up
  // the fade behind it.
  skipping_ = true;
  UpdateLayers(1.0 / 60.0);
  EXPECT_FLOAT_EQ(layer->x, 40.0f);
  EXPECT_FLOAT_EQ(layer->y, 8.0f);
  EXPECT_EQ(Alpha(layer), 200);
  EXPECT_FLOAT_EQ(layer->scale_x, 2.0f);
  EXPECT_TRUE(layer->actions.empty());
}

TEST_F(LayersTest, SortIsStableByPriorityWithTheRightmostPictureFirst) {
  Plate("A", 5)->x = 10.0f;
  Plate("B", 1);
  Plate("C", 5)->x = 30.0f;
  Plate("D", 1);
  Plate("E", 5)->x = 30.0f;
  SortLayers();
  std::string order;
  for (const LayerEntry& row : Layers()) order += row.name;
  // B and D come first with priority 1. Among those with priority 5, C and E at x 30 precede A at
  // 10, and equal rows keep the order they were made in.
  EXPECT_EQ(order, "BDCEA");
}

TEST_F(LayersTest, NamesAreFoundByPrefixAndStarRemovalKeepsOnlyItsName) {
  Plate("BG2");
  Plate("BG");
  Plate("chara");
  ASSERT_NE(FindLayer("bg"), nullptr);
  EXPECT_EQ(FindLayer("bg")->name, "BG2");  // the first in the list
  // This lookup wants the whole name, ignoring case, so it passes over BG2, which the prefix
  // search returns.
  CLayer* exact = FindPictureLayer("bg");
  ASSERT_NE(exact, nullptr);
  EXPECT_NE(exact, FindLayer("bg")->picture.get());
  // A star before a name removes all layers but that one. The name must match in full here, so BG2
  // goes too; a bare star spares nothing.
  RemoveLayers("*BG");
  ASSERT_EQ(Layers().size(), 1u);
  EXPECT_EQ(Layers().front().name, "BG");
  Plate("x");
  RemoveLayers("*");
  EXPECT_TRUE(Layers().empty());
}

TEST_F(LayersTest, AHashSourceCopiesAPictureLayerEvenIntoItsOwnName) {
  CLayer* original = Plate("BG");
  original->SetAlpha(77);
  original->x = 12.0f;
  // The source is the very layer being replaced, so its picture must be copied before the old row
  // goes. The alpha of 77 and the x of 12 show that the copy was taken in time.
  ASSERT_EQ(CreatePictureLayer("#BG", LAYERKIND_PICTURE, "BG", 3, 1.0f, 1.0f), D3D_OK);
  ASSERT_EQ(Layers().size(), 1u);
  const LayerEntry& row = Layers().front();
  EXPECT_EQ(row.priority, 3);
  EXPECT_EQ(row.picture->color >> 24, 77u);
  EXPECT_EQ(row.picture->x, 12.0f);
  EXPECT_EQ(CreatePictureLayer("#none", LAYERKIND_PICTURE, "BG", 3, 1.0f, 1.0f), E_FAIL);
  EXPECT_TRUE(Layers().empty());  // the rows of the name went all the same
}

TEST_F(LayersTest, AShakeMovesBySeededDrawsAndTinyAmplitudesNeverMove) {
  struct Case {
    bool sprite;
    float amplitude;
    bool moves;
  } cases[] = {{false, 0.004f, false}, {true, 0.9f, false}, {false, 3.0f, true}, {true, 3.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amplitude);
    std::vector<float> runs[2];
    for (auto& positions : runs) {
      // The generator is shared by the whole program. Without this reset the second run would go
      // on from where the first stopped, and the two could not be compared.
      sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>::fallback();
      std::unique_ptr<CSprite> sprite;
      ActionSubject* subject;
      if (c.sprite) {
        sprite = std::make_unique<CSprite>();
        subject = sprite.get();
      } else {
        subject = Plate("S");
      }
      // The shake swings around the base position, so base and current position both start at 50
      // and every offset can be measured from there.
      subject->base_x = subject->base_y = 50.0f;
      subject->SetPosition(50.0f, 50.0f);
      LayerActionList list{Action(kActionShake, 0.0, c.amplitude, c.amplitude)};
      subject->SetActions(list, 0);
      for (int i = 0; i < 20; ++i) {
        subject->UpdateActions(1.0 / 60.0, false);
        positions.push_back(subject->PositionX());
        positions.push_back(subject->PositionY());
      }
    }
    EXPECT_EQ(runs[0], runs[1]);  // the same seed shakes alike
    bool moved = false;
    for (float p : runs[0]) {
      // Every sample has to stay within the amplitude, from 47 to 53 for an amplitude of 3; a
      // single sample off 50 counts as movement.
      EXPECT_LE(std::fabs(p - 50.0f), c.amplitude);
      moved = moved || p != 50.0f;
    }
    EXPECT_EQ(moved, c.moves);
  }
}

TEST_F(LayersTest, ShakingBackToZeroReturnsToTheBasePosition) {
  CLayer* layer = Plate("BG");
  layer->base_x = layer->base_y = 0.0f;
  Give(layer, {Action(kActionShake, 0.0, 4.0f, 4.0f)});
  for (int i = 0; i < 5; ++i) UpdateLayers(1.0 / 60.0);
  // The default mode puts this shake of no amplitude in place of the running one, and a single
  // step then sets the exact base position, so no tolerance is needed.
  Give(layer, {Action(kActionShake, 0.0, 0.0f, 0.0f)});
  UpdateLayers(1.0 / 60.0);
  EXPECT_EQ(layer->x, 0.0f);
  EXPECT_EQ(layer->y, 0.0f);
}

TEST_F(LayersTest, ModesPutGivenActionsInFrontBehindOrInPlace) {
  CLayer* layer = Plate("BG");
  Give(layer, {IntAction(kActionAlpha, 1.0, 1)});
  Give(layer, {IntAction(kActionAlpha, 1.0, 2)}, 1);
  Give(layer, {IntAction(kActionAlpha, 1.0, 3)}, 2);
  // Mode 1 puts records in front and mode 2 behind, which gives 2, 1, 3 by now. A mode that is not
  // known changes nothing, so the count stays at three.
  Give(layer, {IntAction(kActionAlpha, 1.0, 4)}, 7);
  ASSERT_EQ(layer->actions.size(), 3u);
  EXPECT_EQ(layer->actions[0].value1, 2u);
  EXPECT_EQ(layer->actions[2].value1, 3u);
  EXPECT_FALSE(layer->moved);
  // Only a movement action sets the moved mark; the alpha actions above left it clear.
  Give(layer, {Action(kActionMoveBy, 1.0, 1.0f)}, 2);
  EXPECT_TRUE(layer->moved);
}

TEST_F(LayersTest, APriorityActionMovesTheRowAndWaitStatesFollowTheActions) {
  ScenarioLayers service;
  Plate("front", 10);
  CLayer* back = Plate("back", 1);
  // The state is 0 for no such layer, 1 for a layer at rest and 2 for one with actions left.
  EXPECT_EQ(service.LayerWaitState("back"), 1);
  EXPECT_EQ(service.LayerWaitState("none"), 0);
  Give(back, {IntAction(kActionPriority, 0.0, 20), IntAction(kActionAlpha, 1.0, 0)});
  EXPECT_EQ(service.LayerWaitState("back"), 2);
  UpdateLayers(0.0);
  // The action only changes the priority of the row, from 1 to 20. The sort then has to carry it
  // past the row at 10.
  SortLayers();
  EXPECT_EQ(Layers().back().name, "back");
}

TEST_F(LayersTest, AModelColourActionFadesToTheColoursAlphaByte) {
  CL2DModel model;
  model.SetAlpha(1.0f);
  // The alpha byte 0x40 is 64, so the model ends at 64/255, about 0.25. With a duration of 0 a
  // step of no length is enough.
  LayerActionList list{IntAction(kActionColor, 0.0, 0x40FFFFFFu)};
  model.SetActions(list, 0);
  model.UpdateActions(0.0, false);
  EXPECT_NEAR(model.GetAlpha(), 64.0 / 255.0, 1e-6);
}

TEST_F(LayersTest, AModelLayerWithoutARuntimeIsNeverMade) {
  // The plate takes the name first, to show that a failed creation still clears it.
  Plate("L2D");
  EXPECT_EQ(CreateL2DLayer(LAYERKIND_L2D, "L2D", "hero", 5), nullptr);
  EXPECT_EQ(FindLayer("L2D"), nullptr);  // the rows of the name went all the same
}

TEST_F(LayersTest, APeriodicCaptureRefreshesEachIntervalAndStopsWithItsLayer) {
  ASSERT_GE(CaptureLayer("SHOT", nullptr, 0.5, 1), 0);
  ASSERT_NE(FindPictureLayer("SHOT"), nullptr);
  EXPECT_EQ(FindPictureLayer("SHOT")->width, kVirtualWidth / 2);
  PeriodicCapture() = periodic_capture_t{"SHOT", 0.5, 0.0};
  UpdateLayers(0.4);
  RefreshPeriodicCapture();
  EXPECT_DOUBLE_EQ(PeriodicCapture().timer, 0.4);
  UpdateLayers(0.8);
  RefreshPeriodicCapture();
  // The timer reaches 0.4 + 0.8 = 1.2, which holds two whole intervals of 0.5. The remainder of
  // 0.2 is kept, so the refreshes do not drift.
  EXPECT_NEAR(PeriodicCapture().timer, 0.2, 1e-9);
  RemoveLayers("SHOT");
  RefreshPeriodicCapture();
  // With its layer gone the refresh sets the interval to 0, which switches the capture off.
  EXPECT_EQ(PeriodicCapture().interval, 0.0);
}

TEST_F(LayersTest, ACaptureOfNoSizeIsRefusedAndOneBeyondTheLargestTextureIsHeldToIt) {
  // Infinity is refused like NaN, zero and negative scales, while 1e300 is finite and is therefore
  // held to the largest texture side.
  struct Case {
    double scale;
    bool made;
    int width;  // of the layer made
  } cases[] = {{std::nan(""), false, 0},
               {-2.0, false, 0},
               {0.0, false, 0},
               {std::numeric_limits<double>::infinity(), false, 0},
               {1e300, true, static_cast<int>(kMaxTextureSide)},
               {2.0, true, kVirtualWidth * 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // The layer of the case before has to go, or a refused capture would seem to have made one.
    RemoveLayers(nullptr);
    const HRESULT hr = CaptureLayer("SHOT", nullptr, c.scale, 1);
    EXPECT_EQ(SUCCEEDED(hr), c.made);
    CLayer* shot = FindPictureLayer("SHOT");
    ASSERT_EQ(shot != nullptr, c.made);
    if (shot != nullptr) {
      EXPECT_EQ(shot->width, c.width);
      EXPECT_LE(shot->height, static_cast<int>(kMaxTextureSide));
    }
  }
}

TEST_F(LayersTest, APeriodicCaptureOfATinyIntervalRefreshesOnceAFrame) {
  ASSERT_GE(CaptureLayer("SHOT", nullptr, 0.5, 1), 0);
  PeriodicCapture() = periodic_capture_t{"SHOT", 1e-300, 0.0};
  UpdateLayers(1.0);
  // Taking off one interval at a time would never finish: 1.0 - 1e-300 is still 1.0 in a double.
  // The timer must nevertheless end below one interval.
  RefreshPeriodicCapture();  // ends at once, though the frame holds 1e300 intervals
  EXPECT_LT(PeriodicCapture().timer, 1e-300);
}

TEST(ScenarioScreenValues, TheCurtainHoldsItsAlphaWithinOpaqueAndClear) {
  // The curtain takes 0.5 s, so 0.25 s remaining is half way in either direction. Opening gives
  // remaining / 0.5 and closing gives 1 minus that, both held between 0 and 1 when more time
  // remains.
  struct Case {
    double remaining;
    bool closing;
    double alpha;
  } cases[] = {{0.25, false, 0.5}, {0.5, false, 1.0}, {2.0, false, 1.0}, {0.25, true, 0.5},
               {2.0, true, 0.0},   {0.0, true, 1.0},  {0.0, false, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(CurtainAlpha(c.remaining, c.closing), c.alpha) << c.remaining;
}

TEST(ScenarioScreenValues, RuleCoordinatesWidenForScreensThatAreNotSixteenByNine) {
  const RuleCoords wide = RuleCoordinates(0.5f, 0.75f, 1920, 1080, false);
  EXPECT_EQ(wide.u[3], 0.5f);
  EXPECT_EQ(wide.v[3], 0.75f);
  const RuleCoords square = RuleCoordinates(1.0f, 1.0f, 1024, 768, false);
  // At 4:3 the ratio to 16:9 is 0.75, so dv = 0.25 * 0.5 / (4/3) = 0.09375, and v runs from
  // -0.09375 to 1.09375.
  const float dv = static_cast<float>(((1.0 - (4.0 / 3.0) / (16.0 / 9.0)) * 0.5) / (4.0 / 3.0));
  EXPECT_FLOAT_EQ(square.v[0], -dv);
  EXPECT_FLOAT_EQ(square.v[3], 1.0f + dv);
  EXPECT_EQ(square.u[1], 1.0f);
  // This screen is wider than 16:9, so u goes beyond its range and v stays as it is.
  const RuleCoords ultra = RuleCoordinates(1.0f, 1.0f, 2560, 1080, false);
  EXPECT_LT(ultra.u[0], 0.0f);
  EXPECT_EQ(ultra.v[0], 0.0f);
  // The last argument turns the widening off, even for a 4:3 screen.
  EXPECT_EQ(RuleCoordinates(1.0f, 1.0f, 1024, 768, true).v[0], 0.0f);
}

}  // namespace
