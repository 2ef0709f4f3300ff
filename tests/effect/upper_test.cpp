// The upper: its bands and streaks and its end at the 60th streak, a long frame, a height factor of
// 0, the rainbow running on across uppers (and black staying black off layer 5), moving it, the
// factories' colours, words and pairs; and every id of the upper family run to its end, leaving the
// registry, the live counts and the pictures' references as they were.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "device/texture/d3d_texture.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

// Checks the upper effect on three levels: constructed directly and stepped, made through the
// catalogue ids, and run to the end through the registry. An upper emits bands, which are models,
// and streaks, which are billboards on its particle layer; both outlive it, so they can be counted
// after it is deleted. The rainbow position is shared by every upper and survives them, which is
// why the fixture resets it around each test. Float parameters go through upper_word as raw bits.
const D3DXVECTOR3 kRising(3, 0, 1);

// The catalogue takes its words as raw 32-bit values, so 1.5f must arrive as 0x3FC00000 and not as
// the integer 1.
std::uint32_t upper_word(float value) { return std::bit_cast<std::uint32_t>(value); }

// Resets the rainbow before a test as well as after it, so that expected colours can be counted
// from index 0 whatever ran earlier; the kind notices are reset on the way out. Made ignores what
// Play returns and looks the upper up in the registry, which gives null if the request made none.
// An earlier upper must therefore be gone before Made is called again.
class Upper : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    reset_upper_rainbow();
  }
  void TearDown() override {
    reset_upper_rainbow();
    sorvane::effect::catalogue::reset_kind_notices();
    CatalogueEnv::TearDown();
  }
  static efEffect::CUpper* Made(int id, float scale = 1.0f, std::uint32_t value = 0, std::uint32_t flag = 0,
                                int kind = 0) {
    Play(id, kRising, scale, value, flag, kind);
    return Only<efEffect::CUpper>();
  }
};

TEST_F(Upper, AnUpperStacksABandEveryPointZeroFiveAndEndsWithItsSixtiethStreakAtPointThree) {
  auto* upper = new efEffect::CUpper(kRising, 1.0f, 0xC8C85032u, 0.0f, false, 5);
  EXPECT_FLOAT_EQ(upper->height, 1.0f) << "a height factor of 0 counts as 1";
  // Frames of 1/64 s add up exactly: the frame that passes 0.3 s ends it.
  const double ended = Drive(upper, 1.0 / 64.0, 2.0);
  // 19/64 is 0.296875, still short of 0.3, and 20/64 is 0.3125. By then six intervals of 0.05 s
  // have passed, each worth one band and ten streaks.
  EXPECT_DOUBLE_EQ(ended, 0.3125);
  EXPECT_EQ(Registered<CEffectModel>().size(), 6u);
  EXPECT_EQ(Held(5).size(), 60u);
  for (const CEffectModel* band : Registered<CEffectModel>()) {
    // 0xC8 is 200, and 200 times 0.8 is 160, or 0xA0; the colour bits stay as they were.
    EXPECT_EQ(band->base.outer_colour, 0xA0C85032u) << "the alpha times 0.8";
    // A band is 4 high per unit of the height factor: 4 here, and 8 for the factor of 2 in the
    // next test.
    EXPECT_FLOAT_EQ(band->base.scale.y, 4.0f);
  }
  for (const CBillboard* streak : Held(5)) EXPECT_EQ(streak->base.colour, 0xC8C85032u);
}

TEST_F(Upper, ALongFrameEmitsManyStreaksButEndsAtTheSixtieth) {
  auto* upper = new efEffect::CUpper(kRising, 1.0f, 0xC8C85032u, 2.0f, true, 5);
  EXPECT_FALSE(IsSoundCueFree("ef064"));
  EXPECT_TRUE(Step(*upper, 0.0));
  // At ten streaks per 0.05 s a full second would be worth 200, so this shows that the limit holds
  // inside a single update and not just between frames.
  EXPECT_FALSE(Step(*upper, 1.0));
  EXPECT_EQ(upper->streaks_emitted, 60);
  EXPECT_EQ(Held(5).size(), 60u);
  for (const CEffectModel* band : Registered<CEffectModel>()) EXPECT_FLOAT_EQ(band->base.scale.y, 8.0f);
  const D3DXVECTOR3 moved(9, 9, 9);
  // Step returning false does not free the upper, so it can still be moved and then has to be
  // deleted here.
  upper->SetPosition(&moved);
  EXPECT_EQ(upper->position, moved);
  delete upper;
}

