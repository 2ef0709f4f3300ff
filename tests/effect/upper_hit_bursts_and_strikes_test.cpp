// The upper-hit bursts and strikes: the white sparks' angles and start delays, the dash's smoke, the
// lightning dash's bomb row with its bounded count and the volt it hands back, and the thunder strike
// whose flash and bolts wait for the delay while its cues and burst do not.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/twinkle_bomb_and_upper_hits.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

// Plays each strike once and inspects what exists straight after the request, with no update in
// between, so start delays still show as negative ages on billboards and negative times on
// effects. Float parameters travel as 32-bit words, packed by strike_word. Most requests return
// null and leave their pieces to the registry; the lightning dash returns a volt that the test
// must delete. ClearAllEffects ends each table row so that one row's pieces are not counted in the
// next.
const D3DXVECTOR3 kBurstStruck(0, 1, 4);
constexpr float kPi = 3.14159265f;

// Keeps the bit pattern rather than the value: 5.0f becomes 0x40A00000, where an ordinary
// conversion would give the integer 5.
std::uint32_t strike_word(float value) { return std::bit_cast<std::uint32_t>(value); }

using UpperHitBurstsAndStrikes = effect_fixture::CatalogueEnv;

TEST_F(UpperHitBurstsAndStrikes, TheBurstsShootTwelveSparksAtTheirAngleStartedUpToAFifthOfASecondLate) {
  struct row_t {
    int id;
    float side;
    float angle;
    std::size_t smokes;
    double spread;
  };
  // Side -1 mirrors the angle, as 130 and 150 show with plus and minus 25 degrees, and side 0
  // flattens it to 0. Strike 135 differs from the others: straight down, four smokes, half the
  // delay spread and no shock rings.
  for (const row_t& r : {row_t{130, 1.0f, 25.0f * kPi / 180.0f, 1, 0.2},
                         {150, -1.0f, -25.0f * kPi / 180.0f, 1, 0.2},
                         {132, 1.0f, 115.0f * kPi / 180.0f, 0, 0.2},
                         {135, -1.0f, -kPi / 2.0f, 4, 0.1},
                         {132, 0.0f, 0.0f, 0, 0.2}}) {
    EXPECT_EQ(Play(r.id, kBurstStruck, 1.0f, strike_word(5.0f), 0, 0, r.side), nullptr);
    std::size_t sparks = 0;
    for (const CBillboard* b : Held(5)) {
      // Sparks are recognised as pure white with an alpha of at least 160; other billboards on the
      // layer are passed over.
      if (b->base.colour >> 24 < 160 || (b->base.colour & 0xFFFFFFu) != 0xFFFFFFu) continue;
      ++sparks;
      EXPECT_NEAR(b->base.angle, r.angle, 1e-5f) << r.id;
      EXPECT_LE(b->age, 0.0);
      EXPECT_GE(b->age, -r.spread);
    }
    EXPECT_EQ(sparks, 12u) << r.id;
    EXPECT_EQ(Registered<efEffect::CSmoke>().size(), r.smokes) << r.id;
    for (const efEffect::CSmoke* smoke : Registered<efEffect::CSmoke>()) EXPECT_DOUBLE_EQ(smoke->time, 0.2);
    EXPECT_EQ(Registered<CEffectModel>().size(), r.id == 135 ? 0u : 2u) << "the two shock rings";
    EXPECT_FALSE(IsSoundCueFree("ef061"));
    ClearAllEffects();
  }
}

