// The effect runtime's test fixture: the runtime started over the texture fixture's null device and
// folders, a counting test effect, and the registry emptied again after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/texture_test_support.h"
#include "effect/effect.h"
#include "effect/effect_registry.h"
#include "effect/effect_services.h"

namespace effect_fixture {

// Counts its updates (with their steps) and draws; ends when `finish` is set; runs `on_update` inside
// its update and `on_draw` inside its draw.
class counting_effect_t : public CEffect {
 public:
  using CEffect::CEffect;
  bool Update(double dt) override {
    steps.push_back(dt);
    if (on_update) on_update(*this);
    return !finish;
  }
  bool Draw() override {
    ++draws;
    if (on_draw) on_draw(*this);
    return true;
  }

  std::vector<double> steps;
  int draws = 0;
  bool finish = false;
  std::function<void(counting_effect_t&)> on_update;
  std::function<void(counting_effect_t&)> on_draw;
};

class EffectEnv : public texture_test::TextureEnv {
 protected:
  void SetUp() override {
    texture_test::TextureEnv::SetUp();
    StartEffects();
  }
  void TearDown() override {
    StopEffects();
    EXPECT_TRUE(sorvane::effect::registry().table.empty());
    texture_test::TextureEnv::TearDown();
  }
  IDirect3DDevice9* device() const { return app_->device; }
};

}  // namespace effect_fixture
