// The screens that run the effect runtime: the scenario's frame (only its own effects advance; layer 5
// then 3 drawn under its mask) and the game reset, which clears every effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adv/layers/scenario_layers.h"
#include "adv/layers/scenario_screen.h"
#include "adv/reset/scenario_reset.h"
#include "effect/effect_fixture.h"

namespace {

using effect_fixture::counting_effect_t;

// Effects made here record the steps they are given and, when drawn, add their layer to drawn_, so
// the order of drawing can be read from that list.
class EffectCallers : public effect_fixture::EffectEnv {
 protected:
  counting_effect_t* Make(int layer, std::uint32_t mask) {
    auto* effect = new counting_effect_t(layer, 0.0, 0);
    // One mask serves both updating and drawing, so an effect outside the scenario's mask is
    // neither advanced nor drawn by it.
    effect->update_mask = effect->draw_mask = mask;
    effect->Register(1);
    effect->on_draw = [this](counting_effect_t& e) { drawn_.push_back(e.layer); };
    return effect;
  }
  std::vector<int> drawn_;
};

TEST_F(EffectCallers, AScenarioFrameAdvancesOnlyItsOwnEffectsAndDrawsLayersFiveThenThree) {
  auto* plain = Make(5, 1);
  auto* scene = Make(5, 0x80000000u);
  auto* under = Make(3, 0x80000000u);
  ScenarioLayers layers;
  layers.UpdateEffects(0.125);
  layers.UpdateEffects(0.125);
  // The plain effect is still updated on both frames, but with a step of 0. The scenario's own
  // effects get 0 on their first update and the full 0.125 on the second.
  EXPECT_EQ(plain->steps, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(scene->steps, (std::vector<double>{0.0, 0.125}));
  EXPECT_EQ(under->steps, (std::vector<double>{0.0, 0.125}));
  DrawScenarioScreen(1.0);
  EXPECT_EQ(drawn_, (std::vector<int>{5, 3}));
}

TEST_F(EffectCallers, TheGameResetClearsEveryEffect) {
  Make(5, 1);
  Make(16, 1);
  const auto& steps = GameResetSteps();
  const auto step =
      std::find_if(steps.begin(), steps.end(), [](const auto& s) { return std::string(s.name) == "effects"; });
  // Stops the test before the end iterator is dereferenced if no step carries the name.
  ASSERT_NE(step, steps.end());
  step->run();
  // Covers both layers, 5 and 16, whereas the live count below is asked for layer 5 alone.
  EXPECT_TRUE(sorvane::effect::registry().table.empty());
  EXPECT_EQ(sorvane::effect::live_count(5), 0);
}

}  // namespace
