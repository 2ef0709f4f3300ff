// Fire breath and bursts: the streams a breath starts and their timing, the puffs of one stream, the
// fan of five directions, and the burst's flight, its eight fragments and its end; the level throw
// and the nested-creation flag of the burst factories.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/fire_breath_and_bursts.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"

namespace {

// Checks fire breaths and fire bursts against numbers worked out by hand. Breaths come from
// factories or a direct constructor and are looked up in the registry, so the tests that count
// them clear all effects between cases. Bursts are mostly built directly and stepped by hand: the
// test advances `time` itself and passes the same step to Update. A burst has one main head until
// it bursts, then eight fragments.
const D3DXVECTOR3 kMouth(1, 2, 3);

class FireBreathAndBursts : public effect_fixture::CatalogueEnv {
 protected:
  // Runs the burst's updates until its main head has burst (or `limit` seconds).
  static void FlyUntilBurst(efEffect::CFireBurst& burst, double dt, double limit) {
    // The zero-length update lets a burst that has no flight burst before any time passes, so the
    // loop below then never runs.
    burst.Update(0.0);
    // The limit keeps a burst that never loses its main head from looping for ever.
    while (burst.main_head && burst.time < limit) {
      burst.time += dt;
      burst.Update(dt);
    }
  }
};

TEST_F(FireBreathAndBursts, ABreathStartsAStreamPerFifthOfASecondOfItsLength) {
  struct row_t {
    float value;
    std::size_t streams;
  };
  // The count is the length divided by 0.2 without its fraction, but at least 1: 0.5 / 0.2 = 2.5
  // gives 2, and 0 or -3 still gives one stream.
  for (const row_t& r : {row_t{0.5f, 2}, {0.0f, 1}, {1.0f, 5}, {-3.0f, 1}}) {
    EXPECT_EQ(SpawnEffect216(kMouth, kMouth + D3DXVECTOR3(10, 0, 0), 1.0f, r.value), nullptr);
    const auto streams = Registered<efEffect::CFireBreath>();
    ASSERT_EQ(streams.size(), r.streams) << r.value;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      // A negative time is a wait: the fifth stream of a breath of length 1 stands at -0.8 and
      // starts 0.8 s later.
      EXPECT_NEAR(streams[i]->time, -0.2 * static_cast<double>(i), 1e-12);
      EXPECT_EQ(streams[i]->colour, 0xC8C85032u);
    }
    ClearAllEffects();
  }
}

TEST_F(FireBreathAndBursts, AStreamOfFiftyUnitsLastsHalfASecondAndDropsAPuffEachHundredth) {
  // 50 units in half a second is 100 units per second, so the duration follows from the distance
  // to the target.
  auto* stream = new efEffect::CFireBreath(kMouth, kMouth + D3DXVECTOR3(50, 0, 0), 0xC8C85032u, 0.0, 2.0f);
  EXPECT_DOUBLE_EQ(stream->duration, 0.5);
  // Steps of 1/64 s reach 0.5 exactly.
  const double ended = Drive(stream, 1.0 / 64.0, 5.0);
  EXPECT_EQ(ended, 0.5);
  const auto puffs = Held(3);
  ASSERT_EQ(puffs.size(), 50u);
  // The first puff, at the mouth, is (0.4..0.6) × (0.14..0.16) of the size; the last, near the end,
  // about five times wider.
  EXPECT_EQ(puffs.front()->base.position, kMouth);
  EXPECT_GE(puffs.front()->base.size.x, 0.4f * 0.14f * 2.0f);
  EXPECT_LT(puffs.front()->base.size.x, 0.6f * 0.16f * 2.0f);
  // A hundredth of a second is one unit of travel, so the last of 50 puffs belongs just short of
  // the end; the bounds leave it 5 units of room.
  EXPECT_GT(puffs.back()->base.position.x, kMouth.x + 45.0f);
  EXPECT_LT(puffs.back()->base.position.x, kMouth.x + 50.0f);
  EXPECT_GE(puffs.back()->base.size.x, 0.4f * 0.69f * 2.0f);
  for (const CBillboard* p : puffs) {
    EXPECT_DOUBLE_EQ(p->life, 0.4);
    EXPECT_FLOAT_EQ(p->tracks[kTrackSize].a[0], 2.4f * p->base.size.x);
  }
}

TEST_F(FireBreathAndBursts, AFanIsFiveDirectionsEighteenDegreesApart) {
  const D3DXVECTOR3 target = kMouth + D3DXVECTOR3(0, 0, 10);
  // A length of 0.4 gives two streams per direction, so five directions make ten; variant 3 picks
  // the colour checked below.
  EXPECT_EQ(SpawnEffect462(kMouth, target, 1.0f, 3, 0.4f), nullptr);
  const auto streams = Registered<efEffect::CFireBreath>();
  ASSERT_EQ(streams.size(), 10u);
  const float degrees[5] = {-36, -18, 0, 18, 36};
  for (std::size_t j = 0; j < 5; ++j)
    for (std::size_t i = 0; i < 2; ++i) {
      // Streams are registered direction by direction, so index 5 is the second stream of the
      // middle direction.
      const efEffect::CFireBreath& s = *streams[2 * j + i];
      EXPECT_EQ(s.colour, 0xA064FA14u);
      EXPECT_NEAR(s.time, -0.2 * static_cast<double>(i), 1e-12);
      const D3DXVECTOR3 d = s.end - s.start;
      // The target lies along +z, so atan2(x, z) reads the turn away from the aimed direction,
      // with 0 in the middle.
      EXPECT_NEAR(std::atan2(d.x, d.z) * 180.0f / 3.14159265f, degrees[j], 1e-3f) << j;
      EXPECT_NEAR(D3DXVec3Length(&d), 10.0f, 1e-4f);
    }
  ClearAllEffects();
  // A variant outside the table takes the first colour.
  SpawnEffect462(kMouth, target, 1.0f, 9, 0.0f);
  for (const efEffect::CFireBreath* s : Registered<efEffect::CFireBreath>()) EXPECT_EQ(s->colour, 0xC8C85032u);
}