TEST_F(Upper, TheRainbowRunsOnAcrossUppersAndBlackOffLayerFiveStaysBlack) {
  efEffect::CUpper* first = Made(85);
  ASSERT_TRUE(first);
  EXPECT_TRUE(Step(*first, 0.0));
  EXPECT_TRUE(Step(*first, 0.1));  // two bands, twenty streaks
  // Deleting the upper leaves its two bands and twenty streaks in place, which is why the totals
  // below cover both uppers.
  delete first;
  efEffect::CUpper* second = Made(85);
  ASSERT_TRUE(second);
  EXPECT_TRUE(Step(*second, 0.0));
  EXPECT_TRUE(Step(*second, 0.05));  // one band, ten streaks
  const std::vector<CEffectModel*> bands = Registered<CEffectModel>();
  ASSERT_EQ(bands.size(), 3u);
  // The third band belongs to the second upper and takes index 2, so the sequence did not restart.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(bands[i]->base.outer_colour, 0xA0000000u | kUpperRainbow[i]) << i;
  const std::vector<CBillboard*> streaks = Held(5);
  ASSERT_EQ(streaks.size(), 30u);
  // Streaks have their own cursor, wrapping after seven colours: the second upper's first streak
  // is number 20 and takes index 6.
  for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(streaks[i]->base.colour, 0xC8000000u | kUpperRainbow[i % 7]) << i;
  delete second;
  ClearAllEffects();
  efEffect::CUpper* black = Made(86);
  ASSERT_TRUE(black);
  EXPECT_TRUE(Step(*black, 0.0));
  EXPECT_TRUE(Step(*black, 0.05));
  for (const CBillboard* streak : Held(2)) EXPECT_EQ(streak->base.colour, 0xC8000000u);
  // The cursor counts on without wrapping, and stays at the 30 streaks drawn by the two rainbow
  // uppers.
  EXPECT_EQ(upper_streak_cursor(), 30u) << "black does not take colours";
  delete black;
}

TEST_F(Upper, TheFactoriesPickTheirColoursLayersAndWords) {
  struct row_t {
    int id;
    std::uint32_t colour;
    int layer;
  };
  for (const row_t& r : {row_t{41, 0xC8C85032u, 5},
                         {44, 0xC83232C8u, 5},
                         {45, 0xC8FFFFFFu, 5},
                         {148, 0xC8FFFFFFu, 5},
                         {638, 0xC832C832u, 5},
                         {639, 0xC8C83232u, 2},
                         {353, 0xC864F064u, 5}}) {
    efEffect::CUpper* upper = Made(r.id);
    ASSERT_TRUE(upper) << r.id;
    EXPECT_EQ(upper->colour, r.colour) << r.id;
    EXPECT_EQ(upper->particle_layer, r.layer) << r.id;
    ClearAllEffects();
  }
  // The word here is 1.0, so 350 makes no upper; the run over the whole family passes 0.0 for this
  // reason.
  EXPECT_EQ(Made(350, 1.0f, upper_word(1.0f)), nullptr) << "only a first word of 0.0";
  CEffect* enchant = Play(372, kRising, 2.0f, upper_word(0.0f), upper_word(1.5f));
  auto* sparks = dynamic_cast<efEffect::CEffectEnchant*>(enchant);
  ASSERT_TRUE(sparks);
  // The second word multiplies the scale, 2 times 1.5, and also becomes the upper's height.
  EXPECT_FLOAT_EQ(sparks->scale, 3.0f);
  EXPECT_EQ(sparks->colour, 0x64000000u);
  ASSERT_TRUE(Only<efEffect::CUpper>());
  EXPECT_FLOAT_EQ(Only<efEffect::CUpper>()->height, 1.5f);
  delete enchant;
  ClearAllEffects();
  // With a first word other than 0.0, 372 still returns its sparks but leaves the upper out.
  enchant = Play(372, kRising, 2.0f, upper_word(1.0f), upper_word(1.5f));
  EXPECT_TRUE(dynamic_cast<efEffect::CEffectEnchant*>(enchant));
  EXPECT_TRUE(Registered<efEffect::CUpper>().empty());
  delete enchant;
  ClearAllEffects();
  Play(458, kRising, 2.0f);
  EXPECT_EQ(Registered<efEffect::CUpper>().size(), 2u);
  ClearAllEffects();
  Play(460, kRising, 1.0f);
  std::size_t late = 0;
  for (const efEffect::CUpper* upper : Registered<efEffect::CUpper>()) {
    EXPECT_EQ(upper->particle_layer, 2);
    // Waiting uppers have a negative time; the threshold of -0.5 catches the pair at -0.6 and
    // passes over the earlier ones.
    if (upper->time < -0.5) ++late;
  }
  EXPECT_EQ(Registered<efEffect::CUpper>().size(), 6u);
  EXPECT_EQ(late, 2u) << "the third pair 0.6 s late";
}

