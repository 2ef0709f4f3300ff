// A hand-stepped battle core for the order-run tests: the battle's interface over a bare scene core,
// the recording double of the actors (holding "footer" commands), a
// clock that advances with the sub-steps, and a probe order whose step pushes one footer command of
// its unit, named, so that the timing log shows when each order's presentation starts.
#pragma once

#include <memory>
#include <string>

#include "actor_recording_interface.h"
#include "battle/act/toppable.h"
#include "battle/services/battle_services.h"
#include "interface_fixture.h"

namespace battle_test {

struct order_bench_t {
  order_bench_t() { actors.hold = {"footer"}; }
  ~order_bench_t() = default;
  order_bench_t(const order_bench_t&) = delete;
  order_bench_t& operator=(const order_bench_t&) = delete;

  // One running sub-step of 0.1 s; commands it starts are logged at the time after it.
  void step() {
    actors.now += 0.1;
    sorvane::advancer::step_t s;
    s.dt = s.running_dt = 0.1;
    s.running = s.front = true;
    core.advancers().advance_all(s);
  }
  // A held footer command of the unit, started in the driver at once.
  sorvane::Interface::node_ptr hold(const std::shared_ptr<sorvane::driver::container_t>& driver, gameid::UNIT_ID unit,
                                    const std::string& name) {
    return sorvane::driver::push_into(driver, ui.footer(unit, name));
  }

  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  actor_recording_interface_t ui{core, layer, scope, nullptr};
  sorvane::Interface::implement_t& impl = *ui.impl;
  recording_actors_t actors{impl};
};

// Pushes "footer <unit> <name>" behind the prior position; the units' chains go on from it.
class probe_order_t final : public sorvane::battle::act::toppable_t {
 public:
  probe_order_t(sorvane::battle::act::binding_t bound, std::uint16_t order_flags, std::int32_t order_mode,
                std::string name)
      : toppable_t(std::move(bound)), name_(std::move(name)) {
    flags = order_flags;
    mode = order_mode;
  }
  void step(sorvane::battle::act::position_t& result, sorvane::Interface::interface_t& ui,
            const sorvane::battle::act::position_t& prior) override {
    result = sorvane::driver::push(prior, ui.footer(unit, name_));
  }

 private:
  std::string name_;
};

}  // namespace battle_test
