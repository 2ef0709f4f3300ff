// The world's end: its doubled clock (rays only once it passes 1.0, the gathering light in both stages
// until 3.0), one of its late checks a frame (a frame over 3.8 and 4.0 makes one ring), the colours'
// own alpha bytes never used, the screen fade of 1.5 s with its attack before its release, and the end
// after 3.25 s of frames; 419 and 420 through the dispatcher, and a request that is not finite.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/world_end.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"

namespace {

const D3DXVECTOR3 kEndPoint(1, 3, -7);

class WorldEnd : public effect_fixture::CatalogueEnv {
 protected:
  // Rays stand on their lower end (pivot y −1) on layer 2.
  static std::size_t Rays() {
    std::size_t n = 0;
    for (const CBillboard* b : Held(2))
      if (b->base.pivot.y == -1.0f) ++n;
    return n;
  }
};

TEST_F(WorldEnd, RaysComeOnlyOnceTheDoubledClockPassesOne) {
  auto* end = new efEffect::CWorldEnd(kEndPoint, 0x12A0D2F0u, 0x34FFFFFFu, 1.5f);
  EXPECT_DOUBLE_EQ(end->length, 3.0);
  EXPECT_TRUE(Step(*end, 0.0));
  const double dt = 0.125;  // 0.25 of the doubled clock
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Step(*end, dt));
  EXPECT_DOUBLE_EQ(end->time, 0.75);
  EXPECT_EQ(end->stage, 0);
  EXPECT_EQ(Rays(), 0u);
  // The glows of 0.5, the alpha bytes replaced.
  EXPECT_EQ(HeldOfColour(0xFFA0D2F0u, 2), 2u);
  EXPECT_GT(HeldOfColour(0xC8A0D2F0u, 2), 0u);
  EXPECT_TRUE(Step(*end, dt));  // h 1.0
  EXPECT_EQ(end->stage, 1);
  EXPECT_EQ(Rays(), 2u);  // one 0.3 boundary, two rays
  const std::size_t lights = HeldOfColour(0xC8A0D2F0u, 2);
  EXPECT_TRUE(Step(*end, dt));
  EXPECT_GT(HeldOfColour(0xC8A0D2F0u, 2), lights);  // still gathering in the ray stage
  delete end;
}

TEST_F(WorldEnd, OneLateCheckAFrameAndTheEndAfterThreeAndAQuarterSeconds) {
  auto* end = new efEffect::CWorldEnd(kEndPoint, 0x00A0D2F0u, 0x00FFFFFFu, 1.5f);
  end->Update(0.0);
  end->stage = 1;
  end->time = 3.5;
  EXPECT_TRUE(Step(*end, 0.125));  // h 3.75
  EXPECT_TRUE(Registered<CEffectModel>().empty());
  EXPECT_TRUE(Step(*end, 0.15));  // h 4.05: over 3.8 and 4.0, one ring
  const auto rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->layer, 2);
  EXPECT_TRUE(rings[0]->face_camera);
  EXPECT_FALSE(rings[0]->depth_test);
  EXPECT_FLOAT_EQ(rings[0]->base.scale.x, 60.0f);
  EXPECT_EQ(rings[0]->base.inner_colour, 0xFFA0D2F0u);
  EXPECT_EQ(rings[0]->base.outer_colour, 0x00A0D2F0u);
  EXPECT_TRUE(Step(*end, 0.1));  // h 4.25: the ring of 4.2
  EXPECT_EQ(Registered<CEffectModel>().size(), 2u);
  EXPECT_TRUE(Step(*end, 0.15));                // h 4.55: the burst
  EXPECT_EQ(HeldOfColour(0x64FFFFFFu, 2), 1u);  // the ring00, in the second colour
  EXPECT_EQ(HeldOfColour(0xC8A0D2F0u, 2), 1u);  // the circle_17
  EXPECT_TRUE(Step(*end, 0.5));                 // h 5.55: the fade
  const auto fades = Registered<efEffect::CScreenFade>();
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0]->colour, 0xFFFFFFFFu);
  EXPECT_EQ(fades[0]->blend_mode, 2);
  EXPECT_DOUBLE_EQ(fades[0]->duration, 1.5);
  EXPECT_LT(fades[0]->alpha_track.a[0], fades[0]->alpha_track.b[0]);  // attack before release
  delete end;
  ClearAllEffects();

  // Frames of 1/60 s from the start: it ends with the frame that reaches 3.25 s.
  efEffect::CWorldEnd* whole = new efEffect::CWorldEnd(kEndPoint, 0x00A0D2F0u, 0x00FFFFFFu, 1.5f);
  int frames = 0;
  bool running = whole->Update(0.0);
  while (running && frames < 1000) {
    ++frames;
    running = Step(*whole, 1.0 / 60.0);
  }
  EXPECT_NEAR(frames, 195, 1);
  delete whole;
}

TEST_F(WorldEnd, BothIdsPlayThroughTheDispatcherAndAPositionNotFiniteMakesNothing) {
  for (int id : {419, 420}) {
    EXPECT_EQ(Play(id, kEndPoint), nullptr);
    efEffect::CWorldEnd* end = Only<efEffect::CWorldEnd>();
    ASSERT_NE(end, nullptr) << id;
    EXPECT_FLOAT_EQ(end->scale, 1.5f);
    EXPECT_EQ(end->colour, id == 419 ? 0x00A0D2F0u : 1315920u);
    ClearAllEffects();
  }
  texture_test::LogRecorder log;
  Play(419, D3DXVECTOR3(0, std::numeric_limits<float>::infinity(), 0));
  EXPECT_NE(log.text().find("effect 419: a position or scale"), std::string::npos);
  EXPECT_TRUE(Registered<efEffect::CWorldEnd>().empty());
}

}  // namespace