TEST_F(Upper, Id653PairsAComboAndAnUpperThroughThePauseByKindAndHandsBackItsEnchantment) {
  struct row_t {
    int kind;
    std::uint32_t upper, streak;
    bool logged;
  };
  // Kinds 9 and -3 both fall back to the colours of kind 2, but only 9 is logged.
  for (const row_t& r : {row_t{1, 0xC8C86432u, 0x78C83232u, false},
                         {7, 0xC86464C8u, 0x783232C8u, false},
                         {2, 0xC832C832u, 0x78145014u, false},
                         {9, 0xC832C832u, 0x78145014u, true},
                         {-3, 0xC832C832u, 0x78145014u, false}}) {
    texture_test::LogRecorder log;
    CEffect* made = Play(653, kRising, 3.0f, 0, 0, r.kind);
    auto* enchant = dynamic_cast<efEffect::CEffectEnchant*>(made);
    ASSERT_TRUE(enchant) << r.kind;
    // The enchantment borrows the upper's colour with its own alpha: 0xC8C86432 becomes
    // 0x64C86432.
    EXPECT_EQ(enchant->colour, (r.upper & 0xFFFFFFu) | 0x64000000u);
    auto* combo = Only<efEffect::CCombo>();
    auto* upper = Only<efEffect::CUpper>();
    ASSERT_TRUE(combo && upper);
    EXPECT_EQ(combo->ring_colour, enchant->colour);
    EXPECT_EQ(combo->streak_colour, r.streak);
    EXPECT_EQ(upper->colour, r.upper);
    EXPECT_FLOAT_EQ(upper->height, 1.0f);
    // The combo and the upper share one mask bit and the enchantment has another, so a pass that
    // selects one bit runs either the pair or the enchantment.
    EXPECT_EQ(combo->update_mask, 2u);
    EXPECT_EQ(upper->update_mask, 2u);
    EXPECT_EQ(enchant->update_mask, 1u);
    EXPECT_EQ(log.text().find("effect 653:") != std::string::npos, r.logged) << r.kind << log.text();
    delete made;
    ClearAllEffects();
  }
}

TEST_F(Upper, EveryIdOfTheFamilyRunsToItsEndLeavingNothingBehind) {
  for (const char* name :
       {"ball_02", "ball_03", "circle_02", "circle_04", "circle_11", "circle_18", "effect06", "effect09", "explo_00",
        "stone_01", "thunder_04", "spark_ball", "smoke_00", "shine_00", "hit1", "hit2", "circle_30"})
    WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  D3DTexture* held = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&held, "effect09"));
  // The baseline includes the test's own hold on the picture, so a reference that an effect fails
  // to give back shows up as a higher count after its id.
  const UINT references = held->RefCount();
  std::vector<int> ids{41, 42, 43, 44, 45, 85, 86, 148, 156, 178, 179, 331, 372, 458, 460, 587, 637, 638, 639, 653};
  for (int id = 130; id <= 136; ++id) ids.push_back(id);
  for (int id = 150; id <= 153; ++id) ids.push_back(id);
  for (int id = 350; id <= 354; ++id) ids.push_back(id);
  for (const int id : ids) {
    CEffect* kept = Play(id, kRising, 1.0f, upper_word(0.0f), upper_word(1.0f), 3, 1.0f);
    if (kept) {
      // The test deletes a kept effect itself after three seconds, so the owner flag is set before
      // the registry starts updating it; a deletion by the registry would make that a second one.
      kept->flags |= CEffect::kOwnerKept;
      kept->Register(1);
    }
    for (int frame = 0; frame < 60 * 3; ++frame) UpdateAllEffects(1.0 / 60.0);
    delete kept;
    // Two more seconds let the pieces that the kept effect had already emitted run out before the
    // check.
    for (int frame = 0; frame < 60 * 2; ++frame) UpdateAllEffects(1.0 / 60.0);
    ExpectNothingLeft(id);
    EXPECT_EQ(held->RefCount(), references) << id;
  }
  held->Release();
}

}  // namespace
