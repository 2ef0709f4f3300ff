// The combo burst: what its first frames make and when, a long frame that never passes four narrow
// and three wide bands, its end at 0.4 s, and the colours of ids 178, 179 and 331 by key, made to run
// through the system pause.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kComboStruck(2, 0, -1);

class ComboBurst : public effect_fixture::CatalogueEnv {
 protected:
  // The refused-key notice is given once and then stays silent across effects, so it is reset here
  // to let a later test see its first line again.
  void TearDown() override {
    sorvane::effect::catalogue::reset_kind_notices();
    CatalogueEnv::TearDown();
  }
};

TEST_F(ComboBurst, TheFirstStreakComesAtPointZeroTwoTheFirstWideBandAtPointZeroSevenTheFirstNarrowAtPointOne) {
  // Made directly with new, so the test owns the burst and deletes it itself. Layer 5 is where its
  // disc and streaks are then looked up.
  auto* combo = new efEffect::CCombo(&kComboStruck, 0x64C86432u, 0x78C83232u, false, 5, 1.0f);
  ASSERT_EQ(Held(5).size(), 1u) << "the flash disc";
  const CBillboard* disc = Held(5).front();
  EXPECT_EQ(disc->base.colour, 0xFFC86432u);
  // The struck point has y 0, so the whole 0.3 is the lift the burst gives its disc.
  EXPECT_FLOAT_EQ(disc->base.position.y, 0.3f);
  EXPECT_TRUE(Step(*combo, 0.0));
  EXPECT_EQ(Held(5).size(), 1u) << "nothing at dt 0";
  EXPECT_TRUE(Step(*combo, 0.02));
  EXPECT_EQ(Held(5).size(), 2u) << "one streak";
  EXPECT_EQ(Held(5).back()->base.colour & 0xFFFFFFu, 0xC83232u);
  EXPECT_TRUE(Registered<CEffectModel>().empty());
  // The steps add up: 0.02 + 0.05 reaches 0.07 s, enough for a wide band but short of the first
  // narrow one at 0.1 s.
  EXPECT_TRUE(Step(*combo, 0.05));
  EXPECT_EQ(combo->bands_made, 1u);
  EXPECT_EQ(combo->rings_made, 0u);
  ASSERT_EQ(Registered<CEffectModel>().size(), 1u);
  EXPECT_EQ(Registered<CEffectModel>().front()->base.outer_colour, 0x4BC83232u) << "0x78 × 0.625";
  EXPECT_TRUE(Step(*combo, 0.03));
  EXPECT_EQ(combo->rings_made, 1u);
  ASSERT_EQ(Registered<CEffectModel>().size(), 2u);
  EXPECT_EQ(Registered<CEffectModel>().back()->base.outer_colour, 0x50C86432u) << "0x64 × 0.8";
  delete combo;
}

TEST_F(ComboBurst, OneLongFrameMakesSeveralBandsButNeverMoreThanFourAndThreeAndTheBurstEndsAtPointFour) {
  auto* combo = new efEffect::CCombo(&kComboStruck, 0x64C86432u, 0x78C83232u, false, 5, 1.0f);
  EXPECT_TRUE(Step(*combo, 0.0));
  // By 0.25 s all three wide bands are due but only two of the four narrow ones, so one step has
  // to catch up on several at once.
  EXPECT_TRUE(Step(*combo, 0.25));
  EXPECT_EQ(combo->rings_made, 2u);
  EXPECT_EQ(combo->bands_made, 3u);
  // This step runs to 0.75 s, well past the end, yet the two narrow bands still owed are made
  // before the burst reports that it is over. A false result does not free it, so its counts can
  // still be read.
  EXPECT_FALSE(Step(*combo, 0.5));
  EXPECT_EQ(combo->rings_made, 4u);
  EXPECT_EQ(combo->bands_made, 3u);
  EXPECT_EQ(Registered<CEffectModel>().size(), 7u);
  delete combo;
  // Steps of 1/64 s add up exactly in binary: 25 of them give 0.390625, still below 0.4, and the
  // 26th gives 0.40625, which allows an exact comparison.
  const double ended =
      Drive(new efEffect::CCombo(&kComboStruck, 0x64C86432u, 0x78C83232u, false, 5, 0.0f), 1.0 / 64.0, 2.0);
  EXPECT_DOUBLE_EQ(ended, 0.40625) << "size 0 still runs its course, to the frame that passes 0.4 s";
}

TEST_F(ComboBurst, TheFactoriesColourTheBurstByIdOrKeyAndRunItThroughThePause) {
  struct row_t {
    int id;
    float key;
    std::uint32_t ring, streak;
    bool logged;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Row order matters at the end: the same NaN key comes twice, and only the first may log. Keys
  // 0, 7 and NaN share one pair of colours, while 3.9 gets its own.
  for (const row_t& r : {row_t{178, 0.0f, 0x64C86432u, 0x78C83232u, false},
                         {179, 0.0f, 0x646464C8u, 0x783232C8u, false},
                         {331, 3.9f, 0x6464FA14u, 0x78145014u, false},
                         {331, 0.0f, 0x646464C8u, 0x786464C8u, false},
                         {331, 7.0f, 0x646464C8u, 0x786464C8u, false},
                         {331, nan, 0x646464C8u, 0x786464C8u, true},
                         {331, nan, 0x646464C8u, 0x786464C8u, false}}) {
    texture_test::LogRecorder log;
    // The key travels as the float's bits, not as a converted integer. The factory returns null,
    // so the burst is fetched from the registry.
    EXPECT_EQ(Play(r.id, kComboStruck, 1.0f, std::bit_cast<std::uint32_t>(r.key)), nullptr);
    auto* combo = Only<efEffect::CCombo>();
    ASSERT_TRUE(combo) << r.id;
    EXPECT_EQ(combo->ring_colour, r.ring) << r.id << " " << r.key;
    EXPECT_EQ(combo->streak_colour, r.streak) << r.id << " " << r.key;
    // The burst itself carries the mask, while the global flag must read false once the factory
    // has returned.
    EXPECT_EQ(combo->update_mask, 2u);
    EXPECT_EQ(combo->particle_layer, 5);
    EXPECT_FALSE(g_effectMask2Flag);
    EXPECT_FALSE(IsSoundCueFree("ef802"));
    EXPECT_FALSE(IsSoundCueFree("ef109"));
    EXPECT_EQ(log.text().find("effect 331:") != std::string::npos, r.logged) << log.text();
    ClearAllEffects();
  }
}

TEST_F(ComboBurst, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int id : {178, 179, 331}) {
    texture_test::LogRecorder log;
    // Position and scale are spoilt in separate requests, one with infinity and one with NaN.
    Play(id, D3DXVECTOR3(inf, 0, 0));
    Play(id, kComboStruck, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(Registered<efEffect::CCombo>().empty()) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
  }
}

}  // namespace