TEST_F(FireBreathAndBursts, ABurstThrownDownAtFortyFiveDegreesFromNineBurstsIntoEightAfterHalfASecond) {
  for (const float side : {1.0f, -1.0f}) {
    // A turn of 0.25 is 45 degrees downwards. The flight is 11.02 long, and 11.02 × 0.7071 = 7.79
    // both along x and down; `side` mirrors x only.
    efEffect::CFireBurst burst(D3DXVECTOR3(0, 9, 0), 0xC8C85032u, 0.25f, 0.0, side, 1.0f);
    ASSERT_TRUE(burst.main_head);
    EXPECT_DOUBLE_EQ(burst.main_head->life, 0.5);
    const D3DXVECTOR3 end(burst.main_head->tracks[kTrackPosition].a[0], burst.main_head->tracks[kTrackPosition].a[1],
                          burst.main_head->tracks[kTrackPosition].a[2]);
    const D3DXVECTOR3 d = end - burst.position;
    EXPECT_NEAR(D3DXVec3Length(&d), 11.02f, 0.01f);
    EXPECT_NEAR(d.x, side * 7.79f, 0.01f);
    EXPECT_NEAR(d.y, -7.79f, 0.01f);
    FlyUntilBurst(burst, 0.002, 2.0);
    // The tolerance is a little over one step of 0.002, since the burst is only noticed at an
    // update.
    EXPECT_NEAR(burst.time, 0.5, 0.003);
    ASSERT_EQ(burst.fragments.size(), 8u);
    for (const auto& f : burst.fragments) {
      // The fragments start where the main head ended, at a height of 9 - 7.79 = 1.21.
      EXPECT_NEAR(f->base.position.x, side * 7.79f, 0.05f);
      EXPECT_NEAR(f->base.position.y, 9.0f - 7.79f, 0.05f);
      EXPECT_DOUBLE_EQ(f->life, 1.5);
      EXPECT_FLOAT_EQ(f->base.size.x, 0.3f);
    }
    // The main head's area goes; the fragments' stay until they end.
    std::vector<float> rects;
    burst.AddScreenRects(&rects);
    // Four floats per rectangle: eight fragments give 32, and a main head still counted would give
    // 36.
    EXPECT_EQ(rects.size(), 8u * 4u);
    double t = burst.time;
    while (burst.Update(0.01)) {
      burst.time += 0.01;
      t = burst.time;
    }
    // The flight of 0.5 s plus the fragments' life of 1.5 s.
    EXPECT_NEAR(t, 2.0, 0.02);
    ClearAllEffects();
  }
}

TEST_F(FireBreathAndBursts, ALevelThrowOrOneFromTheGroundBurstsAtItsFirstUpdate) {
  for (const D3DXVECTOR3& from : {D3DXVECTOR3(0, 9, 0), D3DXVECTOR3(0, 0, 0)}) {
    // Each case has just one reason not to fly: level from a height, or aimed down with no height
    // left.
    const float turn = from.y == 0.0f ? 0.25f : 0.0f;
    efEffect::CFireBurst burst(from, 0xC8C85032u, turn, 0.0, 1.0f, 1.0f);
    burst.Update(0.0);
    EXPECT_FALSE(burst.main_head);
    ASSERT_EQ(burst.fragments.size(), 8u);
    // The burst places itself one unit towards -z from the point it is given.
    EXPECT_EQ(burst.fragments[0]->base.position, from - D3DXVECTOR3(0, 0, 1));
    ClearAllEffects();
  }
}

TEST_F(FireBreathAndBursts, TheBurstFactoriesRunTheirEffectUnderMaskTwoWhileValueTwoIsSet) {
  EffectCommand c;
  c.id = 122;
  c.position = D3DXVECTOR3(0, 9, 0);
  c.scale = 1.0f;
  // The command carries the turn as the bits of a float, and direction.x as the side.
  c.number = std::bit_cast<std::uint32_t>(0.25f);
  c.direction.x = 1.0f;
  for (const std::uint32_t flag : {0u, 1u}) {
    c.flag = flag;
    // The effect comes back unregistered, so the test has to own it.
    std::unique_ptr<CEffect> made(CreateEffectFromCommand(c));
    auto* burst = dynamic_cast<efEffect::CFireBurst*>(made.get());
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->flags & CEffect::kRegistered);
    EXPECT_EQ(burst->colour, 0xC8C85032u);
    EXPECT_EQ(burst->update_mask, flag != 0 ? 2u : 1u);
    // The global flag must be down again after creation, or it would still be up for whatever is
    // created next.
    EXPECT_FALSE(g_effectMask2Flag);
    ClearAllEffects();
  }
}

}  // namespace
