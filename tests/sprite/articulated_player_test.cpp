// The articulated player: the first animation chosen at creation, animations found by name across
// packs, the start time and frame of a new animation, advancing with and without an end hook, and
// the figure's place on the screen and upright in the 3D scene.
#include <cfloat>
#include <cmath>

#include "sprite/articulated.h"
#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

using articulated::AnimationHandle;
using articulated::CArticulated;

// An animation of `frames` frames at `fps` frames per second holding one shown part "p".
std::string AnimeOf(const std::string& name, int frames, int fps = 10) {
  return "<anime><name>" + name + "</name><settings><fps>" + std::to_string(fps) + "</fps><frameCount>" +
         std::to_string(frames) + "</frameCount><sortMode>prio</sortMode><canvasSize>64 64</canvasSize>" +
         "<pivot>0 0</pivot></settings><partAnimes>" + PartAnime("p", {}) + "</partAnimes></anime>";
}

class ArticulatedPlayerTest : public SsEnv {
 protected:
  // Packs: "empty" (no animation), "body" (STAND 2 s, RUN 1 s, ONCE 1 s, NONE 0 frames), "flash" (FLASH
  // alone), "other" (RUN and EXTRA).
  void SetUp() override {
    SsEnv::SetUp();
    const Texts parts = {Part("p", 0, -1)};
    WriteProject("fig",
                 {{"empty", Pack("empty", parts, {})},
                  {"body", Pack("body", parts,
                                {AnimeOf("STAND", 20), AnimeOf("RUN", 10), AnimeOf("ONCE", 10), AnimeOf("NONE", 0)})},
                  {"flash", Pack("flash", parts, {AnimeOf("FLASH", 6)})},
                  {"other", Pack("other", parts, {AnimeOf("RUN", 4), AnimeOf("EXTRA", 4)})}});
    figure_ = CArticulated::Create("fig");
    ASSERT_TRUE(figure_);
  }
  void Release() override { figure_.reset(); }

  AnimationHandle Find(const char* name) const { return figure_->FindAnimation(name); }
  const SsAnimePack* PackNamed(const std::string& name) const { return figure_->project->FindAnimePack(name); }

  std::shared_ptr<CArticulated> figure_;
};

TEST_F(ArticulatedPlayerTest, CreationPicksTheFirstPackWithAnAnimationAndTheFirstAdvanceStartsIt) {
  EXPECT_EQ(figure_->pack, PackNamed("BODY"));
  ASSERT_TRUE(figure_->animation);
  EXPECT_EQ(figure_->animation->name, "STAND");
  EXPECT_TRUE(figure_->selectionPending);
  EXPECT_FALSE(figure_->playing);
  figure_->Advance(0.25);
  EXPECT_FALSE(figure_->selectionPending);
  EXPECT_TRUE(figure_->playing);
  EXPECT_DOUBLE_EQ(figure_->time, 0.25);
  EXPECT_EQ(figure_->frame, 2);
}

TEST_F(ArticulatedPlayerTest, CreationFailuresAreLoggedAndGiveNothing) {
  texture_test::LogRecorder log;
  EXPECT_FALSE(CArticulated::Create(nullptr));
  EXPECT_FALSE(CArticulated::Create(""));
  EXPECT_TRUE(log.Contains("articulated::CArticulated::Create: error: path is null."));
  EXPECT_FALSE(CArticulated::Create("missing"));
  EXPECT_TRUE(log.Contains("Articulated project load error."));
}

TEST_F(ArticulatedPlayerTest, AnimationsAreFoundByPackAndName) {
  struct Case {
    const char* name;
    const char* pack;       // null: none
    const char* animation;  // null: none
  };
  const Case cases[] = {
      {"nopack:X", nullptr, nullptr}, {"body:nope", "BODY", nullptr}, {"Body:run", "BODY", "RUN"},
      {"RUN", "BODY", "RUN"},         {"extra", "OTHER", "EXTRA"},    {"flash", "FLASH", "FLASH"},
      {"nothing", nullptr, nullptr},  {"other", nullptr, nullptr},
  };
  figure_->Advance(0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationHandle found = Find(c.name);
    EXPECT_EQ(found.pack, c.pack ? PackNamed(c.pack) : nullptr);
    if (c.animation) {
      ASSERT_TRUE(found.animation);
      EXPECT_EQ(found.animation->name, c.animation);
    } else {
      EXPECT_FALSE(found.animation);
    }
  }
  // A pack without its animation is refused, and the figure plays on what it played.
  EXPECT_FALSE(figure_->SetAnimation(Find("body:nope"), true, 0.0));
  EXPECT_EQ(figure_->animation->name, "STAND");
  // Once "other" plays, its RUN wins.
  ASSERT_TRUE(figure_->SetAnimation(Find("EXTRA"), true, 0.0));
  EXPECT_EQ(Find("RUN").pack, PackNamed("OTHER"));
}

