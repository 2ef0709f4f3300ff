// The fire rain and its pieces: the landing blast of each kind, the textured burst's count and alpha,
// the explosion sprite's two copies, the stone without its mesh, and the fire rain's place, timeline
// and the field fade it leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "field/field_map.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"

namespace {

// Spawns blasts, bursts, sprites, stones and fire rain and checks what they leave in two shared
// places: the billboards held on layers 2 and 5, and the effect registry. Both keep their contents
// between calls, so a test that spawns twice clears them in between unless the first spawn made
// nothing. No frame loop runs here. The tests call Update or Drive themselves, so an effect moves
// on only when its own test drives it, and pieces thrown by a parent stay where they were made and
// can be counted afterwards.
const D3DXVECTOR3 kLanding(4, 0, 6);

class CatastropheStoneAndFires : public effect_fixture::CatalogueEnv {
 protected:
  struct pieces_t {
    std::size_t flat = 0, upright = 0;
  };
  // The world quads and screen quads held on a layer.
  static pieces_t Pieces(int layer) {
    // Whatever casts to CPrimitive counts as flat and everything else as upright, so a new
    // billboard kind not derived from CPrimitive would raise the upright count.
    pieces_t p;
    for (CBillboard* b : Held(layer)) (dynamic_cast<CPrimitive*>(b) ? p.flat : p.upright) += 1;
    return p;
  }
};

TEST_F(CatastropheStoneAndFires, AStoneBlastThrowsSixteenStonesAndAnExplosionASparkBlastEightSparks) {
  EXPECT_TRUE(SpawnImpactBlast(&kLanding, 1, 2.0f, 4.0f, true, 0.5));
  EXPECT_EQ(Held(2).size(), 16u);
  EXPECT_EQ(Pieces(5).flat, 1u);     // the ground circle
  EXPECT_EQ(Pieces(5).upright, 1u);  // the flash
  ASSERT_EQ(Registered<efEffect::CExplode>().size(), 1u);
  const efEffect::CExplode& explode = *Registered<efEffect::CExplode>()[0];
  EXPECT_FLOAT_EQ(explode.end_radius, 6.0f);
  EXPECT_FALSE(explode.spherical);
  EXPECT_EQ(explode.particle_mask, 0xFFFFFFFFu);
  EXPECT_TRUE(explode.depth_test);
  ClearAllEffects();

  // The clear above matters: the stone blast's two pieces on layer 5 and its CExplode would
  // otherwise be counted here. The false argument shows up below as depth_test off on each piece,
  // where the first blast passed true.
  EXPECT_TRUE(SpawnImpactBlast(&kLanding, 0, 2.0f, 4.0f, false, 0.5));
  EXPECT_TRUE(Held(2).empty());
  EXPECT_EQ(Pieces(5).flat, 2u);          // circle_02 and circle_10
  EXPECT_EQ(Pieces(5).upright, 1u + 8u);  // the flash and the sparks
  EXPECT_TRUE(Registered<efEffect::CExplode>().empty());
  for (CBillboard* b : Held(5)) EXPECT_FALSE(b->depth_test);
}

TEST_F(CatastropheStoneAndFires, ATexturedBurstOfNoneMakesNothingAndItsAlphaStopsAtFull) {
  // A count of 0 is still a success, and since it holds nothing the 40 stones below can be counted
  // without a clear.
  EXPECT_TRUE(SpawnTexturedBurst("stone_01", &kLanding, 3.0f, 2.0f, 1.0f, 0xFFC86432u, 2, 0, true, 0.0));
  EXPECT_TRUE(Held(2).empty());
  EXPECT_TRUE(SpawnTexturedBurst("stone_01", &kLanding, 3.0f, 2.0f, 1.0f, 0xFFC86432u, 2, 40, true, 0.25));
  const auto stones = Held(2);
  ASSERT_EQ(stones.size(), 40u);
  for (const CBillboard* s : stones) {
    EXPECT_LE(s->base.colour >> 24, 255u);
    // The alpha floor is 0.7 of 255 cut to a whole number, 178. The burst was asked for with full
    // alpha, so stones may differ in alpha while their low 24 colour bits stay as given.
    EXPECT_GE(s->base.colour >> 24, static_cast<std::uint32_t>(0.7f * 255.0f));
    EXPECT_EQ(s->base.colour & 0xFFFFFFu, 0xC86432u);
    // The burst takes its delay as a positive number and stores it as a negative age: 0.25 becomes
    // -0.25. SpawnExplosionSprite takes the negative age itself, so -0.1 stays -0.1.
    EXPECT_DOUBLE_EQ(s->age, -0.25);
    const D3DXVECTOR3 d = s->base.position - kLanding;
    EXPECT_LE(D3DXVec3Length(&d), 3.0f + 1e-4f);
    EXPECT_FLOAT_EQ(s->tracks[kTrackPosition].b[1], -4.0f);  // falls back by twice its lift
  }
}

TEST_F(CatastropheStoneAndFires, AnExplosionSpriteIsDrawnOnceOnLayerTwoAndOnceOnLayerFive) {
  EXPECT_TRUE(SpawnExplosionSprite(&kLanding, false, 3.0f, 0.6, -0.1));
  for (int layer : {2, 5}) {
    const auto held = Held(layer);
    ASSERT_EQ(held.size(), 1u);
    auto* sprite = dynamic_cast<CBBSprite*>(held[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->animation.count, 16u);
    EXPECT_EQ(sprite->animation.mode, 2);
    EXPECT_EQ(sprite->base.colour, 0xA0FFFFFFu);
    EXPECT_DOUBLE_EQ(sprite->age, -0.1);
    EXPECT_FALSE(sprite->depth_test);
  }
}

TEST_F(CatastropheStoneAndFires, AStoneWithoutItsMeshEndsAtItsFirstUpdate) {
  const D3DXVECTOR3 scale(1, 1, 1);
  auto* stone = new efEffect::CCatasStone("effect\\no_such_stone", &scale, &kLanding, 10.0f, 0.0f, 2.0);
  EXPECT_FALSE(stone->loaded);
  // Drive returns the time of the ending, and 0.0 means the very first Update refused to go on; a
  // stone still running at the limit would give -1. Drive also deletes the stone, so it must not
  // be touched afterwards.
  EXPECT_EQ(Drive(stone, 0.01, 1.0), 0.0);
}

TEST_F(CatastropheStoneAndFires, AStoneRisesFasterAndFasterByKWhileItTurnsBySpin) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile("box b -1 -1 -1 1 1 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
  // The mesh has to be on disk before the constructor runs, because loaded is already read
  // straight after it.
  WriteFile("mesh/effect/test_stone.x", bytes);
  const D3DXVECTOR3 scale(2, 3, 2);
  auto* stone = new efEffect::CCatasStone("effect\\test_stone", &scale, &kLanding, 40.0f, 1.5f, 2.0);
  ASSERT_TRUE(stone->loaded);
  CModel* model = stone->mesh.model->model;
  // Invisible (scaled to nothing) until its first update.
  EXPECT_FLOAT_EQ(model->world._11, 0.0f);
  EXPECT_TRUE(stone->Update(0.0));
  EXPECT_FLOAT_EQ(model->world._42, kLanding.y);
  struct row_t {
    double time;
    float height;
  };
  // Height is k times the square of the share of life spent: at 0.5 s of 2 s that is 40 * 0.25 *
  // 0.25 = 2.5, and at 1.5 s 40 * 0.75 * 0.75 = 22.5. The turn grows evenly instead, 1.5 * 0.25 =
  // 0.375 at 0.5 s.
  for (const row_t& r : {row_t{0.5, 2.5f}, {1.0, 10.0f}, {1.5, 22.5f}}) {
    // Update does not advance time itself, so the test sets it before each call, as the registry
    // would.
    stone->time = r.time;
    EXPECT_TRUE(stone->Update(0.5));
    EXPECT_NEAR(stone->current.y, kLanding.y + r.height, 1e-4f) << r.time;
    EXPECT_NEAR(model->world._42, kLanding.y + r.height, 1e-4f);
    EXPECT_FLOAT_EQ(model->world._41, kLanding.x);
    EXPECT_NEAR(stone->current_angle - stone->start_angle, 1.5f * static_cast<float>(r.time / 2.0), 1e-5f);
  }
  // Life is an open end: at exactly 2.0 s the stone is already over. Update only reports this, so
  // the test deletes it.
  stone->time = 2.0;
  EXPECT_FALSE(stone->Update(0.5));
  delete stone;
}

TEST_F(CatastropheStoneAndFires, TheFireRainFallsUnderTheLookAtPointWhateverTheCommandsPlace) {
  D3DApplication::Instance()->look_at = D3DXVECTOR3(7, 9, 11);
  EffectCommand c;
  c.id = 98;
  c.position = D3DXVECTOR3(-50, 60, 3);
  c.scale = 20.0f;
  CEffect* made = CreateEffectFromCommand(c);
  auto* rain = dynamic_cast<efEffect::CSpecialFire*>(made);
  ASSERT_NE(rain, nullptr);
  EXPECT_TRUE(rain->flags & CEffect::kRegistered);
  // Only x matches the look-at point; y comes out 6 lower and z 9 lower, with nothing of the
  // command's -50 and 60.
  EXPECT_EQ(rain->position, D3DXVECTOR3(7, 3, 2));
  EXPECT_FLOAT_EQ(rain->scale, 2.0f);
  // The heading is in radians, about -27 degrees.
  EXPECT_FLOAT_EQ(rain->heading, -0.4712389f);
  ClearAllEffects();
  // Id 382 makes the same rain and keeps nothing back.
  c.id = 382;
  // The null result does not mean failure: the rain is in the registry, where Only finds it. Only
  // also gives null for two matches, hence the clear before this call.
  EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
  ASSERT_NE(Only<efEffect::CSpecialFire>(), nullptr);
  EXPECT_EQ(Only<efEffect::CSpecialFire>()->position, D3DXVECTOR3(7, 3, 2));
}

TEST_F(CatastropheStoneAndFires, TheFireRainRainsForOnePointSixSecondsBlastsUntilTwoAndEndsAtThreePointTwo) {
  auto* rain = new efEffect::CSpecialFire(kLanding, 1.0f, -0.4712389f);
  rain->Update(0.0);
  bool first_seen = false;
  // The 3.3 s bound stops the loop if the rain never ends, and the check on 3.2 then fails. Its
  // tolerance of 0.006 allows for one 0.005 s step.
  while (rain->time < 3.3) {
    rain->time += 0.005;
    if (!rain->Update(0.005)) break;
    // blasts_made can keep one value over many steps, so first_seen lets each check run once,
    // right when the count is reached.
    if (rain->blasts_made == 1 && !first_seen) {
      // The first blast is the spark kind: no stones and no explosion; the second is the stone kind.
      first_seen = true;
      EXPECT_TRUE(Registered<efEffect::CExplode>().empty());
    }
    if (rain->blasts_made == 2 && first_seen) {
      first_seen = false;
      EXPECT_EQ(Registered<efEffect::CExplode>().size(), 1u);
    }
  }
  EXPECT_NEAR(rain->time, 3.2, 0.006);
  // The fireballs are never updated here, so all that were thrown are still registered.
  EXPECT_EQ(Registered<efEffect::CSpFire>().size(), 106u);
  EXPECT_EQ(rain->blasts_made, 24);
  // The fireballs fall along the heading to the ground line, 30 units away.
  for (const efEffect::CSpFire* ball : Registered<efEffect::CSpFire>()) {
    EXPECT_FLOAT_EQ(ball->end.y, kLanding.y);
    EXPECT_FLOAT_EQ(ball->end.z, kLanding.z - 1.0f);
    EXPECT_NEAR(ball->end.x, kLanding.x, 30.0f);
    const D3DXVECTOR3 d = ball->start - ball->end;
    EXPECT_NEAR(D3DXVec3Length(&d), 30.0f, 1e-3f);
    EXPECT_GT(d.y, 0.0f);
  }
  // The fade comes from the destructor, not from the last Update: none exists until the rain is
  // deleted.
  EXPECT_TRUE(Registered<efEffect::CFieldFade>().empty());
  delete rain;
  ASSERT_EQ(Registered<efEffect::CFieldFade>().size(), 1u);
  EXPECT_DOUBLE_EQ(Registered<efEffect::CFieldFade>()[0]->duration, 1.0);
}

}  // namespace
