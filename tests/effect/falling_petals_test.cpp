// The falling petals: the showers of ids 392 and 393 and their counts, a shower of no petals, the pace
// of emission at 60 frames a second, the floor the petals settle on, a missing petal picture and
// refused requests.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/area_healing.h"
#include "effect/catalogue/falling_petals.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/vertex_mgr.h"

namespace {

const D3DXVECTOR3 kBlossomSpot(3, 1, 0);

// Layer 2 is where the showers put their petals, so the number held there is the petal count. It
// counts everything on that layer, so a test that plays a second id has to call ClearAllEffects
// first.
class FallingPetals : public effect_fixture::CatalogueEnv {
 protected:
  // Runs every registered shower at 60 frames a second until none is left; the petals made.
  static std::size_t RunShowers() {
    for (efEffect::CSakura* shower : Registered<efEffect::CSakura>()) Drive(shower, 1.0 / 60.0, 2.0);
    return Held(2).size();
  }
};

TEST_F(FallingPetals, ScaleOneShowers26PetalsFor392And27For393) {
  // The totals cover all the showers of an id: 26 petals over two showers for 392, 27 over three
  // for 393.
  for (const auto& [id, petals, showers] : {std::tuple{392, 26u, 2u}, {393, 27u, 3u}}) {
    // The last argument is a 32-bit word, so the float travels as its bit pattern and not as the
    // integer 2.
    Play(id, kBlossomSpot, 1.0f, std::bit_cast<std::uint32_t>(2.0f));
    const auto made = Registered<efEffect::CSakura>();
    ASSERT_EQ(made.size(), showers) << id;
    for (std::size_t i = 0; i < made.size(); ++i) {
      // A negative clock is a delay: the showers start at 0, −0.2 and, for 393, −0.4 s.
      EXPECT_NEAR(made[i]->time, -0.2 * static_cast<double>(i), 1e-12);
      EXPECT_FLOAT_EQ(made[i]->floor_height, kBlossomSpot.y);
      EXPECT_FLOAT_EQ(made[i]->centre.y, kBlossomSpot.y + (id == 392 ? 2.0f : 1.4f));
    }
    EXPECT_EQ(Registered<efEffect::CAreaHealing>().size(), id == 393 ? 1u : 0u);
    EXPECT_EQ(RunShowers(), petals) << id;
    // The position track's b[1] is the height where the petal ends. It must be the request's own y
    // of 1, although the shower's centre hangs 2 or 1.4 above it.
    for (const CBillboard* b : Held(2)) {
      EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].b[1], kBlossomSpot.y) << "it rests on the floor";
      const auto* petal = dynamic_cast<const CPrimitive*>(b);
      ASSERT_TRUE(petal);
      EXPECT_FALSE(petal->orient || petal->face);
      EXPECT_EQ(b->base.colour, 0xD2FFFFFFu);
    }
    ClearAllEffects();
  }
}

// At a scale of 0.1 each of 393's three showers still gives one petal, hence 3 and not 0.
TEST_F(FallingPetals, AShowerOfNoPetalsStillEmitsOne) {
  Play(393, kBlossomSpot, 0.1f);
  EXPECT_EQ(RunShowers(), 3u);
}

// Update is called directly, so the test moves the clock itself before each call. A step of 0
// emits nothing, the next frame emits 10, and the last only the 3 that remain. Update returns
// false in the same call that emits the last petal.
TEST_F(FallingPetals, ThirteenPetalsAtSixtyFramesComeTenThenThree) {
  auto* shower = new efEffect::CSakura();
  shower->petal_count = 13;
  shower->spread = 1.0f;
  EXPECT_TRUE(shower->Update(0.0));
  EXPECT_EQ(shower->emitted, 0);
  shower->time = 1.0 / 60.0;
  EXPECT_TRUE(shower->Update(1.0 / 60.0));
  EXPECT_EQ(shower->emitted, 10);
  shower->time = 2.0 / 60.0;
  EXPECT_FALSE(shower->Update(1.0 / 60.0));
  EXPECT_EQ(shower->emitted, 13);
  delete shower;
}

// The count is held at the largest int, 2147483647, instead of overflowing. The showers are only
// inspected, never run, because they would try to emit that many petals.
TEST_F(FallingPetals, APetalCountFromAHugeScaleStopsAtWhatAShowerCountsWithALine) {
  texture_test::LogRecorder log;
  Play(392, kBlossomSpot, 1e9f);
  const auto made = Registered<efEffect::CSakura>();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->petal_count, std::numeric_limits<int>::max());
  EXPECT_NE(log.text().find("effect 392: a petal count"), std::string::npos) << log.text();
}

// With one petal to emit, a single update both makes it and ends the shower. The missing picture
// costs the petal its texture, not its existence.
TEST_F(FallingPetals, WithoutItsPictureAPetalIsUntexturedAfterTheDevicesLine) {
  texture_test::LogRecorder log;
  auto* shower = new efEffect::CSakura();
  shower->texture_name = "no_such_leaf";
  shower->petal_count = 1;
  shower->time = 0.01;
  EXPECT_FALSE(shower->Update(0.01));
  delete shower;
  ASSERT_EQ(Held(2).size(), 1u);
  EXPECT_EQ(Held(2).front()->texture, nullptr);
  EXPECT_NE(log.text().find("picture file not found"), std::string::npos) << log.text();
}

TEST_F(FallingPetals, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  for (int id : {392, 393}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, 0, std::numeric_limits<float>::infinity()));
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_TRUE(Registered<efEffect::CSakura>().empty());
    EXPECT_EQ(HeldEverywhere(), 0u);
    ClearAllEffects();
  }
}

// The 180 frames cover 6 s, which has to outlast the latest shower's delay and the whole life of
// its last petals.
TEST_F(FallingPetals, BothIdsRunToTheirEndAndLeaveNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {392, 393}) {
    EXPECT_EQ(Play(id, kBlossomSpot, 1.5f, std::bit_cast<std::uint32_t>(3.0f)), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 6; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

}  // namespace
