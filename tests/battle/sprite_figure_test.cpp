// Sprite figures: the direction variants a clip has and the one shown for a camera angle, mirrored
// or not; counted plays; the random phase; drawing by pass with the alpha-tested pair of draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/puppet/locater.h"
#include "battle/puppet/sprite_figure.h"
#include "sprite/sprite_test_support.h"

namespace {

using sorvane::string_t;
using sorvane::puppet::sprite_t;

// Half a turn in radians, so the directions below read as parts of a circle: 3 * kSpriteHalfTurn /
// 2 is 270° and kSpriteHalfTurn / 4 is 45°.
constexpr float kSpriteHalfTurn = 3.14159265f;

string_t sprite_text(const char* s) { return string_t::from_cstr(s); }

// Reports no lift, so lifting plays no part in the draws that the pass tests count and compare.
class sprite_no_lift_t final : public sorvane::puppet::render_param_t {
 public:
  bool has_lift() const override { return false; }
  sorvane::puppet::lift_transform_t lift_transform() const override { return {}; }
};

class SpriteFigure : public sprite_test::Sprite3DEnv {
 protected:
  // A sprite "unit" whose named patterns each show frame 1 for 0.5 s then frame 2 for 0.5 s.
  sprite_t& Make(std::vector<std::string> patterns, int name_form = 0) {
    // The old figure is destroyed before its file is written again, so a reference returned by an
    // earlier Make dangles from here on.
    figure_.reset();
    SpriteSource src = sprite_test::OnePartPerFrame("SPA5", {1, 2}, {});
    // The names share one pattern text, so the variants differ by name alone and all loop in 1 s.
    // The tests tell variants apart by pattern_name() and read the time within the loop from
    // frame().
    for (const std::string& name : patterns) src.patterns.push_back({name, "s500p1,2"});
    WriteSprite("unit", src);
    figure_ = std::make_unique<sprite_t>(sprite_text("unit"), name_form);
    EXPECT_NE(figure_->player(), nullptr);
    return *figure_;
  }
  // Besides placing the figure at depth 10 with scale 1, apply chooses variant and mirror again
  // for the current direction. A test that changes direction has to call this before it looks at
  // the player.
  void Apply(sprite_t& figure) { figure.apply({}, D3DXVECTOR3(0, 0, 10), 1.0f, 1.0f, 0.0f, 0xFFFFFFFF); }
  void Release() override { figure_.reset(); }