TEST_F(ArticulatedPlayerTest, ANewAnimationStartsWithinItsLength) {
  struct Case {
    const char* name;
    bool loop;
    double start;
    double time;
    int frame;
    bool playing;
    int last;
  };
  const Case cases[] = {
      {"STAND", true, 2.5, 0.5, 5, true, 19},     // the remainder on a 2 s loop
      {"STAND", false, 2.5, 2.0, 19, false, 19},  // at the end, not playing
      {"STAND", false, 1.25, 1.25, 12, true, 19},
      {"NONE", true, 0.0, 0.0, 0, true, 0},  // no frames: the last frame is 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.start));
    ASSERT_TRUE(figure_->SetAnimation(Find(c.name), c.loop, c.start));
    EXPECT_NEAR(figure_->time, c.time, 1e-12);
    EXPECT_EQ(figure_->frame, c.frame);
    EXPECT_EQ(figure_->playing, c.playing);
    EXPECT_EQ(figure_->lastFrame, c.last);
  }
  EXPECT_EQ(figure_->length, DBL_MIN) << "a length of no frames is the smallest normal double";
}

TEST_F(ArticulatedPlayerTest, AdvancingLoopsClampsAndIgnoresNonPositiveSteps) {
  ASSERT_TRUE(figure_->SetAnimation(Find("RUN"), true, 0.0));
  figure_->Advance(2.3);
  EXPECT_NEAR(figure_->time, 0.3, 1e-9) << "two whole loops in one step";
  EXPECT_EQ(figure_->frame, 2);  // int(10 × 0.29999...)

  for (const auto& [speed, dt] : {std::pair{0.0, 0.5}, std::pair{1.0, -0.5}, std::pair{1.0, 0.0}}) {
    figure_->speed = speed;
    figure_->Advance(dt);
    EXPECT_NEAR(figure_->time, 0.3, 1e-9);
  }
  figure_->speed = 2.0;
  figure_->Advance(0.1);
  EXPECT_NEAR(figure_->time, 0.5, 1e-9) << "the step is speed × dt";

  ASSERT_TRUE(figure_->SetAnimation(Find("ONCE"), false, 0.5));
  figure_->Advance(3.0);
  EXPECT_FALSE(figure_->playing);
  EXPECT_EQ(figure_->frame, 9);
  EXPECT_LT(figure_->time, 1.0);
  figure_->Advance(1.0);
  EXPECT_EQ(figure_->frame, 9) << "the last frame stays";
}

TEST_F(ArticulatedPlayerTest, AnEndHookSplitsTheStepIntoFifteenthsOfASecond) {
  std::vector<double> overshoots;
  int time_hooks = 0;
  figure_->TimeHook = [&](const std::shared_ptr<CArticulated>& figure, double dt) {
    EXPECT_EQ(figure, figure_);
    EXPECT_DOUBLE_EQ(dt, 0.25);
    ++time_hooks;
  };
  // Ending: the chunk that crosses 1 s reports its overshoot and the rest of the step is dropped.
  figure_->EndHook = [&](const std::shared_ptr<CArticulated>&, double overshoot) { overshoots.push_back(overshoot); };
  ASSERT_TRUE(figure_->SetAnimation(Find("ONCE"), false, 0.9));
  figure_->Advance(0.25);
  ASSERT_EQ(overshoots.size(), 1u);
  EXPECT_NEAR(overshoots[0], 0.9 + 2.0 / 15.0 - 1.0, 1e-9) << "in the second chunk of 1/15 s";
  EXPECT_FALSE(figure_->playing);
  EXPECT_EQ(figure_->frame, 9);
  EXPECT_EQ(time_hooks, 1);

  // Restarting from the overshoot: the chunks go on, 3 × 1/15 + 0.05 in all.
  figure_->EndHook = [&](const std::shared_ptr<CArticulated>& figure, double overshoot) {
    overshoots.push_back(overshoot);
    figure->SetAnimation({figure->pack, figure->animation}, false, overshoot);
  };
  ASSERT_TRUE(figure_->SetAnimation(Find("ONCE"), false, 0.9));
  figure_->Advance(0.25);
  ASSERT_EQ(overshoots.size(), 2u);
  EXPECT_TRUE(figure_->playing);
  EXPECT_NEAR(figure_->time, 0.15, 1e-9);
}

