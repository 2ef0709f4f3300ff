// One sub-step of the battle core with 60 actors on the floor, each running to a far cell with the
// "RUN" motion (a run that ends is followed by the next one back) and fading out under a hide
// request that lives through the run: the runs look their actors up through the interface's cache,
// ease them along and write their positions, the faders and the figures step.
// Target: median under 0.2 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/interface/actor.h"
#include "battle/interface/actor_moves.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/fader.h"
#include "battle_scene.h"
#include "core/little_endian.h"
#include "core/pre_shared.h"
#include "core/scene/core.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane;

// A btActor record of a figure without a player, scale 1.
std::array<std::uint8_t, data::actor_record_t::size> record_bytes() {
  std::array<std::uint8_t, data::actor_record_t::size> bytes{};
  write_le<std::int32_t>(&bytes[0], 0x01000001);
  write_le<std::int32_t>(&bytes[4], 'Z');
  write_le<float>(&bytes[56], 1.0f);
  return bytes;
}

void RunningActorsStep(benchmark::State& state) {
  stratum::set_floor_size(40, 40);
  {
    core::core_t core;
    bench::layer_t layer;
    bench::scope_t scope;
    Interface::battle_interface_t ui(core, layer, scope, nullptr);
    Interface::implement_t& impl = *ui.impl;
    static const auto bytes = record_bytes();
    struct runner_t {
      gameid::UNIT_ID id;
      horizontal_t<int> from;
      horizontal_t<int> to;
      std::shared_ptr<driver::node_t> run;
    };
    std::vector<runner_t> runners;
    auto hidden = std::make_shared<int>(0);
    for (int i = 0; i < 60; ++i) {
      const gameid::UNIT_ID id = 100 + i;
      const horizontal_t<int> from{i % 10, i / 10};
      Interface::unit_actor_init_t init(id, 0x01000001, 0, 1.0, 1, from);
      Interface::placement_context_t context;
      context.impl = &impl;
      context.record = data::actor_record_t(bytes.data());
      context.world = stratum::grid_to_world(from);
      context.facing = 0.0f;
      auto actor = pre_shared::make_shared<Interface::actor_t>(init, context);
      impl.insert_actor(actor);
      actor->hide({hidden, 0, true, false, false});
      runners.push_back({id, from, {from.x + 30, from.y + 30}, nullptr});
    }
    advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60;
    step.running = step.front = true;
    for (auto _ : state) {
      for (runner_t& runner : runners) {
        if (runner.run && !runner.run->finished()) continue;
        std::swap(runner.from, runner.to);
        runner.run = driver::push_into(impl.secondary, ui.run(runner.id, runner.to, 0.25));
      }
      core.advancers().advance_all(step);
    }
  }
  stratum::set_floor_size(0, 0);
}
BENCHMARK(RunningActorsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