TEST_F(UpperHitBurstsAndStrikes, TheLightningDashRowsABombPerThreeUnitsAsManyAsARequestHoldsAndHandsBackItsVolt) {
  struct row_t {
    float length;
    std::size_t bombs;
    bool logged;
  };
  // The length is divided by 3 and rounded down: 2.9 gives 0, 9.5 gives 3, 200 gives 66. A huge
  // length is cut to the cap and logged. A length that is not a number is logged too and gives no
  // bombs, yet the rings and the volt are still made.
  for (const row_t& r : {row_t{2.9f, 0, false},
                         {9.5f, 3, false},
                         {200.0f, 66, false},
                         // Five pieces a bomb at its fullest.
                         {1e30f, static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce / 5), true},
                         {std::numeric_limits<float>::quiet_NaN(), 0, true}}) {
    for (int id : {136, 153}) {
      texture_test::LogRecorder log;
      CEffect* made = Play(id, kBurstStruck, 1.0f, strike_word(r.length), 0, 0, 1.0f);
      auto* volt = dynamic_cast<efEffect::CLightningVolt*>(made);
      ASSERT_TRUE(volt) << id << " " << r.length;
      EXPECT_EQ(Registered<efEffect::CTwinkleBom>().size(), r.bombs) << r.length;
      // Starts at 0 and keeps the smallest time, that of the bomb due last. Bombs follow each
      // other by 0.04 s, so three of them reach -0.08.
      double latest = 0.0;
      for (const efEffect::CTwinkleBom* bomb : Registered<efEffect::CTwinkleBom>())
        latest = std::min(latest, bomb->time);
      // The count is unsigned, so with no bombs the subtraction below would wrap to an enormous
      // number.
      if (r.bombs > 0) {
        EXPECT_NEAR(latest, -0.04 * static_cast<double>(r.bombs - 1), 1e-9);
      }
      EXPECT_EQ(Registered<CEffectModel>().size(), 4u) << "the four facing rings";
      EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":") != std::string::npos, r.logged) << log.text();
      delete volt;
      ClearAllEffects();
    }
  }
}

TEST_F(UpperHitBurstsAndStrikes, TheThunderStrikeDelaysItsFlashAndBoltsButNotItsCuesOrItsBurst) {
  EXPECT_EQ(Play(151, kBurstStruck, 2.0f, strike_word(10.0f), strike_word(0.5f), 0, 1.0f), nullptr);
  const std::vector<CLightningRun*> bolts = Registered<CLightningRun>();
  ASSERT_EQ(bolts.size(), 11u) << "eight branches and three main bolts";
  std::size_t drawn_over = 0;
  for (const CLightningRun* bolt : bolts) {
    // The delay of 0.5 is exact in binary, so waiting pieces can be matched by equality, here and
    // for the flash below.
    EXPECT_DOUBLE_EQ(bolt->time, -0.5);
    EXPECT_FLOAT_EQ(bolt->start.x, kBurstStruck.x + 2.0f) << "the impact two halves of the scale aside";
    EXPECT_FLOAT_EQ(bolt->start.z, kBurstStruck.z - 1.0f);
    if (!bolt->depth_test) ++drawn_over;
  }
  EXPECT_EQ(drawn_over, 8u) << "only the branches are drawn over everything";
  std::size_t late_flash = 0;
  for (const CBillboard* b : Held(5))
    if (b->age == -0.5) ++late_flash;
  EXPECT_EQ(late_flash, 3u) << "the shine flash";
  EXPECT_FALSE(IsSoundCueFree("ef153"));
  EXPECT_FALSE(IsSoundCueFree("ef931"));
  EXPECT_FALSE(IsSoundCueFree("ef933")) << "the impact burst's cue";
  // Smoke and shock rings belong to the impact burst and are already present, although the bolts
  // are still waiting.
  EXPECT_EQ(Registered<efEffect::CSmoke>().size(), 1u);
  EXPECT_EQ(Registered<CEffectModel>().size(), 2u);
}

TEST_F(UpperHitBurstsAndStrikes, TheStonesFlyOntoACircleThroughTheStruckPoint) {
  EXPECT_EQ(Play(134, kBurstStruck, 1.0f), nullptr);
  std::size_t stones = 0;
  for (const CBillboard* b : Held(5)) {
    // The stones have no type of their own, so their exact colour separates them from the rest of
    // layer 5.
    if (b->base.colour != 0xC86464C8u) continue;
    ++stones;
    EXPECT_EQ(b->base.position, kBurstStruck);
    EXPECT_GE(b->age, -0.2);
    EXPECT_LE(b->age, 0.0);
  }
  EXPECT_EQ(stones, 12u);
  EXPECT_FALSE(IsSoundCueFree("ef803"));
}

TEST_F(UpperHitBurstsAndStrikes, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {130, 132, 134, 135, 136, 151}) {
    texture_test::LogRecorder log;
    // A bad position refuses the whole request, even for 136, which still returns its volt when
    // only the length is bad.
    EXPECT_EQ(Play(id, D3DXVECTOR3(0, nan, 0)), nullptr);
    EXPECT_EQ(Play(id, kBurstStruck, 1.0f, 0, 0, 0, nan), nullptr);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // The batchers are registered effects themselves, so equal counts mean that nothing but
    // batchers remains.
    EXPECT_EQ(Registered<CEffect>().size(), Registered<CVertexMgr>().size()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    ClearAllEffects();
  }
}

}  // namespace
