// The counts a command value or scale asks of an effect, at and past their caps: the railgun's
// volleys (one each 0.2 s over 0.9 of its life) and the ice needles' row (one needle each 5 of the
// scale) follow the value up to their most and no further, with one line naming the cut; a row of no
// needles ends.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue_fixture.h"
#include "effect/lightning.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class CappedCounts : public effect_fixture::CatalogueEnv {};

struct railgun_case_t {
  float life;
  std::size_t volleys;
  bool cut;
};

TEST_F(CappedCounts, TheRailgunFiresAVolleyEachFifthOfASecondUpToItsMost) {
  const std::size_t most = kMostRailgunVolleys;
  const railgun_case_t cases[] = {
      {0.1f, 1, false},    {1.0f, 4, false},     {10.0f, 45, false}, {28.5f, most, false},
      {30.0f, most, true}, {1.0e6f, most, true}, {kInf, most, true},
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

TEST_F(CappedCounts, ARowOfNoNeedlesEndsAtOnce) {
  auto* row = new efEffect::CIceNeedle2(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 3.5f, 0);
  EXPECT_GE(Drive(row, 0.05, 60.0), 0.0);
  EXPECT_TRUE(Registered<efEffect::CIceNeedle2>().empty());
}

}  // namespace
