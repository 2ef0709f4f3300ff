// The battle interface's commands on the 3D scene: lights in their eight slots with their fades,
// and the shakes, run on a hand-stepped core.
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using interface_test::interface_test_t;

D3DLIGHT9 white_light() {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  return light;
}

TEST_F(interface_test_t, EightLightSlotsAndNoNinth) {
  std::vector<std::shared_ptr<int>> owners;
  for (int i = 0; i < 9; ++i) {
    owners.push_back(std::make_shared<int>(i));
    D3DLIGHT9 light = white_light();
    light.Range = static_cast<float>(i);
    driver::push_into(impl.primary, ui.light(owners.back(), light, 0.0, 0.5));
  }
  for (int slot = 0; slot < 8; ++slot) EXPECT_FLOAT_EQ(layer.lights[static_cast<std::size_t>(slot)].Range, slot);
  EXPECT_EQ(core.suicides().size(), 8u);

  // An empty owner shows nothing.
  driver::push_into(impl.primary, ui.light(nullptr, white_light(), 0.0, 0.5));
  EXPECT_EQ(core.suicides().size(), 8u);

  // Once one of the eight has faded out its slot takes a later light.
  owners[3].reset();
  step(0.3);
  EXPECT_TRUE(layer.light_in_use(3));
  EXPECT_FLOAT_EQ(layer.lights[3].Diffuse.r, 0.4f);
  step(0.3);
  EXPECT_FALSE(layer.light_in_use(3));
  D3DLIGHT9 late = white_light();
  late.Range = 42.0f;
  driver::push_into(impl.primary, ui.light(owners[8], late, 0.0, 0.5));
  EXPECT_FLOAT_EQ(layer.lights[3].Range, 42.0f);
}

TEST_F(interface_test_t, LightFadeCutDuringItsFadeInFadesOutFromWhereItWas) {
  auto owner = std::make_shared<int>(0);
  driver::push_into(impl.primary, ui.light(owner, white_light(), 1.0, 1.0));
  EXPECT_FLOAT_EQ(layer.lights[0].Diffuse.r, 0.0f);
  step(0.2, false);  // paused: no fade
  EXPECT_FLOAT_EQ(layer.lights[0].Diffuse.r, 0.0f);
  step(0.2);
  step(0.2);
  EXPECT_NEAR(layer.lights[0].Diffuse.r, 0.4f, 1e-6f);
  owner.reset();
  step(0.5);
  EXPECT_NEAR(layer.lights[0].Diffuse.r, 0.2f, 1e-6f);
  EXPECT_NEAR(layer.lights[0].Diffuse.a, 0.2f, 1e-6f);
  step(0.5);
  EXPECT_FALSE(layer.light_in_use(0));
}

TEST_F(interface_test_t, ALightTakesTheLayersFirstFreeSlotAndFreesItAtItsEnd) {
  // A slot the layer holds in use for another light is passed over.
  layer.set_light(0, white_light());
  auto owner = std::make_shared<int>(0);
  driver::push_into(impl.primary, ui.light(owner, white_light(), 0.0, 0.5));
  EXPECT_TRUE(layer.light_in_use(1));
  owner.reset();
  step(0.6);
  EXPECT_FALSE(layer.light_in_use(1));
  EXPECT_TRUE(layer.light_in_use(0));
}

TEST_F(interface_test_t, OverlappingShakesTakeTheStrongest) {
  driver::push_into(impl.primary, ui.shake(1.0f, 1.0));
  driver::push_into(impl.primary, ui.shake(0.5f, 3.0));
  const std::pair<double, float> expected[] = {{0.3, 0.7f}, {0.6, 0.4f}, {1.5, 0.25f}, {3.0, 0.0f}};
  double at = 0.0;
  for (const auto& [time, value] : expected) {
    layer.camera().step(time - at);
    at = time;
    EXPECT_NEAR(layer.camera().shake(), value, 1e-5f) << time;
  }
}

}  // namespace