  std::unique_ptr<sprite_t> figure_;
};

TEST_F(SpriteFigure, TheVariantsOfAClipSetItsMode) {
  // The mode follows from which numbered variants exist: all five give 4, the set 0, 2, 4 gives 3,
  // the pair 1, 3 gives 2, a lone use of 0 gives 1, and an unnumbered or unfound clip gives 0.
  // With 0 and 2 but no 4 the mode is 1, so RUN_2 goes unused and RUN_0 is shown.
  struct Case {
    std::vector<std::string> patterns;
    int name_form;
    int mode;
    const char* shown;  // at direction 0 under the camera's yaw 0
  };
  const Case cases[] = {
      {{"RUN_0", "RUN_1", "RUN_2", "RUN_3", "RUN_4"}, 0, 4, "RUN_4"},
      {{"RUN_00", "RUN_01", "RUN_02", "RUN_03", "RUN_04"}, 1, 4, "RUN_04"},
      {{"RUN_0", "RUN_1", "RUN_2", "RUN_3", "RUN_4"}, 1, 0, nullptr},  // two digits wanted: none found
      {{"RUN_1", "RUN_3"}, 0, 2, "RUN_3"},
      {{"RUN_0", "RUN_2", "RUN_4"}, 0, 3, "RUN_4"},
      {{"RUN_0", "RUN_2"}, 0, 1, "RUN_0"},
      {{"RUN"}, 0, 0, "RUN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front() + " mode " + std::to_string(c.mode));
    sprite_t& figure = Make(c.patterns, c.name_form);
    // play already picks a variant, so the name can be checked without an Apply. It returns false
    // when no variant of the clip is found, and the figure is then not playing.
    EXPECT_EQ(figure.play(sprite_text("RUN"), false), c.shown != nullptr);
    EXPECT_EQ(figure.facing().mode(), c.mode);
    if (c.shown) {
      EXPECT_EQ(figure.player()->pattern_name(), c.shown);
    }
    EXPECT_EQ(figure.playing, c.shown != nullptr);
  }
}

// With five variants, number k faces 180° + k × 45°, and the other half of the circle borrows the
// mirrored picture: 225° is RUN_1, 270° is RUN_2, and 90°, the reflection of 270°, is RUN_2
// mirrored. Likewise 45° reflects 315° and shows RUN_3 mirrored.
TEST_F(SpriteFigure, DirectionsPickAVariantAndTheMirror) {
  struct Step {
    float direction;
    const char* shown;
    bool mirrored;
  };
  // The steps of a case run in order on one figure, and their order matters because the mirror can
  // depend on the step before.
  struct Case {
    const char* what;
    std::vector<std::string> patterns;
    std::vector<Step> steps;
  };
  // With two variants, 0° and 180° belong to neither side, so they keep the last mirror: 180° is
  // plain after 270° but mirrored after 90°. With one variant, 0.2 rad (11.5°) is below the 15°
  // threshold and 0.27 rad (15.5°) above it. The mirror survives 189° and ends at 198°, and going
  // back to 171° does not turn it on again.
  const Case cases[] = {
      {"five variants",
       {"RUN_0", "RUN_1", "RUN_2", "RUN_3", "RUN_4"},
       {{kSpriteHalfTurn / 2, "RUN_2", true},
        {3 * kSpriteHalfTurn / 2, "RUN_2", false},
        {kSpriteHalfTurn, "RUN_0", false},
        {0.0f, "RUN_4", false},
        {kSpriteHalfTurn / 4, "RUN_3", true},
        {5 * kSpriteHalfTurn / 4, "RUN_1", false}}},
      {"two variants keep the side last shown",
       {"RUN_1", "RUN_3"},
       {{3 * kSpriteHalfTurn / 2, "RUN_1", false},
        {kSpriteHalfTurn, "RUN_1", false},
        {0.0f, "RUN_3", false},
        {kSpriteHalfTurn / 2, "RUN_1", true},
        {kSpriteHalfTurn, "RUN_1", true},
        {0.0f, "RUN_3", true}}},
      {"three variants",
       {"RUN_0", "RUN_2", "RUN_4"},
       {{kSpriteHalfTurn, "RUN_0", false},
        {kSpriteHalfTurn / 2, "RUN_2", true},
        {3 * kSpriteHalfTurn / 2, "RUN_2", false},
        {0.0f, "RUN_4", false}}},
      {"one variant: the mirror turns on at 15° and off past 195°",
       {"RUN_0"},
       {{0.0f, "RUN_0", false},
        {0.2f, "RUN_0", false},
        {0.27f, "RUN_0", true},
        {kSpriteHalfTurn * 1.05f, "RUN_0", true},
        {kSpriteHalfTurn * 1.1f, "RUN_0", false},
        {kSpriteHalfTurn * 0.95f, "RUN_0", false},
        {-0.1f, "RUN_0", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sprite_t& figure = Make(c.patterns);
    // Without an offset, the step's direction is compared directly with the camera's yaw of 0.
    figure.angle_offset = 0.0f;
    ASSERT_TRUE(figure.play(sprite_text("RUN"), false));
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.direction);
      figure.direction = s.direction;
      Apply(figure);
      EXPECT_EQ(figure.player()->pattern_name(), s.shown);
      EXPECT_EQ(figure.mirror, s.mirrored);
      // The mirror has to reach the player's flags as well, not just the figure's own field.
      EXPECT_EQ((figure.player()->flags & sprite_flag::kMirrorX) != 0, s.mirrored);
    }
  }
  // The preference inverts the mirror.
  sprite_t& figure = Make({"RUN_0", "RUN_1", "RUN_2", "RUN_3", "RUN_4"});
  figure.mirror_preferred = true;
  figure.direction = kSpriteHalfTurn / 2;
  ASSERT_TRUE(figure.play(sprite_text("RUN"), false));
  Apply(figure);
  // mirror_found holds the result for the angle before the preference is applied, and mirror the
  // one after it: 90° finds true, which the preference turns into false.
  EXPECT_TRUE(figure.mirror_found);
  EXPECT_FALSE(figure.mirror);
}

TEST_F(SpriteFigure, ATurnKeepsTheTimeAndTheCount) {
  sprite_t& figure = Make({"RUN_0", "RUN_1", "RUN_2", "RUN_3", "RUN_4"});
  figure.direction = kSpriteHalfTurn;
  // Two plays of the 1 s loop end at 2.0 s in total. The turn at 0.7 s must not restart the clock:
  // 0.7 + 0.4 + 1.0 = 2.1 s is past the end, while a restart at the turn would leave 1.4 s and a
  // figure still playing.
  ASSERT_TRUE(figure.play_count(sprite_text("RUN"), 0.0, 2));
  figure.advance(0.7);
  EXPECT_EQ(figure.player()->frame(), 2);
  figure.direction = 0.0f;
  Apply(figure);
  EXPECT_EQ(figure.player()->pattern_name(), "RUN_4");
  EXPECT_EQ(figure.player()->frame(), 2);  // still 0.7 s in
  figure.advance(0.4);                     // one loop end: one more to go
  EXPECT_TRUE(figure.playing);
  EXPECT_EQ(figure.player()->frame(), 1);
  figure.advance(1.0);
  EXPECT_FALSE(figure.playing);
}

TEST_F(SpriteFigure, CountedPlaysTakeWholeLoopsOffTheOffset) {
  struct Case {
    double offset;
    int count;
    int frame;          // shown after the play (frame 2 from just past 0.5 s)
    bool playing;       // after the play
    double until_stop;  // seconds of playing left (0: stopped at once)
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Whole loops in the offset use up plays, and the rest is the place in the loop: 2.5 s of 3
  // plays leaves 0.5 s, and 0.2 s of 2 plays leaves 1.8 s. When nothing is left, as with 3.0 s of
  // 3 plays, an infinite offset or a count of 0 or less, the figure holds its last frame, 2.
  const Case cases[] = {
      {2.5, 3, 1, true, 0.5},  {0.0, 1, 1, true, 1.0},  {0.2, 2, 1, true, 1.8},   {3.0, 3, 2, false, 0.0},
      {inf, 3, 2, false, 0.0}, {0.5, 0, 2, false, 0.0}, {0.5, -4, 2, false, 0.0},
  };
  sprite_t& figure = Make({"HIT"});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " × " << c.count);
    // The answer is the start's: a part that holds at its end at once was still played.
    EXPECT_TRUE(figure.play_count(sprite_text("HIT"), c.offset, c.count));
    EXPECT_EQ(figure.playing, c.playing);
    EXPECT_EQ(figure.player()->frame(), c.frame);
    if (!c.playing) continue;
    // The two advances bracket the expected stop by 0.05 s on either side, so rounding in the
    // summed time cannot decide the result.
    figure.advance(c.until_stop - 0.05);
    EXPECT_TRUE(figure.playing);
    figure.advance(0.1);
    EXPECT_FALSE(figure.playing);
    // Stopped, it no longer moves.
    const int frame = figure.player()->frame();
    figure.advance(0.5);
    EXPECT_EQ(figure.player()->frame(), frame);
  }
  // The player's own running flag is only set inside an advance.
  ASSERT_TRUE(figure.play(sprite_text("HIT"), false));
  EXPECT_EQ(figure.player()->flags & sprite_flag::kPlaying, 0u);
  figure.advance(5.0);
  EXPECT_TRUE(figure.playing);  // a plain play loops
  EXPECT_EQ(figure.player()->flags & sprite_flag::kPlaying, 0u);
}

TEST_F(SpriteFigure, PlayFromWrapsTheOffsetAndRandomPhaseStaysInTheFirstThreeQuarters) {
  sprite_t& figure = Make({"HIT"});
  struct Case {
    double offset;
    int frame;
  };
  // Offsets wrap into the 1 s loop: 1.7 becomes 0.7 and -0.2 becomes 0.8, both in the half that
  // shows frame 2.
  for (const Case c : {Case{0.2, 1}, Case{1.7, 2}, Case{-0.2, 2}, Case{std::numeric_limits<double>::max(), 2}}) {
    SCOPED_TRACE(c.offset);
    ASSERT_TRUE(figure.play_from(sprite_text("HIT"), c.offset));
    EXPECT_EQ(figure.player()->frame(), c.frame);
  }
  // A length that is zero, negative, NaN or infinite gives no range to draw from, and the phase is
  // then 0.
  for (double length : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(sorvane::puppet::random_phase(length), 0.0) << length;
  // The bounds start far outside the possible range, so the first draw replaces both. Three
  // quarters of length 2.0 puts the upper limit at 1.5.
  double low = 1e9, high = -1e9;
  for (int i = 0; i < 2000; ++i) {
    const double v = sorvane::puppet::random_phase(2.0);
    low = std::min(low, v), high = std::max(high, v);
  }
  EXPECT_GE(low, 0.0);
  EXPECT_LE(high, 1.5);
  EXPECT_GT(high - low, 1.2);  // spread over the range
}

TEST_F(SpriteFigure, PassesDrawTheirModesAndPutTheStatesBack) {
  sprite_t& figure = Make({"RUN"});
  ASSERT_TRUE(figure.play(sprite_text("RUN"), false));
  Apply(figure);
  IDirect3DDevice9* device = app_->device;
  const sprite_no_lift_t no_lift;
  struct Case {
    int pass, alpha;
    bool overlay;
    int sprite_mode;                             // the player's blend mode: the mode its part draws in
    std::vector<std::pair<DWORD, DWORD>> draws;  // alpha function and reference of each draw
  };
  // Pass 1 draws modes 0 and 1 as an alpha-tested pair, pass 3 draws mode 3, pass 5 mode 2 and
  // overlays, pass 6 mode 4. An overlay leaves pass 1 for pass 5, and alpha 0 draws nothing. The
  // rows with D3DCMP_ALWAYS and 9 show that single draws keep the alpha function and reference
  // they found.
  const Case cases[] = {
      {1, 200, false, 0, {{D3DCMP_GREATER, 247}, {D3DCMP_LESSEQUAL, 247}}},
      {1, 255, false, 0, {{D3DCMP_GREATER, 128}, {D3DCMP_LESSEQUAL, 128}}},
      {1, 255, false, 1, {{D3DCMP_GREATER, 128}, {D3DCMP_LESSEQUAL, 128}}},
      {1, 255, false, 2, {}},
      {1, 255, true, 0, {}},
      {1, 0, false, 0, {}},
      {2, 255, false, 2, {}},
      {4, 255, false, 4, {}},
      {3, 255, false, 3, {{D3DCMP_ALWAYS, 9}}},
      {3, 255, false, 0, {}},
      {5, 255, false, 2, {{D3DCMP_ALWAYS, 9}}},
      {5, 255, false, 0, {}},
      {5, 255, true, 0, {{D3DCMP_GREATER, 128}, {D3DCMP_LESSEQUAL, 128}}},
      {6, 255, false, 4, {{D3DCMP_ALWAYS, 9}}},
      {6, 200, false, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pass " << c.pass << " alpha " << c.alpha << " overlay " << c.overlay << " mode "
                                    << c.sprite_mode);
    // The states start at values the alpha-tested pair does not use, such as reference 9, so a
    // state that draw changes and fails to put back shows up in the comparison after it.
    device->SetRenderState(D3DRS_ALPHAREF, 9);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);  // as a pass of added light would
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    figure.set_flag(c.overlay);
    figure.player()->blend = c.sprite_mode;
    draws_.clear();
    figure.draw({c.pass, 0}, c.alpha, no_lift);
    // ASSERT leaves the test on a mismatch, which keeps the loop below from indexing past the
    // recorded draws.
    ASSERT_EQ(draws_.size(), c.draws.size());
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
      EXPECT_EQ(draws_[i].alpha_func, c.draws[i].first);
      EXPECT_EQ(draws_[i].alpha_ref, c.draws[i].second);
      EXPECT_EQ(draws_[i].fog, static_cast<DWORD>(FALSE));
      // Of the pair, the draw above the reference writes depth and the draw at or below it does
      // not, so faint pixels cannot hide what is drawn behind them later.
      if (c.draws[i].first == D3DCMP_GREATER || c.draws[i].first == D3DCMP_LESSEQUAL) {
        EXPECT_EQ(draws_[i].z_write, static_cast<DWORD>(c.draws[i].first == D3DCMP_GREATER));
      }
      // An overlay in the blend pass draws under plain alpha blending.
      if (c.overlay) {
        EXPECT_EQ(draws_[i].src_blend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
        EXPECT_EQ(draws_[i].dest_blend, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
      }
    }
    DWORD ref = 0, func = 0, test = 0, blend = 0, z = 0, fog = 0, src = 0, dest = 0;
    device->GetRenderState(D3DRS_SRCBLEND, &src);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    EXPECT_EQ(src, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(dest, static_cast<DWORD>(D3DBLEND_ONE));
    device->GetRenderState(D3DRS_ALPHAREF, &ref);
    device->GetRenderState(D3DRS_ALPHAFUNC, &func);
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &z);
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(ref, 9u);
    EXPECT_EQ(func, static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(test, static_cast<DWORD>(FALSE));
    EXPECT_EQ(blend, static_cast<DWORD>(FALSE));
    EXPECT_EQ(z, static_cast<DWORD>(TRUE));
    EXPECT_EQ(fog, static_cast<DWORD>(TRUE));
    // The player's visible flag is clear after draw returns, whether the pass drew something or
    // skipped the figure.
    EXPECT_EQ(figure.player()->flags & sprite_flag::kVisible, 0u);
  }
}

TEST_F(SpriteFigure, AFigureWhollyBesideTheViewportTouchesNoStateInAnyPass) {
  // At depth 10 the 8 × 8 part at scale 8 spans about 6 pixels of the 64 and a unit about 5.8: 7
  // units right it lies beside the viewport, 5 units right over its edge, where it draws whole.
  sprite_t& figure = Make({"RUN"});
  ASSERT_TRUE(figure.play(sprite_text("RUN"), false));
  const sprite_no_lift_t no_lift;
  struct Case {
    int pass, sprite_mode;
    bool overlay;
    std::size_t draws;  // over the edge
  };
  // One row for each way a figure gets drawn, with the draw counts of the pass test above. At 7
  // units the centre is about 41 pixels from the middle and the near edge about 38, beyond the
  // half width of 32; at 5 units the near edge is at about 26.
  const Case cases[] = {{1, 0, false, 2}, {3, 3, false, 1}, {5, 2, false, 1}, {5, 0, true, 2}, {6, 4, false, 1}};
  for (const Case& c : cases) {
    for (const float x : {7.0f, 5.0f}) {
      SCOPED_TRACE(testing::Message() << "pass " << c.pass << " overlay " << c.overlay << " at " << x);
      figure.apply({}, D3DXVECTOR3(x, 0, 10), 8.0f, 8.0f, 0.0f, 0xFFFFFFFF);
      figure.set_flag(c.overlay);
      figure.player()->blend = c.sprite_mode;
      draws_.clear();
      // Cleared after apply and set_flag, so the count covers draw alone. The check for being
      // outside has to come before the first state is set, because even a change that is put back
      // again would count.
      state_changes_ = 0;
      figure.draw({c.pass, 0}, 255, no_lift);
      if (x == 7.0f) {
        EXPECT_EQ(draws_.size(), 0u);
        EXPECT_EQ(state_changes_, 0u);
      } else {
        EXPECT_EQ(draws_.size(), c.draws);
      }
    }
  }
}

TEST_F(SpriteFigure, AFigureWithoutItsFileAnswersNothing) {
  sprite_t figure(sprite_text("missing"), 0);
  EXPECT_EQ(figure.player(), nullptr);
  EXPECT_FALSE(figure.play(sprite_text("RUN"), true));
  EXPECT_FALSE(figure.play_count(sprite_text("RUN"), 0.0, 2));
  EXPECT_EQ(figure.directed_length(sprite_text("RUN")), 0.0);
  // Without a player these calls must simply do nothing, as gather does below, where the list
  // stays empty.
  figure.advance(1.0);
  Apply(figure);
  std::vector<std::shared_ptr<void>> players;
  figure.gather(players);
  EXPECT_TRUE(players.empty());
  sprite_t& found = Make({"RUN_2", "RUN_0"});
  // Number 1 is missing, so RUN_2 is the first hit and gives its 1 s. The plain length below looks
  // for the exact name RUN, which this sprite lacks, and answers 0.
  EXPECT_EQ(found.directed_length(sprite_text("RUN")), 1.0);  // the first found of 1, 2, 3, 4, 0
  EXPECT_EQ(found.length(sprite_text("RUN")), 0.0);
  EXPECT_EQ(found.locater(nullptr, sprite_text("head")), nullptr);
  found.gather(players);
  ASSERT_EQ(players.size(), 1u);
  // gather hands out a player other than the figure's own, as the serials show. The cast from void
  // is valid just as long as the stored pointer was made from an ISprite*.
  EXPECT_NE(static_cast<ISprite*>(players[0].get())->serial(), found.player()->serial());
}

}  // namespace
