// The counts a command value or scale asks of an effect, at and past their caps: the railgun's
// volleys (one each 0.2 s over 0.9 of its life) and the ice needles' row (one needle each 5 of the
// scale) follow the value up to their most and no further, with one line naming the cut; a row of no
// needles ends. Every count an effect makes at once follows the value until its pieces would pass what
// one request may hold, and a count met one step at a time only until its counter is full.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/falling_petals.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue_fixture.h"
#include "effect/lightning.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class CappedCounts : public effect_fixture::CatalogueEnv {
 protected:
  // The pieces registered and held right after a play of the id with the value.
  static std::size_t PiecesMade(int id, float value) {
    CEffect* kept = Play(id, D3DXVECTOR3(0, 1, 0), 1.0f, std::bit_cast<std::uint32_t>(value));
    const std::size_t made = Registered<CEffect>().size() + HeldEverywhere();
    delete kept;
    ClearAllEffects();
    return made;
  }
};

struct railgun_case_t {
  float life;
  std::size_t volleys;
  bool cut;
};

TEST_F(CappedCounts, TheRailgunFiresAVolleyEachFifthOfASecondUpToItsMost) {
  const auto most = static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce / kRailgunVolleyPieces);
  const railgun_case_t cases[] = {
      {0.1f, 1, false},    {1.0f, 4, false},     {10.0f, 45, false}, {28.5f, 128, false},
      {30.0f, 135, false}, {1.0e6f, most, true}, {kInf, most, true},
  };
  for (const railgun_case_t& c : cases) {
    texture_test::LogRecorder log;
    for (const int id : {104, 384}) {
      CEffect* kept = Play(id, D3DXVECTOR3(0, 1, 0), 1.0f, std::bit_cast<std::uint32_t>(c.life));
      // Eight bolts a volley.
      EXPECT_EQ(Registered<CLightningRun>().size(), 8 * c.volleys) << id << " " << c.life;
      delete kept;
      ClearAllEffects();
    }
    const bool logged = log.text().find("a railgun volley count") != std::string::npos;
    EXPECT_EQ(logged, c.cut) << c.life;
  }
}

TEST_F(CappedCounts, ARailgunOfNoWidthStreamsNoInfiniteTextureCoordinate) {
  delete Play(104, D3DXVECTOR3(0, 1, 0), 0.0f, std::bit_cast<std::uint32_t>(1.0f));
  ASSERT_FALSE(Held(5).empty());
  for (const CBillboard* b : Held(5)) {
    EXPECT_TRUE(std::isfinite(b->base.rect.v1));
    EXPECT_TRUE(std::isfinite(b->base.rect.u1));
  }
  ClearAllEffects();
}

struct needle_case_t {
  float scale;
  std::uint32_t needles;
  bool cut;
};

TEST_F(CappedCounts, TheIceNeedlesRaiseOneEachFiveOfTheScaleUpToWhatARowCounts) {
  const auto most = static_cast<std::uint32_t>(kMostIceNeedles);
  const needle_case_t cases[] = {
      {0.0f, 1, false},    {9.9f, 1, false},        {100.0f, 20, false},   {324.0f, 64, false},
      {325.0f, 65, false}, {1.0e6f, 200000, false}, {3.0e38f, most, true},
  };
  for (const needle_case_t& c : cases) {
    texture_test::LogRecorder log;
    SpawnEffect190(D3DXVECTOR3(0, 0, 0), c.scale, 0.0f);
    efEffect::CIceNeedle2* row = Only<efEffect::CIceNeedle2>();
    ASSERT_NE(row, nullptr) << c.scale;
    EXPECT_EQ(row->count, c.needles) << c.scale;
    EXPECT_FLOAT_EQ(row->length, 0.5f * static_cast<float>(c.needles) + 3.0f) << c.scale;
    EXPECT_EQ(log.text().find("a needle count") != std::string::npos, c.cut) << c.scale;
    ClearAllEffects();
  }
}

// A count made at once: its value for n units, the pieces one unit makes and the line of its cut.
struct at_once_t {
  int id;
  std::int64_t pieces_each;
  float (*value)(std::int64_t n);
  const char* line;
};

