// The cut-in picture: its file names (a variant past z names none: a line, no picture, the cue still
// plays), the sweep of picture 10 on a 1280 × 720 viewport (2d below at the start, unseen from 1.1333 s,
// ended at 1.8 s, its bands gone after their life), a still picture that draws nothing at opacity 0
// and lives until everything is cleared, a mirrored picture sampled right to left, the trail shifted per
// tick of a long frame, and the factories' numbers, variants, mirroring and cues.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "effect/catalogue/cut_in_picture.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"

namespace {

// Checks the cut-in picture from its file name to its vertices, building it directly for the
// timing and drawing tests and through Play for the factories' tests. Step moves the clock and
// updates the trail and the two bands; Draw then adds to the recorded draws, which the tests empty
// first so that they see one frame's quads. Entry 0 of the trail is the newest position and is
// drawn last. Sound cues are marked in a map shared by all the pictures, so it is emptied between
// tests and between the factories' rows.
const D3DXVECTOR3 kScreenCentre(0, 0, 0);

// A vertex of the texture drawer's screen quads.
struct quad_vertex_t {
  // Recorded draws are read back as raw vertices, so the order and sizes of these fields must
  // match the drawer's: four floats, a colour and two floats, 28 bytes in all.
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr float kUnitPair[2] = {1.0f, 1.0f};

class CutInPicture : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    // A cue left marked here could let a later check that a cue was taken pass without its picture
    // having played it.
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // Both pointers lead to file-scope constants, which outlive the picture. A test either deletes
  // the result itself or leaves it to ClearAllEffects, not both.
  static efEffect::CCutIn* Make(int number, int variant, float opacity = 1.0f, bool mirrored = false) {
    return new efEffect::CCutIn(number, variant, opacity, &kScreenCentre, kUnitPair, mirrored, false);
  }
  // Passes a float as its bits, the form in which 406, 585 and 652 receive their number.
  static std::uint32_t Word(float f) { return std::bit_cast<std::uint32_t>(f); }
};

TEST_F(CutInPicture, TheNumberAndVariantNameThePicture) {
  struct row_t {
    int number, variant;
    const char* name;
  };
  // A variant from 0 to 25 adds a letter counted from a, so 1 gives b and 25 gives z, and the
  // number is padded to two digits. A negative variant gives the plain name, padded to three.
  // Longer numbers such as 1234 are kept whole.
  for (const row_t& r : {row_t{5, 1, "effect\\cutin05b"},
                         {5, -1, "effect\\cut005"},
                         {1234, 0, "effect\\cutin1234a"},
                         {10, -1, "effect\\cut010"},
                         {150, 2, "effect\\cutin150c"},
                         {5, 25, "effect\\cutin05z"},
                         {2000, -3, "effect\\cut2000"},
                         {5, 26, ""},
                         {5, 30, ""}})
    EXPECT_EQ(efEffect::CCutIn::picture_name(r.number, r.variant), r.name) << r.number << " " << r.variant;
}

TEST_F(CutInPicture, AVariantPastZLogsALineLoadsNoPictureAndStillLivesWithItsCue) {
  texture_test::LogRecorder log;
  efEffect::CCutIn* cut = Make(5, 30);
  EXPECT_TRUE(log.Contains("the cut-in variant 30 names no picture"));
  EXPECT_EQ(cut->picture, nullptr);
  EXPECT_FALSE(IsSoundCueFree("ef720"));
  EXPECT_TRUE(cut->Update(0.0));
  draws.clear();
  EXPECT_TRUE(cut->Draw());
  EXPECT_TRUE(draws.empty());
}

TEST_F(CutInPicture, PictureTenSweepsFromFarBelowFlashesOutAndEndsAtOnePointEight) {
  // The start depends on the viewport's diagonal: for 1280 × 720 it is about 1468.6, and twice
  // that is the 2937 expected below.
  app_->viewport = D3DVIEWPORT9{0, 0, 1280, 720, 0, 1};
  efEffect::CCutIn* cut = Make(10, -1);
  EXPECT_EQ(cut->offset_factors[0], 10.0f);
  EXPECT_EQ(cut->offset_factors[1], 160.0f);
  ASSERT_NE(cut->planes[0], nullptr);
  ASSERT_NE(cut->planes[1], nullptr);
  // The second band starts 0.1 s into its life, which is why it goes at 1.0333 s and the first at
  // 1.1333 s.
  EXPECT_EQ(cut->planes[1]->age, 0.1);
  EXPECT_TRUE(cut->Update(0.0));
  EXPECT_NEAR(cut->trail_positions[0].y, 2.0 * std::sqrt(1280.0 * 1280.0 + 720.0 * 720.0), 0.5);  // ≈ 2937 below
  EXPECT_NEAR(cut->trail_positions[0].x, 0.0f, 1e-3f);
  double band0_gone = -1.0, band1_gone = -1.0;
  bool running = true;
  while (running) {
    running = Step(*cut, 1.0 / 60.0);
    // The frame that ends the picture leaves the loop before the bands and the alpha are looked
    // at.
    if (!running) break;
    if (!cut->planes[0] && band0_gone < 0.0) band0_gone = cut->time;
    if (!cut->planes[1] && band1_gone < 0.0) band1_gone = cut->time;
    // Nothing is asserted between 1.0 and 1.1334 s, where the alpha goes from above zero to zero.
    if (cut->time < 1.0) {
      EXPECT_GT(cut->entry_alpha(0), 0.0f) << cut->time;
    }
    if (cut->time >= 1.1334) {
      EXPECT_EQ(cut->entry_alpha(0), 0.0f) << cut->time;
    }
  }
  // 1.8 s is 108 frames of 1/60 s. Rounding in the summed time may leave frame 108 just short, so
  // one frame more is allowed, but no early end.
  EXPECT_NEAR(cut->time, 1.8, 1.0 / 60.0 + 1e-9);
  EXPECT_GE(cut->time, 1.8 - 1e-9);
  EXPECT_NEAR(band0_gone, 1.1333, 1.0 / 60.0 + 1e-3);
  EXPECT_NEAR(band1_gone, 1.0333, 1.0 / 60.0 + 1e-3);
  delete cut;
}

TEST_F(CutInPicture, AStillPictureAtOpacityZeroDrawsNothingAndLivesUntilEverythingIsCleared) {
  // The picture must really load, or the empty draw list below would prove nothing about opacity.
  WritePicture("bmp/effect/cut020.png", 16, 8);
  efEffect::CCutIn* cut = Make(20, -1, 0.0f);
  ASSERT_NE(cut->picture, nullptr);
  EXPECT_TRUE(cut->Update(0.0));
  // 600 frames are 10 s, far past the 1.8 s at which picture 10 ends.
  for (int frame = 0; frame < 600; ++frame) EXPECT_TRUE(Step(*cut, 1.0 / 60.0));
  draws.clear();
  cut->Draw();
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(Registered<efEffect::CCutIn>().size(), 1u);
  ClearAllEffects();
  EXPECT_TRUE(Registered<efEffect::CCutIn>().empty());
}

TEST_F(CutInPicture, AStillPictureDrawsItsTrailAndAMirroredOneSamplesItRightToLeft) {
  WritePicture("bmp/effect/cut020.png", 16, 8);
  for (const bool mirrored : {false, true}) {
    efEffect::CCutIn* cut = Make(20, -1, 1.0f, mirrored);
    EXPECT_TRUE(cut->Update(0.0));
    draws.clear();
    cut->Draw();
    // One quad is drawn for each trail entry. Stopping here on a wrong count also keeps front and
    // back from being called on an empty list.
    ASSERT_EQ(draws.size(), efEffect::CCutIn::kTrailLength) << mirrored;
    ASSERT_EQ(draws.back().stride, sizeof(quad_vertex_t));
    const auto first = draws.back().vertex<quad_vertex_t>(0);  // the newest entry, drawn last
    const auto second = draws.back().vertex<quad_vertex_t>(1);
    EXPECT_LT(first.x, second.x) << mirrored;  // the rectangle keeps its sides
    // Mirroring swaps the texture coordinates and not the corners, so vertex 0 stays on the left
    // but samples the picture's right side.
    if (mirrored) {
      EXPECT_GT(first.u, second.u);
    } else {
      EXPECT_LT(first.u, second.u);
    }
    // Entry 0 is opaque, the older ones fainter.
    EXPECT_EQ(draws.back().vertex<quad_vertex_t>(0).diffuse >> 24, 255u);
    EXPECT_LT(draws.front().vertex<quad_vertex_t>(0).diffuse >> 24, 255u);
    // 1024 × the interface scale high, as wide as the picture's aspect.
    const QuadRect r = cut->entry_rect(0);
    EXPECT_FLOAT_EQ(r.bottom - r.top, 1024.0f * cut->interface_scale);
    // The 16 × 8 file is twice as wide as it is high, hence 2 × 1024 = 2048.
    EXPECT_FLOAT_EQ(r.right - r.left, 2048.0f * cut->interface_scale);
    delete cut;
  }
}

TEST_F(CutInPicture, ALongFrameShiftsTheTrailOncePerTick) {
  app_->viewport = D3DVIEWPORT9{0, 0, 1280, 720, 0, 1};
  efEffect::CCutIn* cut = Make(10, -1);
  EXPECT_TRUE(cut->Update(0.0));
  const float start = cut->trail_positions[0].y;
  // 0.05 s is short of the first tick at 1/15 s, so nothing has shifted yet.
  EXPECT_TRUE(Step(*cut, 0.05));
  EXPECT_EQ(cut->trail_positions[1].y, start);
  EXPECT_TRUE(Step(*cut, 0.25));  // passes 1/15, 2/15, 3/15 and 4/15
  // The clock is now at 0.3 s, four ticks on. Entry 0 takes its new position before the shifts, so
  // entries 1 to 4 are copies of it, and the start that was in entry 1 has moved to entry 5.
  EXPECT_EQ(cut->trail_positions[4].y, cut->trail_positions[0].y);
  EXPECT_EQ(cut->trail_positions[5].y, start);
  delete cut;
}

TEST_F(CutInPicture, TheFactoriesReadTheirNumberVariantFacingAndCues) {
  struct row_t {
    int id;
    std::uint32_t value, flag;
    float facing;
    const char* name;
    bool mirrored;
    std::uint32_t mask;
    const char* cue;
  };
  // 557 reads its value as an integer, while 406 truncates floats: 5.7 and 1.9 become 5 and 1,
  // giving cutin05b. 652 keeps the letter a although its flag holds 9. For 406 and 652 a facing
  // below zero mirrors, even -0.5.
  for (const row_t& r : {row_t{555, 0, 0, 0.0f, "effect\\cut010", false, 1, "ef720"},
                         {556, 0, 0, 0.0f, "effect\\cut020", false, 1, "ef720"},
                         {557, 1234, 0, 0.0f, "effect\\cut1234", false, 1, "ef720"},
                         {406, Word(5.7f), Word(1.9f), -2.0f, "effect\\cutin05b", true, 2, "ef720"},
                         {406, Word(5.0f), Word(-1.0f), -0.5f, "effect\\cut005", true, 2, "ef720"},
                         {585, Word(12.0f), Word(3.0f), 1.0f, "effect\\cutin12d", false, 2, "ef70z2"},
                         {652, Word(300.0f), Word(9.0f), -1.0f, "effect\\cutin300a", true, 2, "ef720"}}) {
    // Six of the seven rows expect ef720, so a mark left by one row would satisfy the next.
    clear_sound_cue_map();
    EXPECT_EQ(Play(r.id, kScreenCentre, 1.5f, r.value, r.flag, 0, r.facing), nullptr) << r.id;
    efEffect::CCutIn* cut = Only<efEffect::CCutIn>();
    ASSERT_NE(cut, nullptr) << r.id;
    EXPECT_EQ(cut->name, r.name) << r.id;
    EXPECT_EQ(cut->mirrored, r.mirrored) << r.id;
    EXPECT_EQ(cut->update_mask, r.mask) << r.id;
    EXPECT_EQ(cut->layer, 8) << r.id;
    EXPECT_FALSE(IsSoundCueFree(r.cue)) << r.id;
    if (r.id == 406 || r.id == 652) {
      EXPECT_EQ(cut->trail_scales[0].x, 1.5f) << r.id;
    }
    ClearAllEffects();
  }
}

TEST_F(CutInPicture, AScaleThatIsNotFiniteLogsItsIdAndMakesNothing) {
  texture_test::LogRecorder log;
  // The number and variant are valid, so the scale alone can cause the refusal.
  Play(406, kScreenCentre, std::nanf(""), Word(5.0f), Word(1.0f));
  EXPECT_TRUE(log.Contains("effect 406: a position or scale"));
  EXPECT_TRUE(Registered<efEffect::CCutIn>().empty());
}

}  // namespace
