// The battle's recording interface over a hand-stepped core for the tests of presentations, stepped
// 0.01 s at a time; the actors' double logs each command at the time of the step that started it, to
// the nearest 0.05 s (the parallel timeline begins a step after the start, and a wait of running
// time may end a step past its time).
#pragma once

#include <cmath>

#include "command_recording_interface.h"
#include "interface_fixture.h"
#include "recording_actors.h"

namespace battle_test {

struct present_bench_t {
  present_bench_t() = default;
  ~present_bench_t() = default;
  present_bench_t(const present_bench_t&) = delete;
  present_bench_t& operator=(const present_bench_t&) = delete;

  void run_for(double seconds) {
    const int count = static_cast<int>(seconds * 100.0 + 0.5);
    for (int i = 0; i < count; ++i) {
      ++steps;
      actors.now = std::round(steps / 5.0) * 0.05;
      sorvane::advancer::step_t s;
      s.dt = s.running_dt = 0.01;
      s.running = s.front = true;
      core.advancers().advance_all(s);
    }
  }

  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  command_recording_interface_t ui{core, layer, scope, nullptr};
  sorvane::Interface::implement_t& impl = *ui.impl;
  recording_actors_t actors{impl};
  int steps = 0;
};

}  // namespace battle_test