TEST_F(ArticulatedPlayerTest, AHookThatLetsGoOfTheFigureEndsTheAdvance) {
  CArticulated* raw = figure_.get();
  int ends = 0;
  raw->EndHook = [&](const std::shared_ptr<CArticulated>& figure, double) {
    ++ends;
    figure_.reset();  // the advance's own reference keeps the figure alive
    figure->EndHook = nullptr;
  };
  ASSERT_TRUE(raw->SetAnimation(Find("ONCE"), false, 0.95));
  raw->Advance(0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(figure_);
}

TEST_F(ArticulatedPlayerTest, TheScreenMatrixScalesAndTurnsAboutThePivot) {
  // The part: a 16 × 16 cell centred on the figure's origin.
  figure_->Advance(0.0);
  figure_->screenX = 100.0f, figure_->screenY = 50.0f;
  figure_->scaleX = 2.0f, figure_->scaleY = 2.0f;
  figure_->transformDirty = true;
  auto bounds = figure_->GetBounds(nullptr, {});
  EXPECT_FLOAT_EQ(bounds.left, 84.5f);
  EXPECT_FLOAT_EQ(bounds.top, 34.5f);
  EXPECT_FLOAT_EQ(bounds.right, 116.5f);
  EXPECT_FLOAT_EQ(bounds.bottom, 66.5f);
  // A quarter turn about the automatic pivot, half the drawn height (16 px) above the origin, takes
  // the part's centre 16 px left and up.
  figure_->rotation = static_cast<float>(M_PI / 2);
  figure_->pivotRatio = NAN;
  figure_->transformDirty = true;
  bounds = figure_->GetBounds(nullptr, {});
  EXPECT_NEAR((bounds.left + bounds.right) / 2, 100.5f - 16.0f, 1.0f);
  EXPECT_NEAR((bounds.top + bounds.bottom) / 2, 50.5f - 16.0f, 1.0f);
  // Kinds the parts do not have, and a hidden figure: the screen position alone.
  bounds = figure_->GetBounds(nullptr, {2});
  EXPECT_FLOAT_EQ(bounds.left, 100.5f);
  figure_->parts.visible = false;
  bounds = figure_->GetBounds(nullptr, {});
  EXPECT_FLOAT_EQ(bounds.left, 100.0f);
  EXPECT_FLOAT_EQ(bounds.right, 100.0f);
  // The automatic pivot of a hidden figure, and of one beyond the depth range, is at its origin:
  // shown again, the part's centre stays put under the turn.
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    figure_->parts.visible = !hidden;
    figure_->screenZ = hidden ? 0.0f : 2.0f;
    figure_->transformDirty = true;
    figure_->Update(nullptr);
    figure_->parts.visible = true;
    figure_->screenZ = 0.0f;
    bounds = figure_->GetBounds(nullptr, {});
    EXPECT_NEAR((bounds.left + bounds.right) / 2, 100.5f, 1.0f);
    EXPECT_NEAR((bounds.top + bounds.bottom) / 2, 50.5f, 1.0f);
  }
}

TEST_F(ArticulatedPlayerTest, InTheSceneTheFigureStandsOnItsAnchorAtItsUnitSize) {
  articulated::ViewCapture view;
  view.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
  const D3DXVECTOR3 eye{0, 2, -10}, at{0, 1, 0}, up{0, 1, 0};
  D3DXMatrixLookAtLH(&view.view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&view.projection, static_cast<float>(M_PI / 4), 640.0f / 480.0f, 1.0f, 100.0f);
  D3DXMatrixIdentity(&view.identity);
  view.combined = view.view * view.projection;

  figure_->Advance(0.0);
  EXPECT_TRUE(figure_->SetPosition(1.0f, 0.0f, 2.0f));
  EXPECT_TRUE(figure_->mode3D);
  EXPECT_TRUE(figure_->SetScale(0.25f, 0.25f));  // the 16-pixel cell shows 1/16 of a unit
  EXPECT_FALSE(figure_->SetScale(0.25f, 0.25f));
  figure_->Update(&view);
  D3DXVECTOR3 anchor, top;
  const D3DXVECTOR3 a{1, 0, 2}, b{1, 0.0625f, 2};
  D3DXVec3Project(&anchor, &a, &view.viewport, &view.combined, nullptr, nullptr);
  D3DXVec3Project(&top, &b, &view.viewport, &view.combined, nullptr, nullptr);
  EXPECT_FLOAT_EQ(figure_->screenX, anchor.x);
  EXPECT_FLOAT_EQ(figure_->screenZ, anchor.z);
  const auto& v = figure_->parts.drawList.at(0)->vertices;
  EXPECT_NEAR((v[0].y + v[2].y) / 2, anchor.y, 0.01f) << "the part's centre on the anchor";
  EXPECT_NEAR(v[2].y - v[0].y, anchor.y - top.y, 0.05f) << "16 pixels of the part show 1/16 unit";
  EXPECT_NEAR(v[0].z, anchor.z, 1e-4f);

  // Behind the camera the figure is not updated: its bounds are the screen position it had.
  const float x = figure_->screenX, y = figure_->screenY;
  figure_->SetPosition(0.0f, 0.0f, -20.0f);
  const auto bounds = figure_->GetBounds(&view, {});
  EXPECT_FALSE(figure_->screenZ >= 0.0f && figure_->screenZ <= 1.0f);
  EXPECT_EQ(bounds.left, x);
  EXPECT_EQ(bounds.bottom, y);
  EXPECT_NEAR(v[0].y, anchor.y - 1.5f, 0.1f) << "the parts stay where they were";
}

}  // namespace
}  // namespace ss_test
