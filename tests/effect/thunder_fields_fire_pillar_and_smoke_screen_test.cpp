// The thunder fields, the fire pillar and the smoke screen: the cells, volts, glows and balls of each
// field by id (a square or a diamond, read from the command's words for 52 and 54, a count above 6 cut
// to 6 with a line, none at or below 0), the glow and ball sizes growing with the square of the scale,
// the orange strike with its one ball, the fire of 46, and the six hundred puffs of the smoke screen
// starting from 0.5 to 1.495 s on a disc facing the camera, unseen until their tracks first run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/thunder_fields_fire_pillar_and_smoke_screen.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kFieldPoint(-4, 0.5f, 6);

class ThunderFields : public effect_fixture::CameraKeptEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CameraKeptEnv::TearDown();
  }
};

TEST_F(ThunderFields, EachFieldStrikesItsCellsWithTwoVoltsOrThreeInADiamond) {
  struct field_case_t {
    int id;
    std::uint32_t number;
    std::uint32_t flag;
    std::size_t cells;
    std::size_t volts_a_cell;
    unsigned glow_alpha;
    float k;
  };
  const field_case_t cases[] = {
      {412, 0, 0, 5, 3, 128, 1.6f},
      {413, 0, 0, 25, 3, 64, 1.6f},
      {51, 0, 0, 13, 3, 96, 1.6f},
      {53, 0, 0, 13, 3, 96, 2.0f},
      {52, std::bit_cast<std::uint32_t>(2.9f), std::bit_cast<std::uint32_t>(0.0f), 9, 2, 128, 1.5f},
      {54, std::bit_cast<std::uint32_t>(2.9f), std::bit_cast<std::uint32_t>(1.0f), 5, 3, 128, 1.5f},
      {52, std::bit_cast<std::uint32_t>(9.0f), 0, 121, 2, 32, 1.5f},
      {52, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()), 0, 0, 0, 0, 1.5f},
      {54, std::bit_cast<std::uint32_t>(-3.0f), 0, 0, 0, 0, 1.5f},
  };
  for (const field_case_t& c : cases) {
    texture_test::LogRecorder log;
    Play(c.id, kFieldPoint, 1.5f, c.number, c.flag);
    const std::vector<CThunderBall*> balls = Registered<CThunderBall>();
    EXPECT_EQ(balls.size(), c.cells) << c.id;
    EXPECT_EQ(Registered<CLightningVolt>().size(), c.cells * c.volts_a_cell) << c.id;
    EXPECT_EQ(HeldOfColour(0x6464C8u | (c.glow_alpha << 24)), c.cells) << c.id;
    for (const CThunderBall* b : balls) {
      EXPECT_TRUE(b->blue);
      EXPECT_FLOAT_EQ(b->size, 2.5f * c.k * c.k);  // 5k·0.5·k: 6.4 for 1.6
      const float i = (b->centre.x - kFieldPoint.x) / 5.0f;
      const float j = (b->centre.z - kFieldPoint.z) / 5.0f;
      EXPECT_FLOAT_EQ(i, std::round(i));
      EXPECT_FLOAT_EQ(j, std::round(j));
    }
    for (const CBillboard* glow : Held(5)) EXPECT_FLOAT_EQ(glow->tracks[kTrackSize].a[0], 5.0f * c.k * c.k);
    const bool cut = c.cells == 121;
    EXPECT_EQ(log.text().find("effect 52: a thunder field's cell count 9 is cut to 6") != std::string::npos, cut);
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(ThunderFields, TheOrangeStrikeHasOneBallAndThunderPicturesAndTheCuesFollowTheId) {
  WritePicture("bmp/effect/thunder_04.png", 8, 8);
  SpawnEffect624(kFieldPoint, 2.0f, 0.3);
  // x = 0.28 · 2 + 0.1: five cells 2x apart, three volts each, one ball at the centre.
  const float x = 0.66f;
  const std::vector<CLightningVolt*> volts = Registered<CLightningVolt>();
  ASSERT_EQ(volts.size(), 15u);
  for (const CLightningVolt* v : volts) {
    EXPECT_NE(v->texture, nullptr);
    EXPECT_TRUE(v->pinched_ends);
    EXPECT_DOUBLE_EQ(v->time, -0.3);
  }
  EXPECT_FLOAT_EQ(volts[0]->width, 0.8f * x);
  EXPECT_FLOAT_EQ(volts[1]->width, 0.4f * x);
  CThunderBall* ball = Only<CThunderBall>();
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ball->blue);
  EXPECT_EQ(ball->centre, kFieldPoint);
  EXPECT_EQ(HeldOfColour(0x80C86432u), 5u);
  EXPECT_TRUE(IsSoundCueFree("ef153"));  // it waits with the strike
  ClearAllEffects();
  clear_sound_cue_map();
  Play(413, kFieldPoint);
  for (const char* cue : {"ef153", "ef931", "ef930b", "ef803"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(ThunderFields, ThePillarLightsItsFireAndTheScreenBloomsSixHundredPuffsFrom05To1495) {
  Play(46, kFieldPoint);
  efEffect::CFire* fire = Only<efEffect::CFire>();
  ASSERT_NE(fire, nullptr);
  EXPECT_FLOAT_EQ(fire->smoke_size, 3.5f);
  EXPECT_FLOAT_EQ(fire->flame_spread, 10.0f);
  EXPECT_EQ(fire->flame_count, 15);
  EXPECT_EQ(fire->flame_colour, 0xC8F0321Fu);
  EXPECT_DOUBLE_EQ(fire->flame_life, 1.5);
  EXPECT_FALSE(fire->near_flag);
  EXPECT_FALSE(IsSoundCueFree("ef704"));
  ClearAllEffects();
  // The disc faces the application's camera as it is now, not the view's copy of the last drawn frame:
  // every puff starts 10 toward the camera from the point.
  const D3DXVECTOR3 camera(0.6f, -0.8f, 0.0f);
  D3DApplication::Instance()->view_direction = camera;
  effect_view().direction = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
  Play(4, kFieldPoint);
  ASSERT_NE(Only<efEffect::CSmokeBall>(), nullptr);
  const std::vector<CBillboard*> puffs = Held(2);
  ASSERT_EQ(puffs.size(), 600u);
  double first = 0.0, last = -10.0;
  for (const CBillboard* p : puffs) {
    first = std::min(first, p->age);
    last = std::max(last, p->age);
    const std::uint32_t alpha = p->base.colour >> 24;
    EXPECT_GE(alpha, 140u);
    EXPECT_LE(alpha, 199u);
    EXPECT_EQ(p->current.colour >> 24, 0u);  // shown with no alpha until its tracks first run
    EXPECT_FALSE(p->depth_test);
    const D3DXVECTOR3 offset = p->base.position - kFieldPoint;
    EXPECT_NEAR(-D3DXVec3Dot(&offset, &camera), 10.0f, 1e-3f);
  }
  EXPECT_NEAR(-last, 0.5, 1e-9);
  EXPECT_NEAR(-first, 1.495, 1e-9);
}

TEST_F(ThunderFields, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  for (const int id : {4, 46, 51, 52, 53, 54, 412, 413}) {
    Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f, std::bit_cast<std::uint32_t>(2.0f));
    // Only 52 and 54 read the scale.
    if (id == 52 || id == 54)
      Play(id, kFieldPoint, std::numeric_limits<float>::infinity(), std::bit_cast<std::uint32_t>(2.0f));
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_EQ(Registered<CEffect>().size(), Registered<CVertexMgr>().size()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
  }
}

}  // namespace
