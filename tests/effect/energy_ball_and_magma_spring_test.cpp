// The energy ball and the magma spring: handed back unregistered, their colours by kind (0, 2 and 9
// take the green row, 9 with one line for the id), sparks and swirl sets by their intervals, a moved
// owner whose old sparks keep their targets, the spring's glows and falling blobs, and requests that
// are not finite.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "effect/catalogue/energy_ball_and_magma_spring.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"

namespace {

const D3DXVECTOR3 kSpringPoint(-6, 2, 1);

class EnergyBallAndMagmaSpring : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::catalogue::reset_kind_notices();
  }
  void TearDown() override {
    sorvane::effect::catalogue::reset_kind_notices();
    CatalogueEnv::TearDown();
  }
};

TEST_F(EnergyBallAndMagmaSpring, TheBallsColoursFollowItsKindAndOtherKindsAreGreen) {
  struct row_t {
    int kind;
    D3DCOLOR spark, swirl;
    bool logs;
  };
  for (const row_t& r : {row_t{1, 0xC6C85032u, 0xB4C85032u, false},
                         {4, 0xB4C86432u, 0xB4FFD700u, false},
                         {5, 0xC6C86496u, 0xB4C86496u, false},
                         {7, 0xB46464C8u, 0xB487CDEBu, false},
                         {0, 0xB432C832u, 0xB464FA14u, false},
                         {2, 0xB432C832u, 0xB464FA14u, false},
                         {9, 0xB432C832u, 0xB464FA14u, true},
                         {-1, 0xB432C832u, 0xB464FA14u, true}}) {
    texture_test::LogRecorder log;
    CEffect* made = Play(665, kSpringPoint, 2.0f, 0, 0, r.kind);
    // A second ball of the kind logs no more. It is handed back outside the table: the caller
    // that does not keep it deletes it.
    delete Play(665, kSpringPoint, 2.0f, 0, 0, r.kind);
    auto* ball = dynamic_cast<efEffect::CEnergyBall*>(made);
    ASSERT_NE(ball, nullptr) << r.kind;
    EXPECT_EQ(ball->slot, -1) << r.kind;
    EXPECT_FALSE(ball->flags & CEffect::kRegistered) << r.kind;
    EXPECT_EQ(ball->layer, 5);
    ball->Update(0.0);
    EXPECT_TRUE(Step(*ball, 0.25));
    // Fifty sparks a second; one set of four layers each quarter second.
    EXPECT_EQ(HeldOfColour(r.spark), 12u) << r.kind;
    EXPECT_EQ(HeldOfColour(r.swirl), 1u) << r.kind;
    EXPECT_EQ(HeldOfColour(0xC8000000u, 2), 1u) << r.kind;
    EXPECT_EQ(log.text().find("effect 665:") != std::string::npos, r.logs) << r.kind << log.text();
    if (r.logs) {
      EXPECT_EQ(log.text().find("effect 665:"), log.text().rfind("effect 665:")) << r.kind;
    }
    delete ball;
    ClearAllEffects();
    sorvane::effect::catalogue::reset_kind_notices();
  }
}

TEST_F(EnergyBallAndMagmaSpring, AMovedBallStartsNewSparksThereAndTheOldOnesKeepTheirTarget) {
  CEffect* made = Play(665, kSpringPoint, 1.0f, 0, 0, 1);
  ASSERT_NE(made, nullptr);
  made->Register(1);
  made->flags |= CEffect::kOwnerKept;
  made->Update(0.0);
  made->time = 0.1;
  made->Update(0.1);
  const auto before = Held(5);
  ASSERT_FALSE(before.empty());
  const D3DXVECTOR3 moved = kSpringPoint + D3DXVECTOR3(10, 0, 0);
  made->SetPosition(&moved);
  made->time = 0.2;
  made->Update(0.1);
  std::size_t old_sparks = 0, new_sparks = 0;
  for (const CBillboard* b : Held(5)) {
    if (b->base.colour != 0xC6C85032u) continue;
    const float* target = b->tracks[kTrackPosition].a;
    const D3DXVECTOR3 to(target[0], target[1], target[2]);
    const D3DXVECTOR3 from = b->base.position - to;
    EXPECT_LE(D3DXVec3Length(&from), 1.8f + 1e-4f);  // (4 + 2u)·0.3·size
    if (to == kSpringPoint) ++old_sparks;
    if (to == moved) ++new_sparks;
  }
  EXPECT_EQ(old_sparks, 5u);
  EXPECT_EQ(new_sparks, 5u);
  made->Unregister();
  delete made;
}

TEST_F(EnergyBallAndMagmaSpring, TheSpringThrowsTwoGlowsAndEightFallingBlobsATenth) {
  CEffect* made = Play(667, kSpringPoint, 3.0f);
  auto* spring = dynamic_cast<efEffect::CMagma*>(made);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(dynamic_cast<efEffect::CEnergyBall*>(made), nullptr);
  EXPECT_FALSE(spring->flags & CEffect::kRegistered);
  EXPECT_FLOAT_EQ(spring->size, 3.0f);
  spring->Update(0.0);
  EXPECT_TRUE(Step(*spring, 0.05));
  EXPECT_EQ(HeldEverywhere(), 0u);
  EXPECT_TRUE(Step(*spring, 0.2));  // 0.05 .. 0.25: two tenths
  EXPECT_EQ(HeldOfColour(0xFFC89664u), 2u);
  EXPECT_EQ(HeldOfColour(0xC8000000u, 2), 2u);
  std::size_t blobs = 0;
  for (const CBillboard* b : Held(5)) {
    if ((b->base.colour & 0xFFFFFFu) != 0xC86432u) continue;
    ++blobs;
    EXPECT_GE(b->base.colour >> 24, 140u);
    EXPECT_LE(b->base.colour >> 24, 254u);
    EXPECT_EQ(b->tracks[kTrackPosition].callback, tween_vec3_ballistic);
    EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].b[1], -30.0f);
    EXPECT_GT(b->tracks[kTrackPosition].a[1], 0.0f);  // (20 + 20u)·S/9 up, less at most 5 down
    EXPECT_GE(b->life, 0.8);
    EXPECT_LT(b->life, 1.2);
  }
  EXPECT_EQ(blobs, 16u);
  delete spring;
}

TEST_F(EnergyBallAndMagmaSpring, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {665, 667}) {
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(nan, 0, 0)), nullptr);
    EXPECT_EQ(Play(id, kSpringPoint, std::numeric_limits<float>::infinity()), nullptr);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale"), std::string::npos) << id;
  }
}

}  // namespace
