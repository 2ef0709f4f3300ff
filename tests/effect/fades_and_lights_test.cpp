// Screen fades, field fades and effect lights: the fade's opacity over its life and its blends, the
// field fade's timer, and the light's reach as it rises, holds and falls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue_fixture.h"

namespace {

class FadesAndLights : public effect_fixture::CatalogueEnv {
 protected:
  // The reach the light was last given (its Range is the reach times π²).
  static float Reach(const efEffect::CLight& light) { return light.light.Range / 9.86960506f; }
};

TEST_F(FadesAndLights, AScreenFadeRisesHoldsAndFallsOverItsDurationThenEnds) {
  efEffect::CScreenFade* fade = MakeScreenFade(0xFF000000u, 2, 1.5, 0.333, 0.666);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->layer, 8);
  struct row_t {
    double time;
    std::uint32_t alpha;
  };
  // Rises over 0.333 × 1.5 = 0.4995 s, full until 0.666 × 1.5 = 0.999 s, gone at 1.5 s.
  for (const row_t& r :
       {row_t{0.0, 0}, {0.24975, 127}, {0.4995, 255}, {0.75, 255}, {0.999, 255}, {1.2495, 127}, {1.5, 0}}) {
    fade->time = r.time;
    const std::uint32_t alpha = fade->fill_colour() >> 24;
    EXPECT_NEAR(static_cast<double>(alpha), r.alpha, 1.0) << r.time;
    EXPECT_EQ(fade->fill_colour() & 0xFFFFFFu, 0u);
  }
  fade->time = 1.4999;
  EXPECT_TRUE(fade->Update(0.0));
  fade->time = 1.5;
  EXPECT_FALSE(fade->Update(0.0));
  delete fade;
}

TEST_F(FadesAndLights, EachBlendModeFillsTheScreenWithItsBlendAndRestoresTheStates) {
  struct row_t {
    int mode;
    std::uint32_t colour;
    D3DCOLOR fill;
    DWORD src, dest;
  };
  // Mode 6 scales each channel by the alpha: the picture is multiplied by 1 − 128/255.
  for (const row_t& r : {row_t{2, 0xFF808080u, 0xFF808080u, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                         {5, 0xFF808080u, 0xFF808080u, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                         {6, 0xFF808080u, 0xFF808080u, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                         {6, 0x80808080u, 0x80404040u, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR}}) {
    draws.clear();
    device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device()->SetRenderState(D3DRS_ZENABLE, TRUE);
    efEffect::CScreenFade* fade = MakeScreenFade(r.colour, r.mode, 1.0, 0.0, 1.0);
    ASSERT_NE(fade, nullptr);
    fade->time = 0.5;
    EXPECT_TRUE(fade->Draw());
    ASSERT_EQ(draws.size(), 1u) << r.mode;
    struct vertex_t {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    EXPECT_EQ(draws[0].vertex<vertex_t>(0).colour, r.fill) << r.mode;
    EXPECT_EQ(draws[0].src_blend, r.src) << r.mode;
    EXPECT_EQ(draws[0].dest_blend, r.dest) << r.mode;
    EXPECT_EQ(draws[0].depth_test, static_cast<DWORD>(FALSE));
    DWORD value = 0;
    device()->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
    device()->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ZERO));
    device()->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    delete fade;
  }
}

TEST_F(FadesAndLights, AFieldFadeOfNoTimeIsNotMadeAndOneOfASecondLivesASecond) {
  EXPECT_EQ(MakeFieldFade(0.0, 1.0f, 0.0), nullptr);
  EXPECT_TRUE(sorvane::effect::registry().table.empty());
  efEffect::CFieldFade* fade = MakeFieldFade(1.0, 1.0f, 0.0);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->layer, 16);
  EXPECT_FLOAT_EQ(fade->level, 1.0f);
  EXPECT_NEAR(Drive(fade, 0.125, 5.0), 1.0, 1e-9);
  // A delay counts before the duration; a duration of 0 ends at the first update after it.
  EXPECT_NEAR(Drive(MakeFieldFade(0.0, 1.0f, 0.5), 0.125, 5.0), 0.5, 1e-9);
  EXPECT_NEAR(Drive(MakeFieldFade(0.5, 1.0f, 0.25), 0.125, 5.0), 0.75, 1e-9);
}

TEST_F(FadesAndLights, AnEffectLightRisesHoldsItsRangeAndFadesOutOfTheList) {
  const D3DCOLORVALUE white{1, 1, 1, 1};
  efEffect::CAutoLight* driver = MakeEffectLight(D3DXVECTOR3(1, 2, 3), white, 10.0f, 0.05, 0.3, 0.2);
  ASSERT_NE(driver, nullptr);
  ASSERT_EQ(effect_lights().size(), 1u);
  const efEffect::CLight* light = effect_lights().front();
  EXPECT_EQ(light->light.Type, D3DLIGHT_POINT);
  EXPECT_EQ(light->light.Position.z, 3.0f);
  // A small step, so that the frame by which the fall starts late hardly shows.
  const double dt = 1.0 / 1024.0;
  UpdateAllEffects(0.0);
  double t = 0.0;
  auto run_to = [&](double until) {
    while (t + dt <= until + 1e-12) {
      UpdateAllEffects(dt);
      t += dt;
    }
  };
  run_to(0.025);
  EXPECT_NEAR(Reach(*light), 5.0f, 0.15f);
  for (double at : {0.05, 0.2, 0.349}) {
    run_to(at);
    EXPECT_NEAR(Reach(*light), 10.0f, 0.1f) << at;
  }
  run_to(0.45);
  EXPECT_NEAR(Reach(*light), 5.0f, 0.15f);
  run_to(0.54);
  EXPECT_EQ(effect_lights().size(), 1u);
  run_to(0.56);
  EXPECT_TRUE(effect_lights().empty());
  EXPECT_TRUE(Registered<efEffect::CLight>().empty());
  EXPECT_TRUE(Registered<efEffect::CAutoLight>().empty());
}

TEST_F(FadesAndLights, AFadeStartedWhileTheLightRisesFallsFromTheLevelReached) {
  const D3DCOLORVALUE white{1, 1, 1, 1};
  // Rising over 0.5 s, but the hold ends at 0.125 s; the driver updates before its light.
  ASSERT_NE(MakeEffectLight(D3DXVECTOR3(0, 0, 0), white, 8.0f, 0.5, -0.375, 0.25), nullptr);
  const efEffect::CLight* light = effect_lights().front();
  const double dt = 1.0 / 32.0;
  UpdateAllEffects(0.0);
  for (int i = 0; i < 3; ++i) UpdateAllEffects(dt);
  EXPECT_FLOAT_EQ(Reach(*light), 1.5f);  // level 0.1875
  EXPECT_FALSE(light->fading);
  // The fall starts from 0.1875: (1 − 0.1875) × 0.25 of it have passed, and this frame's step.
  UpdateAllEffects(dt);
  EXPECT_TRUE(light->fading);
  EXPECT_DOUBLE_EQ(light->time, 0.234375);
  EXPECT_FLOAT_EQ(Reach(*light), 0.5f);
  EXPECT_TRUE(Registered<efEffect::CAutoLight>().empty());
  UpdateAllEffects(dt);
  EXPECT_TRUE(effect_lights().empty());
}

}  // namespace