TEST_F(CappedCounts, ACountMadeAtOnceFollowsItsValueUntilItsPiecesPassWhatARequestHolds) {
  const at_once_t counts[] = {
      {154, 5, [](std::int64_t n) { return static_cast<float>(n); }, "a flash count"},
      {136, 5, [](std::int64_t n) { return 3.0f * static_cast<float>(n) + 1.0f; }, "the bomb count"},
      {216, 5, [](std::int64_t n) { return 0.2f * static_cast<float>(n) + 0.1f; }, "a breath's stream count"},
      // Five fans of streams.
      {462, 25, [](std::int64_t n) { return 0.2f * static_cast<float>(n) + 0.1f; }, "a breath's stream count"},
      {228, 16, [](std::int64_t n) { return static_cast<float>(n); }, "a slash count"},
      {229, 32, [](std::int64_t n) { return static_cast<float>(n); }, "a slash count"},
      {280, 1, [](std::int64_t n) { return 0.1f * static_cast<float>(n) + 0.05f; }, "swirl count"},
  };
  for (const at_once_t& c : counts) {
    const std::int64_t most = sorvane::effect::catalogue::kMostPiecesAtOnce / c.pieces_each;
    const std::size_t one = PiecesMade(c.id, c.value(1));
    const std::size_t each = PiecesMade(c.id, c.value(2)) - one;
    ASSERT_GT(each, 0u) << c.id;
    // Past the old cap of 64 (1024 swirls) the count is made whole; far past the bound it is cut there.
    for (const std::int64_t n : {std::int64_t{65}, std::int64_t{1025}, most}) {
      if (n > most) continue;
      texture_test::LogRecorder log;
      EXPECT_EQ(PiecesMade(c.id, c.value(n)), one + static_cast<std::size_t>(n - 1) * each) << c.id << " " << n;
      EXPECT_EQ(log.text().find(c.line), std::string::npos) << c.id << " " << n;
    }
    texture_test::LogRecorder log;
    EXPECT_EQ(PiecesMade(c.id, 1.0e9f), one + static_cast<std::size_t>(most - 1) * each) << c.id;
    EXPECT_NE(log.text().find(c.line), std::string::npos) << c.id;
    // What one unit makes at once stays within the pieces it is counted for.
    EXPECT_LE(static_cast<std::int64_t>(each), c.pieces_each) << c.id;
  }
}

TEST_F(CappedCounts, TheRevivalSparklesTheGodPowerRingsAndThePetalsFollowTheirCountPastTheOldCaps) {
  for (const int id : {25, 317}) {
    delete Play(id, D3DXVECTOR3(0, 0, 0), 1.0f, std::bit_cast<std::uint32_t>(65.0f));
    ASSERT_NE(Only<efEffect::CRevival>(), nullptr) << id;
    EXPECT_EQ(Only<efEffect::CRevival>()->spark_count, 65) << id;
    ClearAllEffects();
  }
  efEffect::NewCGodPower(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 1.0f, 65);
  ASSERT_NE(Only<efEffect::CGodPower>(), nullptr);
  EXPECT_DOUBLE_EQ(Only<efEffect::CGodPower>()->charge_time, 0.15 * 65);
  ClearAllEffects();
  // Thirteen petals a shower for each of the scale: the petals come ten each 0.01 s, so the count is
  // bounded only by what a shower counts.
  SpawnEffect392(D3DXVECTOR3(0, 0, 0), 100.0f, 0.0f);
  for (const efEffect::CSakura* shower : Registered<efEffect::CSakura>()) EXPECT_EQ(shower->petal_count, 1300);
  EXPECT_EQ(Registered<efEffect::CSakura>().size(), 2u);
  ClearAllEffects();
}

TEST_F(CappedCounts, ARowOfNoNeedlesEndsAtOnce) {
  auto* row = new efEffect::CIceNeedle2(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 3.5f, 0);
  EXPECT_GE(Drive(row, 0.05, 60.0), 0.0);
  EXPECT_TRUE(Registered<efEffect::CIceNeedle2>().empty());
}

}  // namespace
