// A hand-stepped battle core for the interface tests: a bare scene core with a 3D layer and a
// script scope of its own, the battle's interface over it, and sub-steps run one at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/interface/battle_interface.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "core/scene/has_adv.h"

namespace interface_test {

class test_layer_t final : public sorvane::core::has_3d_t {
 public:
  float camera_time() const override { return 0.5f; }
  float default_light_distance() const override { return 10.0f; }
  bool set_light(int slot, const D3DLIGHT9& light) override {
    if (slot < 0 || slot > 7) return false;
    lights[static_cast<std::size_t>(slot)] = light;
    in_use[static_cast<std::size_t>(slot)] = true;
    return true;
  }
  void clear_light(int slot) override {
    if (slot >= 0 && slot <= 7) in_use[static_cast<std::size_t>(slot)] = false;
  }
  bool light_in_use(int slot) const override {
    return slot >= 0 && slot <= 7 && in_use[static_cast<std::size_t>(slot)];
  }
  void step_field(double) override {}
  void load_model(std::function<void()> request) override {
    if (request) request();
  }
  std::array<D3DLIGHT9, 8> lights{};
  std::array<bool, 8> in_use{};
};

class test_scope_t final : public sorvane::core::has_adv_t {
 public:
  bool run_next_queued_script() override { return false; }
};

// A command that records its name when started and stays running until ended.
class probe_t final : public sorvane::driver::node_t {
 public:
  probe_t(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name(std::move(name)), log(std::move(log)) {}
  void start() override { log->push_back(name); }
  std::string name;
  std::shared_ptr<std::vector<std::string>> log;
};

class interface_test_t : public ::testing::Test {
 protected:
  // One sub-step of the battle core; a paused one runs with both flags clear.
  void step(double dt = 0.1, bool running = true) {
    sorvane::advancer::step_t s;
    s.dt = dt;
    s.running_dt = running ? dt : 0.0;
    s.running = running;
    s.front = running;
    core.advancers().advance_all(s);
  }
  std::shared_ptr<probe_t> probe(const std::string& name) { return std::make_shared<probe_t>(name, log); }

  sorvane::core::core_t core;
  test_layer_t layer;
  test_scope_t scope;
  sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr};
  sorvane::Interface::implement_t& impl = *ui.impl;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

}  // namespace interface_test
