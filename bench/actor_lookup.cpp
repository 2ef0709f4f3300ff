// Finding a unit's actor as the battle interface's commands do, over two real actors of the sample's
// btActor records (the player and an enemy) that both sit in the two-entry cache: every lookup
// alternates between them, so each hits the cache's second entry and swaps it to the front.
// Target: under 20 ns a lookup.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/files/file_roots.h"
#include "battle/interface/battle_interface.h"
#include "battle_scene.h"
#include "core/scene/core.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void FindActorInCache(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_actor_lookup";
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  bench::UseSampleDataFiles();
  {
    sorvane::core::core_t core;
    bench::layer_t layer;
    bench::scope_t scope;
    sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr};
    sorvane::Interface::implement_t& impl = *ui.impl;
    const gameid::UNIT_ID units[2] = {1, 2};
    const std::int32_t records[2] = {0x01000001, 0x01000100};
    for (int i = 0; i < 2; ++i) {
      auto init = std::make_shared<sorvane::Interface::unit_actor_init_t>(units[i], records[i], 1, 1.0, 1,
                                                                          sorvane::horizontal_t<int>{i * 2, 3});
      if (!impl.add_actor(init)) {
        state.SkipWithError("the sample's btActor records did not load");
        return;
      }
    }
    std::size_t turn = 0;
    for (auto _ : state) {
      sorvane::Interface::actor_t* found = impl.find_actor(units[turn & 1]).get();
      benchmark::DoNotOptimize(found);
      ++turn;
    }
  }
  vdl::set_data_file_loader(nullptr);
}

}  // namespace

BENCHMARK(FindActorInCache);
BENCHMARK_MAIN();
