// The battle interface's surroundings for the benchmarks that make one: a 3D layer that lights
// nothing and loads models at once, and a script scope with no queued script.
#pragma once

#include <functional>

#include "core/scene/has_3d.h"
#include "core/scene/has_adv.h"

namespace bench {

class layer_t final : public sorvane::core::has_3d_t {
 public:
  float camera_time() const override { return 0.5f; }
  float default_light_distance() const override { return 10.0f; }
  bool set_light(int, const D3DLIGHT9&) override { return true; }
  void clear_light(int) override {}
  bool light_in_use(int) const override { return false; }
  void step_field(double) override {}
  void load_model(std::function<void()> request) override {
    if (request) request();
  }
};

class scope_t final : public sorvane::core::has_adv_t {
 public:
  bool run_next_queued_script() override { return false; }
};

}  // namespace bench
